// The command line: whole-word switches in any case, and the first other word as the book.

#include "ui/kit/UI_CommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Copies the literals into a list of strings, the form one of the constructors takes. The list is
// the arguments alone, with no program name in front, unlike the argv form tested further down.
UI_CommandLine Parse(std::initializer_list<const char*> words) {
    const std::vector<std::string> list(words.begin(), words.end());
    return UI_CommandLine(list);
}

TEST(CommandLine, SwitchesAreWholeWordsAndPathsArePaths) {
    // Each row states the whole outcome: a switch left out of "on" must be off, an empty "first"
    // means no book was named, and "unknown" keeps the order and spelling of the words given.
    const struct {
        const char* name;
        std::vector<std::string> words;
        std::vector<UI_Switch> on;
        const char* first;
        std::vector<std::string> unknown;
    } rows[] = {
        // Absolute paths hold '/' and '-' and letters of every switch: none of them switches.
        {"absolute path",
         {"/home/Ann/Team-Agenda/T-shirts.qmb"},
         {},
         "/home/Ann/Team-Agenda/T-shirts.qmb",
         {}},
        {"mixed case",
         {"-a", "-lomem", "-TooLowDiskSpace"},
         {UI_Switch::Authoring, UI_Switch::LowMemory, UI_Switch::TooLowDiskSpace},
         "",
         {}},
        // "-TAB" is not "-T", and "-Automation" is not "-A".
        {"no prefixes", {"-TAB", "Brochures"}, {UI_Switch::Tab}, "Brochures", {}},
        {"automation", {"-Automation"}, {UI_Switch::Automation}, "", {}},
        {"switch after the book",
         {"/srv/books/a.qmb", "-A"},
         {UI_Switch::Authoring},
         "/srv/books/a.qmb",
         {}},
        {"double dash and register", {"--register"}, {UI_Switch::Register}, "", {}},
        {"unknown switches",
         {"-Ax", "-", "-Tutorial", "/tmp/x.qmb"},
         {},
         "/tmp/x.qmb",
         {"-Ax", "-", "-Tutorial"}},
        {"end of switches",
         {"-T", "--", "-A.qmb", "-Register"},
         {UI_Switch::Presentation},
         "-A.qmb",
         {}},
        {"empty words name nothing", {"", "/tmp/x.qmb"}, {}, "/tmp/x.qmb", {}},
        {"spaces stay in the word",
         {"-A", "/home/Ann/My Books/Spring 2026.qmb"},
         {UI_Switch::Authoring},
         "/home/Ann/My Books/Spring 2026.qmb",
         {}},
    };
    // The switches each row is checked against. One that is missing here is checked by no row, so
    // a new switch belongs in this list too.
    const UI_Switch every[] = {UI_Switch::Register,        UI_Switch::Authoring,
                               UI_Switch::Presentation,    UI_Switch::LowMemory,
                               UI_Switch::TooLowDiskSpace, UI_Switch::Tab,
                               UI_Switch::Automation,      UI_Switch::Embedding};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const UI_CommandLine line(row.words);
        for (const UI_Switch which : every) {
            // Absence is tested as well as presence. For {"-TAB", "Brochures"} only Tab is
            // expected, so a parser that took "-TAB" for "-T" would fail on Presentation.
            const bool expected = std::find(row.on.begin(), row.on.end(), which) != row.on.end();
            EXPECT_EQ(line.HasSwitch(which), expected) << UI_SwitchName(which);
        }
        EXPECT_EQ(line.GetFirstArgument(), row.first);
        // Unknown words come back whole, with their dash and case, and a lone "-" counts as one of
        // them. Words after "--" never land here: "-Register" in that row is neither switched on
        // nor reported.
        EXPECT_EQ(line.GetUnknownSwitches(), row.unknown);
    }
}

TEST(CommandLine, SwitchesByNameAndTheWordsLeftOver) {
    const UI_CommandLine line = Parse({"first.qmb", "-lomem", "second.qmb", "-Tutorial"});
    EXPECT_TRUE(line.HasSwitch("LOMEM"));
    EXPECT_TRUE(line.HasSwitch("tutorial")); // given, though unknown
    // A name has to match a whole word here too: "L" is only the start of the given "-lomem".
    EXPECT_FALSE(line.HasSwitch("L"));
    EXPECT_EQ(line.GetFirstArgument(), "first.qmb");
    EXPECT_EQ(line.GetOtherArguments(), std::vector<std::string>{"second.qmb"});

    // Laid out as main receives it: the program's path first and a null pointer last. The count of
    // 3 leaves the null out.
    const char* argv[] = {"/usr/bin/quillmark", "-T", "/tmp/b.qmb", nullptr};
    const UI_CommandLine fromMain(3, argv);
    EXPECT_TRUE(fromMain.HasSwitch(UI_Switch::Presentation));
    EXPECT_EQ(fromMain.GetFirstArgument(), "/tmp/b.qmb");
    // The count rules, not the array: with 1, only the program's path is in range, so the book
    // that still stands in argv is not seen.
    EXPECT_EQ(UI_CommandLine(1, argv).GetFirstArgument(), "");
}

} // namespace
