#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class UT_Settings;

// The books opened last, newest first, kept in the settings between runs and offered at the
// foot of the File menu as commands 57616 and on. A book opened again moves to the front; a
// book that can no longer be found is taken off the list when someone asks for it.
class UI_RecentFiles {
public:
    static constexpr uint32_t kFirstCommand = 57616;
    static constexpr uint32_t kLastCommand = 57631;
    static constexpr size_t kDefaultSize = 4;
    static constexpr const char* kSection = "Recent File List";

    // The settings are borrowed; the list keeps at most `size` books (at most 16).
    explicit UI_RecentFiles(UT_Settings& settings, size_t size = kDefaultSize);

    // Reads "File1", "File2", ... until the first missing key.
    void Load();
    // Writes the list and removes the keys of books no longer on it.
    void Save() const;

    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return files_; }
    static bool IsCommand(uint32_t id) { return id >= kFirstCommand && id <= kLastCommand; }
    // The book of a recent-file command; none for a command beyond the list.
    std::optional<std::string> PathOf(uint32_t command) const;

    // The menu entries: one action a book, "&1 name" and on, in place of the placeholder (the
    // menu's "Recent File" item), which stands disabled while the list is empty. Each action
    // carries its command in its data; `run` is called with it.
    void FillMenu(QAction& placeholder, const std::function<void(uint32_t)>& run) const;
    // The text of the entry for a book: its number, its file name and, when the name alone
    // would be taken for another entry's, its folder.
    std::string MenuText(size_t index) const;

private:
    UT_Settings& settings_;
    size_t size_;
    std::vector<std::string> files_;
    // Keys written by the last Save beyond the list's length are removed by the next.
    mutable size_t written_ = 0;
};
