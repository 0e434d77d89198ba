#pragma once

#include "Utility/UT_IntRect.h"
#include "Utility/UT_SettingsValues.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The program's settings: named entries in named sections, kept in an INI file the person may
// also edit by hand.
//
// File form. "[Section]" lines open sections; "Key=Value" lines are entries; blank lines and
// lines starting with ';' or '#' are comments. Blanks around names and values are not part of
// them. A value that would not survive that (blanks at either end, a control character, a
// leading double quote) is written in double quotes with C escapes (\\ \" \n \r \t \xHH), so
// every value reads back as the exact string written. Sections and keys match without regard
// to ASCII case; where a key is given twice, the first counts.
//
// Reading is bounded: a file larger than kMaxFileBytes is refused whole, a line longer than
// kMaxLineBytes is not looked at, and any line that is none of the forms above (an entry before
// the first section, a broken quote, a header without its bracket) is skipped. Skipped lines
// and comments stay in the file when it is written again, as do the "\r\n" line breaks of a file
// made elsewhere; nothing the person wrote is lost.
//
// Writing is atomic: the whole file goes to a temporary file in the same folder, which is
// synced and renamed over the old one. Before writing, the file is read again and only the
// entries this process changed are put into it, so edits made meanwhile by the person or by
// another instance of the program survive.
//
// Values change in memory and reach the file at Save; the application saves after it writes
// its layout and preferences and at exit.

// One entry as the settings hold it.
struct UT_SettingsEntry {
    std::string section;
    std::string key;
    std::string value;

    friend bool operator==(const UT_SettingsEntry&, const UT_SettingsEntry&) = default;
};

enum class [[nodiscard]] UT_SettingsResult{
    Ok,
    NoFile,     // no path to save to could be found ($XDG_CONFIG_HOME and $HOME unset)
    Unreadable, // the file exists but cannot be read, or is not a regular file
    TooLarge,   // the file is larger than kMaxFileBytes
    WriteFailed // the folder, the temporary file, the sync or the rename failed
};

class UT_Settings {
public:
    static constexpr size_t kMaxFileBytes = 256 * 1024;
    static constexpr size_t kMaxLineBytes = 16 * 1024;

    // Empty settings held in memory only; Save does nothing until Load gives them a file.
    UT_Settings() = default;

    // The settings file: $XDG_CONFIG_HOME/quillmark/settings.ini, with ~/.config when
    // XDG_CONFIG_HOME is unset, empty or relative; empty when there is no home either.
    static std::string DefaultPath();

    // Reads the file at `path` and keeps the path for Save. A missing file gives empty settings
    // and Ok (the first start). On failure the settings are empty and Save refuses to write
    // over the file it could not read.
    UT_SettingsResult Load(std::string path);
    // Writes the changes since Load or the last Save into the file; nothing when there are none.
    UT_SettingsResult Save();
    const std::string& Path() const { return path_; }
    bool HasUnsavedChanges() const { return !pending_.empty(); }

    // The settings in file form, and settings read from it (tests and the fuzz target).
    std::string Text() const;
    static UT_Settings FromText(std::string_view text);

    // Every entry that counts (the first of a key given twice), in file order.
    std::vector<UT_SettingsEntry> Entries() const;

    // The entry's value as written; nothing when there is no such entry.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;

    // Readers with a default. A missing or empty entry gives the default, and so does one that
    // is not of the reader's form; the rectangle, point, length and placement readers then
    // return false and leave `out` alone.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;
    bool GetBool(std::string_view section, std::string_view key, bool fallback) const;
    int32_t GetInt(std::string_view section, std::string_view key, int32_t fallback) const;
    bool ReadRect(std::string_view section, std::string_view key, UT_IntRect& out) const;
    bool ReadPoint(std::string_view section, std::string_view key, UT_IntPoint& out) const;
    bool ReadLength(std::string_view section, std::string_view key, int32_t& micrometres) const;
    // The placement under the prefix; false when its rectangle is missing or unreadable. The
    // flags default to visible, not minimised, not maximised.
    bool ReadPlacement(std::string_view section, std::string_view prefix,
                       UT_WindowPlacement& out) const;

    // Writers. Section and key names come from the program; a name the file form cannot hold
    // (empty, blanks at either end, a line break, '=' or ']' where they would end the name, a
    // key starting with '[', ';' or '#') is refused and the call returns false.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);
    bool SetBool(std::string_view section, std::string_view key, bool value);
    bool SetInt(std::string_view section, std::string_view key, int32_t value);
    bool WriteRect(std::string_view section, std::string_view key, const UT_IntRect& rect);
    bool WritePoint(std::string_view section, std::string_view key, const UT_IntPoint& point);
    bool WriteLength(std::string_view section, std::string_view key, int32_t micrometres);
    // Writes the rectangle, then "Visible", "Icon" and "Max", each key made of prefix + suffix.
    bool WritePlacement(std::string_view section, std::string_view prefix,
                        const UT_WindowPlacement& placement);
    // Removes every entry of that name in the section.
    void Remove(std::string_view section, std::string_view key);

    static bool IsValidSection(std::string_view section);
    static bool IsValidKey(std::string_view key);

private:
    enum class LineKind { Other, Header, Entry };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string raw;     // the line as it stands in the file, without its line break
        std::string section; // the section the line belongs to (a header: its own name)
        std::string key;
        std::string value;
    };
    struct Change {
        std::string section;
        std::string key;
        std::optional<std::string> value; // nothing: removed
    };

    void Parse(std::string_view text);
    void Apply(const Change& change);
    void Reindex();
    const Line* FindEntry(std::string_view section, std::string_view key) const;
    UT_SettingsResult WriteFile(const std::string& path, const std::string& text) const;

    std::string path_;
    bool loadFailed_ = false;
    std::vector<Line> lines_;
    // The first entry of each section and key (folded to lower case, joined by a line break).
    std::unordered_map<std::string, size_t> entries_;
    std::vector<Change> pending_;
};

// The program's own settings, for every library that reads them (the application loads them
// from DefaultPath at start-up). Tests reset them to empty settings in memory.
UT_Settings& UT_ApplicationSettings();
void UT_ResetApplicationSettings();
