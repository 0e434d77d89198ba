/*
 * Keeps settings as a list of file lines, each with its raw text and, for an entry, its decoded
 * value, beside an index from folded names to the first line that counts. Parse builds both;
 * readers go through the index, while setters change the lines at once and also queue the change.
 * Save reads the file anew, replays the queue on it, writes the result through a temporary file
 * and takes it over as the state in memory. The index holds positions in the list, so it is
 * rebuilt whenever lines are added or removed.
 */
#include "Utility/UT_Settings.h"

#include "Utility/UT_AsciiText.h"
#include "Utility/UT_Files.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsControl(char c) {
    // The cast keeps bytes from 0x80 up, such as those of UTF-8 text, out of the control range
    // where char is signed. Tab counts as a control character here.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// The line break keeps the two names apart, as no valid name contains one: section "a" with key
// "bc" and section "ab" with key "c" get different index keys.
std::string IndexKey(std::string_view section, std::string_view key) {
    return AsciiLower(section) + '\n' + AsciiLower(key);
}

// Backslashes and quotes inside a value need no quoting by themselves: escapes are decoded only
// when the value starts with a quote, so a\b is written and read back as it stands. An empty value
// is written as nothing after the '='.
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    if (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '"') {
        return true;
    }
    for (const char c : value) {
        if (IsControl(c)) {
            return true;
        }
    }
    return false;
}

std::string EncodeValue(std::string_view value) {
    if (!NeedsQuotes(value)) {
        return std::string(value);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (IsControl(c)) {
                const auto byte = static_cast<unsigned char>(c);
                out += "\\x";
                // The high half of the byte goes first: 0x1B gives 1 and then B, written \x1B.
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A quoted value, its quotes included; nothing when it is not one whole quoted string.
std::optional<std::string> DecodeQuoted(std::string_view text) {
    // The size check refuses a lone quote, which would otherwise pass as both the opening and the
    // closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return std::nullopt;
    }
    text = text.substr(1, text.size() - 2);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A bare quote inside means the string ended earlier, as in "a"b", so the value is not one
        // whole string.
        if (c == '"') {
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash just before the closing quote, as in "abc\", escapes nothing that is left in
        // the text, and the value is refused.
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Exactly two digits are taken, so \x41B gives 4 * 16 + 1 = 65, the letter A, followed
            // by a plain B. A missing digit counts as -1, like a wrong one.
            const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            // Skips the two digits; the loop's own step then leaves the second one behind.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The length is given because a view made from the literal alone would end at its NUL and not
    // search for that character.
    return text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

// Reads the whole file. A missing file is no failure: `text` stays empty.
UT_SettingsResult ReadSettingsFile(const std::string& path, std::string& text) {
    text.clear();
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. Both kinds are then refused by
    // the regular file check below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? UT_SettingsResult::Ok : UT_SettingsResult::Unreadable;
    }
    struct stat st {};
    UT_SettingsResult result = UT_SettingsResult::Ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = UT_SettingsResult::Unreadable;
    } else {
        std::array<char, 8192> buffer{};
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                result = UT_SettingsResult::Unreadable;
                break;
            }
            if (got == 0) {
                break;
            }
            // Counted on the bytes really read, not on the size fstat gave, so a file that grows
            // meanwhile is bounded too. A file of exactly 262144 bytes is accepted; one more byte
            // is too many.
            if (text.size() + static_cast<size_t>(got) > UT_Settings::kMaxFileBytes) {
                result = UT_SettingsResult::TooLarge;
                break;
            }
            text.append(buffer.data(), static_cast<size_t>(got));
        }
    }
    ::close(fd);
    // Part of a file is never handed on: after a failed read the caller sees empty text.
    if (result != UT_SettingsResult::Ok) {
        text.clear();
    }
    return result;
}

// A write may take only part of the bytes, so the rest is offered again until none is left. A
// write that takes nothing counts as failure, which keeps the loop from running forever.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

} // namespace

