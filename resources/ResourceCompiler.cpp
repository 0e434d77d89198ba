// Compiles the program's resources (numbered strings, menus and accelerator tables, help pages)
// into one C++ source of constant tables. Run by the build:
//
//   quillmark-resource-compiler <output.cpp> <strings.txt> <menus.txt> [<page.html>...]
//
// Every mistake in the sources stops the build with the file and line it is on: a number given
// twice, a text that is not UTF-8 or too long to be shown, an unknown escape, a menu left open.
// The output is rewritten only when it changes, so an edit of a comment rebuilds nothing.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Messages are shown cut to this many bytes; a longer string is a mistake in the source.
constexpr size_t kMaxStringBytes = 249;

struct Failure {
    std::string where;
    std::string what;
};

class Errors {
public:
    void Add(const std::string& file, size_t line, const std::string& what) {
        failures_.push_back({file + ":" + std::to_string(line), what});
    }
    void Add(const std::string& file, const std::string& what) {
        failures_.push_back({file, what});
    }
    bool Any() const { return !failures_.empty(); }
    void Print() const {
        for (const Failure& failure : failures_) {
            std::cerr << failure.where << ": " << failure.what << "\n";
        }
    }

private:
    std::vector<Failure> failures_;
};

bool IsUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are refused.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path, Errors& errors) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    if (!in) {
        errors.Add(path, "cannot be read");
        return lines;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The first word of `text` and the rest after the blanks that follow it.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) {
        ++end;
    }
    return {text.substr(0, end), Trim(text.substr(end))};
}

std::optional<uint32_t> ParseNumber(std::string_view word) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// A text as the sources write it: quoted when it keeps blanks at its ends, with \t, \n, \\ and
// \" as the only escapes.
std::optional<std::string> ParseText(std::string_view source, std::string& problem) {
    if (source.size() >= 2 && source.front() == '"' && source.back() == '"') {
        source = source.substr(1, source.size() - 2);
    }
    std::string text;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '\\') {
            text += source[i];
            continue;
        }
        const char escaped = i + 1 < source.size() ? source[++i] : '\0';
        switch (escaped) {
        case 't':
            text += '\t';
            break;
        case 'n':
            text += '\n';
            break;
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        default:
            problem = escaped == '\0' ? "a backslash ends the text"
                                      : std::string("unknown escape \\") + escaped;
            return std::nullopt;
        }
    }
    if (!IsUtf8(text)) {
        problem = "the text is not UTF-8";
        return std::nullopt;
    }
    return text;
}

bool IsComment(std::string_view line) {
    line = Trim(line);
    return line.empty() || line.front() == '#';
}

struct StringEntry {
    std::string text;
    size_t line;
};

std::map<uint32_t, StringEntry> ReadStrings(const std::string& path, Errors& errors) {
    std::map<uint32_t, StringEntry> strings;
    const std::vector<std::string> lines = ReadLines(path, errors);
    for (size_t index = 0; index < lines.size(); ++index) {
        const size_t line = index + 1;
        if (IsComment(lines[index])) {
            continue;
        }
        const auto [word, rest] = SplitWord(lines[index]);
        const std::optional<uint32_t> id = ParseNumber(word);
        if (!id) {
            errors.Add(path, line,
                       "a string begins with its number, not \"" + std::string(word) + "\"");
            continue;
        }
        std::string problem;
        std::optional<std::string> text = ParseText(rest, problem);
        if (!text) {
            errors.Add(path, line, "string " + std::to_string(*id) + ": " + problem);
            continue;
        }
        if (text->empty()) {
            errors.Add(path, line, "string " + std::to_string(*id) + " has no text");
            continue;
        }
        if (text->size() > kMaxStringBytes) {
            errors.Add(path, line,
                       "string " + std::to_string(*id) + " is longer than the " +
                           std::to_string(kMaxStringBytes) + " bytes a message shows");
            continue;
        }
        const auto [it, inserted] = strings.try_emplace(*id, StringEntry{std::move(*text), line});
        if (!inserted) {
            errors.Add(path, line,
                       "string " + std::to_string(*id) + " is given twice (first on line " +
                           std::to_string(it->second.line) + ")");
        }
    }
    return strings;
}

struct MenuItem {
    std::string kind; // "Popup", "Command", "Separator", "End"
    uint32_t command = 0;
    std::string text;
};

struct MenuSources {
    std::map<uint32_t, std::vector<MenuItem>> menus;
    std::map<uint32_t, std::vector<std::pair<std::string, uint32_t>>> accelerators;
};

