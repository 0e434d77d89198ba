/*
 * Builds and reads the block of bytes that carries a dropped list of file names, and turns such
 * names to and from a URI list. AddFile grows block_ and names_ together and leaves the block
 * properly ended after each name. WriteDropPosition fills in the header, and RenderData calls it
 * just before moving the block out. From then on block_ is empty while names_ stays, so the URI
 * list can still be made. ReadDroppedFiles reverses the building side, and ReadUriList reverses
 * UriListOf for absolute paths.
 */
#include "dwu/DragDataSource.h"

#include "dwu/ClipboardFormats.h"

#include "Collections/BinaryStream.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>

namespace {

using coll::detail::DecodeLittleEndian;
using coll::detail::EncodeLittleEndian;

constexpr uint32_t kNamesOffset = kDroppedFilesHeaderSize;
// The names are 8-bit text; a receiver of wide names is not served by this source.
constexpr uint32_t kNarrowNames = 0;

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// The percent-decoded path of a "file:" URI with no host or "localhost"; none for any other
// URI, a broken escape, a zero byte or a path that is not absolute.
std::optional<std::string> PathOfFileUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file:";
    // The length is tested first because std::equal reads five characters from the URI without
    // checking for its end.
    if (uri.size() < kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), uri.begin(), [](char lower, char given) {
            // Only upper-case letters of the given text need shifting: 'F' is 70, and 70 + 32 is
            // 102, 'f'. The colon has to match as it stands.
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
            // Both digits must lie inside the text: in "/a%2" the '%' is at 2 and 2 + 2 equals the
            // size of 4, so it is refused.
            if (i + 2 >= uri.size()) {
                return std::nullopt;
            }
            unsigned value = 0;
            const char* digits = uri.data() + i + 1;
            // from_chars stops quietly at the first character that is no hex digit, so "2z" yields
            // 2 without an error. Only comparing end with digits + 2 catches that.
            const auto [end, error] = std::from_chars(digits, digits + 2, value, 16);
            if (error != std::errc() || end != digits + 2) {
                return std::nullopt;
            }
            c = static_cast<char>(value);
            i += 2;
        }
        // Tested after decoding, so a raw zero byte and "%00" are refused alike.
        if (c == '\0') {
            return std::nullopt;
        }
        path += c;
    }
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    return path;
}

} // namespace

DropPoint DropPointIn(const ClientArea& area, int32_t screenX, int32_t screenY) {
    // Widened so that points far off the area do not overflow.
    const int64_t x = int64_t{screenX} - area.left;
    const int64_t y = int64_t{screenY} - area.top;
    // Decided on the unclamped values. The right and bottom edges are exclusive: with left 100 and
    // width 50, screen x 149 gives 49 and is inside, while 150 gives 50 and is outside.
    const bool inside = x >= 0 && y >= 0 && x < area.width && y < area.height;
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    };
    return DropPoint{clamp(x), clamp(y), !inside};
}

std::optional<DroppedFiles> ReadDroppedFiles(std::span<const uint8_t> bytes) {
    if (bytes.size() < kDroppedFilesHeaderSize) {
        return std::nullopt;
    }
    const uint32_t offset = DecodeLittleEndian<uint32_t>(bytes.data());
    const uint32_t outside = DecodeLittleEndian<uint32_t>(bytes.data() + 12);
    // An offset beyond the header is accepted and the bytes between are skipped. One equal to the
    // size is refused, as not even the final zero would be there.
    if (offset < kDroppedFilesHeaderSize || offset >= bytes.size() || outside > 1 ||
        DecodeLittleEndian<uint32_t>(bytes.data() + 16) != kNarrowNames) {
        return std::nullopt;
    }
    DroppedFiles files;
    files.point.x = DecodeLittleEndian<int32_t>(bytes.data() + 4);
    files.point.y = DecodeLittleEndian<int32_t>(bytes.data() + 8);
    files.point.outsideClient = outside == 1;
    // The view covers the whole block, header included, so that the offset can be used as an index
    // into it directly.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t at = offset;
    // With "/a", 0, "b", 0, 0 from byte 20, the zero at 22 ends "/a", the zero at 24 ends "b", and
    // the zero found at 25, where the search began, ends the list. Bytes after that are ignored.
    while (true) {
        const size_t end = text.find('\0', at);
        if (end == std::string_view::npos) {
            return std::nullopt; // the list runs past the bytes
        }
        if (end == at) {
            return files;
        }
        files.names.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
}

std::string UriListOf(std::span<const std::string> names) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string list;
    for (const std::string& name : names) {
        if (!name.starts_with('/')) {
            continue;
        }
        list += "file://";
        for (const char c : name) {
            // Where char is signed, a byte such as 0xC3 would be negative and give a negative
            // index into kHex; as unsigned it becomes "%C3".
            const auto byte = static_cast<unsigned char>(c);
            if (IsUnreserved(byte)) {
                list += c;
            } else {
                list += '%';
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
        // Each pass removes at least one character, so the loop ends. A last line without a line
        // feed is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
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

// A refused name is not reported here; HasBlock() tells whether the source holds anything.
DragDataSource::DragDataSource(std::string_view name) {
    (void)AddFile(name);
}

bool DragDataSource::AddFile(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return false;
    }
    // The first name needs the header, the name, its zero and the final zero; each further one
    // its bytes and a zero, written over the old final zero, and a new final zero.
    const size_t oldSize = block_.empty() ? kDroppedFilesHeaderSize + 1 : block_.size();
    // The length is compared with the room left instead of being added first, so the sum below
    // cannot wrap.
    if (name.size() > block_.max_size() - oldSize - 1) {
        return false;
    }
    // A first name of 8 bytes gives 21 + 8 + 1 = 30; a second of 1 byte gives 30 + 1 + 1 = 32.
    const size_t newSize = oldSize + name.size() + 1;
    try {
        // Both vectors get their room before either is changed, so a failed reservation leaves the
        // block and the names as they were.
        names_.reserve(names_.size() + 1);
        block_.reserve(newSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (block_.empty()) {
        // The new bytes are zero, which gives the drop point 0, 0, the outside flag 0 and the
        // final zero that is taken off next.
        block_.resize(kDroppedFilesHeaderSize + 1);
        EncodeLittleEndian(kNamesOffset, block_.data());
        EncodeLittleEndian(kNarrowNames, block_.data() + 16);
    }
    block_.pop_back(); // the final zero
    block_.insert(block_.end(), name.begin(), name.end());
    block_.push_back(0);
    block_.push_back(0);
    names_.emplace_back(name);
    return true;
}

bool DragDataSource::WriteDropPosition() {
    if (block_.empty()) {
        return false;
    }
    const DropPoint point = locator_ ? locator_() : DropPoint{};
    EncodeLittleEndian(kNamesOffset, block_.data());
    EncodeLittleEndian(point.x, block_.data() + 4);
    EncodeLittleEndian(point.y, block_.data() + 8);
    EncodeLittleEndian(uint32_t{point.outsideClient ? 1u : 0u}, block_.data() + 12);
    EncodeLittleEndian(kNarrowNames, block_.data() + 16);
    return true;
}

std::optional<std::vector<uint8_t>> DragDataSource::RenderData(uint32_t format) {
    // The format is tested first, so a request for another one neither calls the locator nor uses
    // up the block.
    if (format != kCF_HDROP || !WriteDropPosition()) {
        return std::nullopt;
    }
    std::vector<uint8_t> handed = std::move(block_);
    // HasBlock and the refusal of a second request both rest on block_ being empty.
    block_.clear();
    return handed;
}