std::string UT_Settings::DefaultPath() {
    // Relative base folders are invalid and ignored, as the base-directory rules say.
    std::string base;
    // The test for a leading '/' also turns down an empty variable. With only HOME=/home/u set,
    // the result is /home/u/.config/quillmark/settings.ini.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/quillmark/settings.ini";
}

bool UT_Settings::IsValidSection(std::string_view section) {
    // These are the names Parse would read back unchanged from "[name]": blanks at the ends would
    // be trimmed away, and a line break would split the header.
    return !section.empty() && TrimBlanks(section) == section && !HasLineBreakOrNul(section) &&
           section.find(']') == std::string_view::npos;
}

bool UT_Settings::IsValidKey(std::string_view key) {
    // The first '=' ends the key when a line is read, and a line starting with '[', ';' or '#'
    // would be taken for a header or a comment, so such keys could not be read back.
    return !key.empty() && TrimBlanks(key) == key && !HasLineBreakOrNul(key) &&
           key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';' &&
           key.front() != '#';
}

void UT_Settings::Parse(std::string_view text) {
    lines_.clear();
    std::string section;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // A last line without a line break is still read, and a final line break adds no empty
        // line after it: "a=1\n" gives one line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        Line line;
        line.raw = std::string(raw); // a line break written "\r\n" stays so
        std::string_view body = raw;
        if (!body.empty() && body.back() == '\r') {
            body.remove_suffix(1);
        }
        body = TrimBlanks(body);
        // Such lines keep the kind Other, so lookups pass over them while Text still writes them
        // out from raw.
        if (raw.size() > kMaxLineBytes || body.empty() || body.front() == ';' ||
            body.front() == '#') {
            // not looked at: kept as it stands
        } else if (body.front() == '[') {
            const std::string_view name =
                body.back() == ']' ? TrimBlanks(body.substr(1, body.size() - 2)) : "";
            // Entries below a broken header belong to no section and are skipped, rather
            // than taken for the section above it.
            section = IsValidSection(name) ? std::string(name) : std::string();
            line.kind = section.empty() ? LineKind::Other : LineKind::Header;
        } else if (const size_t equals = body.find('='); equals != std::string_view::npos) {
            const std::string_view key = TrimBlanks(body.substr(0, equals));
            const std::string_view value = TrimBlanks(body.substr(equals + 1));
            std::optional<std::string> decoded;
            if (!value.empty() && value.front() == '"') {
                decoded = DecodeQuoted(value);
            } else {
                decoded = std::string(value);
            }
            // A line that fails here stays of kind Other with its raw text intact, and a later
            // write keeps it.
            if (!section.empty() && IsValidKey(key) && decoded) {
                line.kind = LineKind::Entry;
                line.key = std::string(key);
                line.value = std::move(*decoded);
            }
        }
        line.section = section;
        lines_.push_back(std::move(line));
    }
    Reindex();
}

void UT_Settings::Reindex() {
    entries_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == LineKind::Entry) {
            // emplace leaves a name that is already present alone, and that is what makes the
            // first of several equal entries count.
            entries_.emplace(IndexKey(lines_[i].section, lines_[i].key), i);
        }
    }
}

// The pointer leads into lines_, so it holds only until the lines are next changed.
const UT_Settings::Line* UT_Settings::FindEntry(std::string_view section,
                                                std::string_view key) const {
    const auto found = entries_.find(IndexKey(section, key));
    return found == entries_.end() ? nullptr : &lines_[found->second];
}