class MenuReader {
public:
    MenuReader(std::string path, Errors& errors) : path_(std::move(path)), errors_(errors) {}

    MenuSources Read() {
        const std::vector<std::string> lines = ReadLines(path_, errors_);
        for (size_t index = 0; index < lines.size(); ++index) {
            line_ = index + 1;
            if (!IsComment(lines[index])) {
                ReadLine(lines[index]);
            }
        }
        if (menu_ || table_) {
            Error(std::string(menu_ ? "menu " : "accelerator table ") +
                  std::to_string(menu_ ? *menu_ : *table_) + " has no \"end\"");
        }
        for (const auto& [id, items] : sources_.menus) {
            if (items.empty()) {
                errors_.Add(path_, "menu " + std::to_string(id) + " is empty");
            }
        }
        for (const auto& [id, keys] : sources_.accelerators) {
            if (keys.empty()) {
                errors_.Add(path_, "accelerator table " + std::to_string(id) + " is empty");
            }
        }
        return std::move(sources_);
    }

private:
    void Error(const std::string& what) { errors_.Add(path_, line_, what); }

    void ReadLine(std::string_view line) {
        const auto [keyword, rest] = SplitWord(line);
        if (table_) {
            ReadAccelerator(keyword, rest);
        } else if (!menu_) {
            Open(keyword, rest);
        } else if (keyword == "popup") {
            ++depth_;
            AddItem("Popup", 0, rest);
        } else if (keyword == "item") {
            const auto [number, text] = SplitWord(rest);
            const std::optional<uint32_t> command = ParseNumber(number);
            if (!command || *command == 0) {
                Error("an item names its command by a number above 0");
                return;
            }
            AddItem("Command", *command, text);
        } else if (keyword == "separator" && rest.empty()) {
            AddItem("Separator", 0, {});
        } else if (keyword == "end" && rest.empty()) {
            if (depth_ == 0) {
                menu_.reset();
                return;
            }
            --depth_;
            AddItem("End", 0, {});
        } else {
            Error("unknown line in menu " + std::to_string(*menu_) + ": \"" + std::string(line) +
                  "\"");
        }
    }

    void Open(std::string_view keyword, std::string_view rest) {
        const std::optional<uint32_t> id = ParseNumber(rest);
        if ((keyword != "menu" && keyword != "accelerators") || !id) {
            Error("expected \"menu <number>\" or \"accelerators <number>\"");
            return;
        }
        const bool isMenu = keyword == "menu";
        const bool isNew = isMenu ? sources_.menus.try_emplace(*id).second
                                  : sources_.accelerators.try_emplace(*id).second;
        if (!isNew) {
            Error(std::string(isMenu ? "menu " : "accelerator table ") + std::to_string(*id) +
                  " is given twice");
        }
        (isMenu ? menu_ : table_) = *id;
        depth_ = 0;
    }

    void AddItem(const char* kind, uint32_t command, std::string_view source) {
        std::string problem;
        std::optional<std::string> text = ParseText(source, problem);
        if (!text) {
            Error(problem);
            return;
        }
        const std::string_view what = kind;
        if ((what == "Popup" || what == "Command") && text->empty()) {
            Error(what == "Popup" ? "a popup has no title"
                                  : "item " + std::to_string(command) + " has no text");
        }
        // A popup counts itself in the depth already and an end has left it; anything else at
        // depth 0 stands on the menu bar, which holds popups only.
        if (what != "Popup" && what != "End" && depth_ == 0) {
            Error("the top of a menu holds popups only");
        }
        sources_.menus[*menu_].push_back({kind, command, std::move(*text)});
    }

    void ReadAccelerator(std::string_view keys, std::string_view rest) {
        if (keys == "end" && rest.empty()) {
            table_.reset();
            return;
        }
        const std::optional<uint32_t> command = ParseNumber(rest);
        if (!command || *command == 0) {
            Error("an accelerator is \"<keys> <command number>\"");
            return;
        }
        auto& table = sources_.accelerators[*table_];
        const bool taken = std::any_of(table.begin(), table.end(),
                                       [&](const auto& entry) { return entry.first == keys; });
        if (taken) {
            Error("the keys " + std::string(keys) + " are given twice in accelerator table " +
                  std::to_string(*table_));
            return;
        }
        table.emplace_back(std::string(keys), *command);
    }

