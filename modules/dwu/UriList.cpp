/*
 * Converts between absolute file paths and the text of a URI list, keeping no state between calls.
 * UriListOf escapes each path byte by byte and writes one line for it; ReadUriList cuts the text
 * into lines and lets PathOfFileUri accept or drop each one. A line that is not accepted is passed
 * over without stopping the rest, so the result may be shorter than the input, and empty.
 */
#include "dwu/UriList.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// The percent-decoded path of a "file:" URI with no host or "localhost"; none for any other
// URI, a broken escape, a zero byte or a path that is not absolute.
std::optional<std::string> PathOfFileUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char lower, char given) {
            return lower == given || (given >= 'A' && given <= 'Z' && lower == given + 32);
        })) {
        return std::nullopt;
    }
    uri.remove_prefix(kScheme.size());
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const size_t slash = uri.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view host = uri.substr(0, slash);
        if (!host.empty() && host != "localhost") {
            return std::nullopt;
        }
        uri.remove_prefix(slash);
    }
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == '%') {
            // An escape needs two characters after the '%'; this keeps the read below within the
            // text.
            if (i + 2 >= uri.size()) {
                return std::nullopt;
            }
            unsigned value = 0;
            const char* digits = uri.data() + i + 1;
            const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
            // A single valid digit, as in "%2z", sets no error but leaves end one short, so both
            // tests are needed.
            if (error != std::errc() || end != digits + 2) {
                return std::nullopt;
            }
            c = static_cast<char>(value);
            i += 2;
        }
        if (c == '\0') {
            return std::nullopt;
        }
        path += c;
    }
    // Tested on the decoded text, so a path whose first slash was written "%2F" passes too.
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    return path;
}

} // namespace

std::string UriListOf(std::span<const std::string> names) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string list;
    for (const std::string& name : names) {
        if (!name.starts_with('/')) {
            continue;
        }
        list += "file://";
        for (const char c : name) {
            const auto byte = static_cast<unsigned char>(c);
            if (IsUnreserved(byte)) {
                list += c;
            } else {
                list += '%';
                // The high half of the byte comes first: a space, 0x20, gives "%20".
                list += kHex[byte >> 4];
                list += kHex[byte & 0xF];
            }
        }
        list += "\r\n";
    }
    return list;
}

std::vector<std::string> ReadUriList(std::string_view text) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The line feed is already gone, so lines ending CR LF and lines ending LF alone come out
        // the same.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        if (std::optional<std::string> path = PathOfFileUri(line)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}