// Changes the lines in memory without queueing anything, which lets Save replay queued changes on
// a fresh parse with the same code. Names must already be valid, since they are written out as
// given.
void UT_Settings::Apply(const Change& change) {
    const std::string index = IndexKey(change.section, change.key);
    if (!change.value) {
        const size_t before = lines_.size();
        // Duplicates go as well; if only the first were erased, the next one would begin to count
        // and the key would seem to come back with another value.
        std::erase_if(lines_, [&](const Line& line) {
            return line.kind == LineKind::Entry && IndexKey(line.section, line.key) == index;
        });
        if (lines_.size() != before) {
            Reindex();
        }
        return;
    }
    if (const auto found = entries_.find(index); found != entries_.end()) {
        Line& line = lines_[found->second];
        // An unchanged value leaves the line as the person typed it, with blanks around '=' for
        // example. A changed one is written anew, in the spelling of the key the file already has.
        // The line keeps its position, so the index stays right.
        if (line.value != *change.value) {
            line.value = *change.value;
            line.raw = line.key + "=" + EncodeValue(line.value);
        }
        return;
    }
    Line entry;
    entry.kind = LineKind::Entry;
    entry.section = change.section;
    entry.key = change.key;
    entry.value = *change.value;
    entry.raw = entry.key + "=" + EncodeValue(entry.value);
    // After the last entry (or the header) of the section; a new section goes at the end.
    const std::string folded = AsciiLower(change.section);
    size_t at = 0;
    bool sectionFound = false;
    // Searched from the end, so a section opened twice grows in its last part, and comments or
    // blank lines after its last entry stay below the new one. With the lines [A], x=1, a blank
    // one and [B], a new entry for A is found a place at i = 1 and goes in at 2, before the blank
    // line.
    for (size_t i = lines_.size(); i-- > 0 && !sectionFound;) {
        if (lines_[i].kind != LineKind::Other && AsciiLower(lines_[i].section) == folded) {
            at = i + 1;
            sectionFound = true;
        }
    }
    if (!sectionFound) {
        // Sets a new section off with one blank line, unless the file is empty or already ends
        // with one.
        if (!lines_.empty() && !TrimBlanks(lines_.back().raw).empty()) {
            lines_.push_back(Line{});
        }
        Line header;
        header.kind = LineKind::Header;
        header.section = change.section;
        header.raw = "[" + change.section + "]";
        lines_.push_back(std::move(header));
        at = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), std::move(entry));
    Reindex();
}

UT_SettingsResult UT_Settings::Load(std::string path) {
    path_ = std::move(path);
    // Changes not yet saved are dropped, as they were meant for the settings held before.
    pending_.clear();
    lines_.clear();
    entries_.clear();
    if (path_.empty()) {
        loadFailed_ = false;
        return UT_SettingsResult::NoFile;
    }
    std::string text;
    const UT_SettingsResult result = ReadSettingsFile(path_, text);
    loadFailed_ = result != UT_SettingsResult::Ok;
    // After a failure the text is empty, so this leaves empty settings.
    Parse(text);
    return result;
}

UT_SettingsResult UT_Settings::Save() {
    if (pending_.empty()) {
        return UT_SettingsResult::Ok;
    }
    // Without a file the values live on in memory, and only the queue is emptied.
    if (path_.empty()) {
        pending_.clear();
        return UT_SettingsResult::Ok;
    }
    // The file as it is now, with only this process's changes put into it.
    std::string text;
    // A failed read stops here with the queue kept, so a later Save can try again and a file that
    // cannot be read is not replaced. A file deleted meanwhile reads as empty and is made anew.
    if (const UT_SettingsResult read = ReadSettingsFile(path_, text);
        read != UT_SettingsResult::Ok) {
        return read;
    }
    UT_Settings merged;
    merged.Parse(text);
    // Replayed in the order they were made, so the last change to a key wins.
    for (const Change& change : pending_) {
        merged.Apply(change);
    }
    if (const UT_SettingsResult written = WriteFile(path_, merged.Text());
        written != UT_SettingsResult::Ok) {
        return written;
    }
    // Memory takes over the merged lines, and with them edits made to the file by others. The
    // queue is emptied only now that the file is in place.
    lines_ = std::move(merged.lines_);
    entries_ = std::move(merged.entries_);
    pending_.clear();
    loadFailed_ = false;
    return UT_SettingsResult::Ok;
}