    std::string path_;
    Errors& errors_;
    size_t line_ = 0;
    std::optional<uint32_t> menu_;
    std::optional<uint32_t> table_;
    int depth_ = 0;
    MenuSources sources_;
};

// A C++ string literal of `text`: anything but printable ASCII is written as an octal escape of
// three digits, which no following character can extend.
std::string Literal(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F && c != '?') {
            out += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        }
    }
    return out + "\"";
}

std::string Generate(const std::map<uint32_t, StringEntry>& strings, const MenuSources& menus,
                     const std::map<std::string, std::string>& pages) {
    std::ostringstream out;
    out << "// Written by the resource compiler from the sources in resources/; do not edit.\n"
        << "#include \"resources/ResourceData.h\"\n\n"
        << "namespace resources::data {\n\nnamespace {\n\n"
        << "using namespace std::string_view_literals;\n\n";

    out << "constexpr String kStrings[] = {\n";
    for (const auto& [id, entry] : strings) {
        out << "    {" << id << ", " << Literal(entry.text) << "sv},\n";
    }
    out << "};\n\n";

    for (const auto& [id, items] : menus.menus) {
        out << "constexpr MenuEntry kMenu" << id << "[] = {\n";
        for (const MenuItem& item : items) {
            out << "    {MenuEntryKind::" << item.kind << ", " << item.command << ", "
                << Literal(item.text) << "sv},\n";
        }
        out << "};\n";
    }
    out << "constexpr Menu kMenus[] = {\n";
    for (const auto& [id, items] : menus.menus) {
        out << "    {" << id << ", kMenu" << id << "},\n";
    }
    out << "};\n\n";

    for (const auto& [id, keys] : menus.accelerators) {
        out << "constexpr Accelerator kAccelerators" << id << "[] = {\n";
        for (const auto& [key, command] : keys) {
            out << "    {" << Literal(key) << "sv, " << command << "},\n";
        }
        out << "};\n";
    }
    out << "constexpr AcceleratorTable kAcceleratorTables[] = {\n";
    for (const auto& [id, keys] : menus.accelerators) {
        out << "    {" << id << ", kAccelerators" << id << "},\n";
    }
    out << "};\n\n";

    out << "constexpr HelpPage kHelpPages[] = {\n";
    for (const auto& [name, html] : pages) {
        out << "    {" << Literal(name) << "sv,\n     " << Literal(html) << "sv},\n";
    }
    out << "};\n\n} // namespace\n\n"
        << "std::span<const String> StringTable() { return kStrings; }\n"
        << "std::span<const Menu> MenuTable() { return kMenus; }\n"
        << "std::span<const AcceleratorTable> AcceleratorTableList() { return "
           "kAcceleratorTables; }\n"
        << "std::span<const HelpPage> HelpPageTable() { return kHelpPages; }\n\n"
        << "} // namespace resources::data\n";
    return out.str();
}

std::map<std::string, std::string> ReadPages(const std::vector<std::string>& paths,
                                             Errors& errors) {
    std::map<std::string, std::string> pages;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream html;
        html << in.rdbuf();
        if (!in) {
            errors.Add(path, "cannot be read");
            continue;
        }
        if (!IsUtf8(html.str())) {
            errors.Add(path, "is not UTF-8");
            continue;
        }
        const std::string name = std::filesystem::path(path).stem().string();
        if (!pages.try_emplace(name, html.str()).second) {
            errors.Add(path, "a help page named \"" + name + "\" is given twice");
        }
    }
    return pages;
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) {
            return true;
        }
    }
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0]
                  << " <output.cpp> <strings.txt> <menus.txt> [<page.html>...]\n";
        return 2;
    }
    Errors errors;
    const std::map<uint32_t, StringEntry> strings = ReadStrings(argv[2], errors);
    const MenuSources menus = MenuReader(argv[3], errors).Read();
    const std::map<std::string, std::string> pages =
        ReadPages(std::vector<std::string>(argv + 4, argv + argc), errors);
    if (strings.empty() || menus.menus.empty() || menus.accelerators.empty()) {
        errors.Add(argv[1], "the resources need at least one string, menu and accelerator table");
    }
    if (!pages.contains("contents")) {
        errors.Add(argv[1], "the help pages have no contents page (contents.html)");
    }
    if (errors.Any()) {
        errors.Print();
        return 1;
    }
    if (!WriteIfChanged(argv[1], Generate(strings, menus, pages))) {
        std::cerr << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
