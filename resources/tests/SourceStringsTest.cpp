#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Every numbered string the program shows must be in strings.txt: a missing one shows an empty
// box or caption only when a person reaches that path. This check reads the sources of the
// components and modules, finds the ids passed to the functions that look strings up, and names
// every id the compiled table lacks. Ids are literals or named constants (`kSaveQuestion`,
// `DesignBrowserFrame::kOptionsCaption`), looked up in the file itself and the files it
// includes; a constant named `k...Message` is a message number wherever it is used. Tests are
// left out: they may set strings of their own through the fake application.
namespace {

namespace fs = std::filesystem;

// The functions whose argument (or arguments) are string numbers.
struct LookupFunction {
    std::string_view name;
    int idArguments; // how many leading arguments are string numbers
};
constexpr std::array kLookups{
    LookupFunction{"ShowErrorMessage", 1},     LookupFunction{"ShowInfoMessage", 1},
    LookupFunction{"AskOkCancel", 1},          LookupFunction{"AskYesNo", 1},
    LookupFunction{"AskYesNoCancel", 1},       LookupFunction{"ShowStatusMessage", 1},
    LookupFunction{"FormatResourceString", 1}, LookupFunction{"LoadString", 1},
    LookupFunction{"UT_LoadStringOrEmpty", 1}, LookupFunction{"RunWithIds", 2},
};

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t LineOf(const std::string& text, size_t offset) {
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
}

struct SourceFile {
    std::string text;
    std::map<std::string, uint32_t> constants; // `kName = 123` as the file defines them
    std::vector<fs::path> includes;            // the project headers it includes, found
};

// `kName = 123;` after `constexpr`: the named numbers a file defines.
std::map<std::string, uint32_t> NamedNumbers(const std::string& text) {
    std::map<std::string, uint32_t> found;
    for (size_t at = text.find("constexpr"); at != std::string::npos;
         at = text.find("constexpr", at + 1)) {
        const size_t end = text.find_first_of(";{(", at);
        if (end == std::string::npos || text[end] != ';')
            continue;
        const std::string declaration = text.substr(at, end - at);
        const size_t equals = declaration.find('=');
        if (equals == std::string::npos)
            continue;
        size_t nameEnd = declaration.find_last_not_of(' ', equals - 1) + 1;
        size_t nameStart = nameEnd;
        while (nameStart > 0 && IsIdentifierChar(declaration[nameStart - 1]))
            --nameStart;
        const size_t valueStart = declaration.find_first_not_of(' ', equals + 1);
        if (valueStart == std::string::npos)
            continue;
        const std::string value = declaration.substr(valueStart);
        if (value.empty() ||
            !std::all_of(value.begin(), value.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) ||
            value.size() > 9)
            continue;
        found[declaration.substr(nameStart, nameEnd - nameStart)] =
            static_cast<uint32_t>(std::stoul(value));
    }
    return found;
}

class SourceTree {
public:
    explicit SourceTree(const fs::path& root) : root_(root) {
        for (const char* top : {"components", "modules"}) {
            for (auto it = fs::recursive_directory_iterator(root / top);
                 it != fs::recursive_directory_iterator(); ++it) {
                const std::string name = it->path().filename().string();
                if (it->is_directory() && (name == "tests" || name == "testing")) {
                    it.disable_recursion_pending();
                    continue;
                }
                const std::string extension = it->path().extension().string();
                if (it->is_regular_file() && (extension == ".cpp" || extension == ".h"))
                    files_[it->path()].text = ReadWhole(it->path());
            }
        }
        for (auto& [path, file] : files_) {
            file.constants = NamedNumbers(file.text);
            file.includes = Includes(path, file.text);
        }
    }

    const std::map<fs::path, SourceFile>& Files() const { return files_; }