UT_SettingsResult UT_Settings::WriteFile(const std::string& path, const std::string& text) const {
    // A settings file kept elsewhere through a symbolic link stays a link: its target is
    // replaced.
    std::string target = path;
    // For a file that does not exist yet realpath fails, and the path is used as given.
    if (char resolved[PATH_MAX]; ::realpath(path.c_str(), resolved) != nullptr) {
        target = resolved;
    }
    const size_t slash = target.rfind('/');
    // A file directly under the root gives an empty folder, for which there is nothing to create;
    // the temporary name then still starts with "/.".
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (!folder.empty() && !CreateDirectoryPath(folder)) {
        return UT_SettingsResult::WriteFailed;
    }
    // Placed beside the target because a rename cannot cross file systems. For settings.ini the
    // name starts with ".settings.ini." and mkstemp fills in the six X characters.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return UT_SettingsResult::WriteFailed;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The new file keeps the permissions of the one it replaces; a new one is the user's alone.
    if (struct stat st{}; ::stat(target.c_str(), &st) == 0) {
        ::fchmod(fd, st.st_mode & 07777);
    }
    // Synced before the rename; otherwise a crash could leave the settings name on a file whose
    // contents had not reached the disk.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // The result of close counts too, since some file systems report a write error only there. On
    // any failure the temporary file is removed and the old file is still the one in place.
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return UT_SettingsResult::WriteFailed;
    }
    // The rename lasts once the folder is synced; some file systems cannot sync a folder, and
    // the file is in place whatever that answers.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return UT_SettingsResult::Ok;
}

// Built from the raw lines, so comments and skipped lines come out again. Each line gets a line
// break, also a last one that was read without it.
std::string UT_Settings::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.raw;
        text += '\n';
    }
    return text;
}

UT_Settings UT_Settings::FromText(std::string_view text) {
    UT_Settings settings;
    settings.Parse(text);
    return settings;
}

std::vector<UT_SettingsEntry> UT_Settings::Entries() const {
    std::vector<UT_SettingsEntry> entries;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Only the line the index points to is listed, which leaves out later duplicates. The
        // lookup always finds its key, because Reindex enters each entry line.
        if (line.kind == LineKind::Entry && entries_.at(IndexKey(line.section, line.key)) == i) {
            entries.push_back({line.section, line.key, line.value});
        }
    }
    return entries;
}

std::optional<std::string> UT_Settings::Find(std::string_view section, std::string_view key) const {
    const Line* line = FindEntry(section, key);
    if (line == nullptr) {
        return std::nullopt;
    }
    return line->value;
}

std::string UT_Settings::GetString(std::string_view section, std::string_view key,
                                   std::string_view fallback) const {
    const Line* line = FindEntry(section, key);
    // An entry that is present but empty gives the fallback as well; Find is the call that tells
    // the two cases apart.
    return line != nullptr && !line->value.empty() ? line->value : std::string(fallback);
}

bool UT_Settings::GetBool(std::string_view section, std::string_view key, bool fallback) const {
    const Line* line = FindEntry(section, key);
    return line != nullptr && !line->value.empty() ? UT_ParseSettingsBool(line->value) : fallback;
}

int32_t UT_Settings::GetInt(std::string_view section, std::string_view key,
                            int32_t fallback) const {
    const Line* line = FindEntry(section, key);
    if (line == nullptr) {
        return fallback;
    }
    return UT_ParseSettingsInt(line->value).value_or(fallback);
}

namespace {

// Shared by the readers that report success: `out` is assigned only after the text was both found
// and parsed, so a caller can put its default there beforehand.
template <typename T, typename Parse>
bool ReadInto(const std::optional<std::string>& text, T& out, Parse parse) {
    if (!text) {
        return false;
    }
    const auto value = parse(*text);
    if (!value) {
        return false;
    }
    out = *value;
    return true;
}

} // namespace

bool UT_Settings::ReadRect(std::string_view section, std::string_view key, UT_IntRect& out) const {
    return ReadInto(Find(section, key), out, UT_ParseSettingsRect);
}