    // The value of a named number as the file sees it: its own definitions first, then those
    // of the headers it includes, followed one level further (a source's own header and what
    // that header includes).
    std::optional<uint32_t> Resolve(const fs::path& path, const std::string& name) const {
        std::set<fs::path> seen;
        std::vector<fs::path> level{path};
        for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
            std::vector<fs::path> next;
            for (const fs::path& file : level) {
                if (!seen.insert(file).second)
                    continue;
                const SourceFile& source = files_.at(file);
                if (auto it = source.constants.find(name); it != source.constants.end())
                    return it->second;
                next.insert(next.end(), source.includes.begin(), source.includes.end());
            }
            level = std::move(next);
        }
        return std::nullopt;
    }

private:
    std::vector<fs::path> Includes(const fs::path& path, const std::string& text) const {
        std::vector<fs::path> found;
        for (size_t at = text.find("#include \""); at != std::string::npos;
             at = text.find("#include \"", at + 1)) {
            const size_t start = at + 10;
            const size_t end = text.find('"', start);
            if (end == std::string::npos)
                break;
            const std::string included = text.substr(start, end - start);
            for (const fs::path& candidate :
                 {path.parent_path() / included, root_ / "components" / included,
                  root_ / "modules" / included}) {
                if (files_.contains(candidate)) {
                    found.push_back(candidate);
                    break;
                }
            }
        }
        return found;
    }

    fs::path root_;
    std::map<fs::path, SourceFile> files_;
};

struct Use {
    std::string where;    // file:line
    std::string argument; // as written
    std::optional<uint32_t> id;
};

std::vector<Use> StringIdsUsed(const SourceTree& tree) {
    std::vector<Use> uses;
    for (const auto& [path, file] : tree.Files()) {
        const std::string& text = file.text;
        const std::string where = fs::relative(path, fs::path(QM_SOURCE_DIR)).string();
        // A message number kept for a caller to show later (`kRenderFailedMessage`).
        for (const auto& [name, value] : file.constants) {
            if (name.ends_with("Message"))
                uses.push_back(Use{where, name, value});
        }
        for (const LookupFunction& lookup : kLookups) {
            const std::string call = std::string(lookup.name) + "(";
            for (size_t at = text.find(call); at != std::string::npos;
                 at = text.find(call, at + 1)) {
                if (at > 0 && IsIdentifierChar(text[at - 1]))
                    continue;
                size_t position = at + call.size();
                for (int argument = 0; argument < lookup.idArguments; ++argument) {
                    position = text.find_first_not_of(" \t\n", position);
                    size_t end = position;
                    while (end < text.size() && (IsIdentifierChar(text[end]) || text[end] == ':'))
                        ++end;
                    const std::string written = text.substr(position, end - position);
                    position = text.find(',', end);
                    if (written.empty())
                        break;
                    Use use{where + ":" + std::to_string(LineOf(text, at)), written, std::nullopt};
                    const std::string name = written.substr(
                        written.rfind(':') == std::string::npos ? 0 : written.rfind(':') + 1);
                    if (std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
                        use.id = static_cast<uint32_t>(std::stoul(name));
                    } else if (name.size() > 1 && name[0] == 'k' &&
                               std::isupper(static_cast<unsigned char>(name[1])) != 0) {
                        use.id = tree.Resolve(path, name);
                    } else {
                        break; // a parameter or an expression: its caller is checked instead
                    }
                    uses.push_back(use);
                    if (position == std::string::npos)
                        break;
                    ++position;
                }
            }
        }
    }
    return uses;
}

TEST(SourceStrings, EveryStringIdTheProgramShowsIsInTheResources) {
    const SourceTree tree{fs::path(QM_SOURCE_DIR)};
    ASSERT_GT(tree.Files().size(), 100U) << "the sources were not found under " << QM_SOURCE_DIR;
    const std::vector<Use> uses = StringIdsUsed(tree);
    // The finder itself: a file that shows a known message must be among the uses found.
    ASSERT_TRUE(std::any_of(uses.begin(), uses.end(), [](const Use& use) {
        return use.where.starts_with("modules/lb/LayoutBrowser.cpp") && use.id == 15095U;
    }));
    for (const Use& use : uses) {
        SCOPED_TRACE(use.where + ": " + use.argument);
        ASSERT_TRUE(use.id.has_value()) << "a named id whose number the check cannot find";
        EXPECT_TRUE(resources::FindString(*use.id).has_value())
            << "string " << *use.id << " is missing from resources/strings.txt";
    }
}

} // namespace