bool UT_Settings::ReadPoint(std::string_view section, std::string_view key,
                            UT_IntPoint& out) const {
    return ReadInto(Find(section, key), out, UT_ParseSettingsPoint);
}

bool UT_Settings::ReadLength(std::string_view section, std::string_view key,
                             int32_t& micrometres) const {
    return ReadInto(Find(section, key), micrometres, UT_ParseSettingsLength);
}

bool UT_Settings::ReadPlacement(std::string_view section, std::string_view prefix,
                                UT_WindowPlacement& out) const {
    const std::string p(prefix);
    UT_IntRect normal;
    // The rectangle decides alone whether there is a placement, and it is read into a local first,
    // so `out` stays whole when it is missing. The flags never make the call fail.
    if (!ReadRect(section, p + std::string(kPlacementRectangle), normal)) {
        return false;
    }
    out.normal = normal;
    out.minimised = GetBool(section, p + std::string(kPlacementIcon), false);
    out.maximised = GetBool(section, p + std::string(kPlacementMax), false);
    out.visible = GetBool(section, p + std::string(kPlacementVisible), true);
    return true;
}

bool UT_Settings::SetString(std::string_view section, std::string_view key,
                            std::string_view value) {
    if (!IsValidSection(section) || !IsValidKey(key)) {
        return false;
    }
    Change change{std::string(section), std::string(key), std::string(value)};
    // Applied first, because the change is then moved into the queue. It is queued even when the
    // value equals the one in memory, so at Save it wins over an edit made to the file meanwhile.
    Apply(change);
    pending_.push_back(std::move(change));
    return true;
}

bool UT_Settings::SetBool(std::string_view section, std::string_view key, bool value) {
    return SetString(section, key, UT_FormatSettingsBool(value));
}

bool UT_Settings::SetInt(std::string_view section, std::string_view key, int32_t value) {
    return SetString(section, key, UT_FormatSettingsInt(value));
}

bool UT_Settings::WriteRect(std::string_view section, std::string_view key,
                            const UT_IntRect& rect) {
    return SetString(section, key, UT_FormatSettingsRect(rect));
}

bool UT_Settings::WritePoint(std::string_view section, std::string_view key,
                             const UT_IntPoint& point) {
    return SetString(section, key, UT_FormatSettingsPoint(point));
}

bool UT_Settings::WriteLength(std::string_view section, std::string_view key, int32_t micrometres) {
    return SetString(section, key, UT_FormatSettingsLength(micrometres));
}

bool UT_Settings::WritePlacement(std::string_view section, std::string_view prefix,
                                 const UT_WindowPlacement& placement) {
    const std::string p(prefix);
    // Stops at the first refused name; entries set before it stay set.
    return WriteRect(section, p + std::string(kPlacementRectangle), placement.normal) &&
           SetBool(section, p + std::string(kPlacementVisible), placement.visible) &&
           SetBool(section, p + std::string(kPlacementIcon), placement.minimised) &&
           SetBool(section, p + std::string(kPlacementMax), placement.maximised);
}

void UT_Settings::Remove(std::string_view section, std::string_view key) {
    if (!IsValidSection(section) || !IsValidKey(key)) {
        return;
    }
    // Queued even if memory holds no such entry, since another instance may have put one into the
    // file by the time of Save.
    Change change{std::string(section), std::string(key), std::nullopt};
    Apply(change);
    pending_.push_back(std::move(change));
}

UT_Settings& UT_ApplicationSettings() {
    // Made on the first call, so it is ready for use from the start-up code of other source files
    // too.
    static UT_Settings settings;
    return settings;
}

void UT_ResetApplicationSettings() {
    // Assigns to the same object, so references already handed out stay valid. The path and the
    // queue are cleared with the values, and a Save after this writes nothing until a new Load
    // gives a path.
    UT_ApplicationSettings() = UT_Settings();
}
