/*
 * Checks the table of RTF control words against its own lookup function. One test walks through
 * all rows and looks each word up again, which catches duplicates and rows the lookup cannot
 * reach; the other tries chosen words, including ones that must not be found.
 */
#include "r2t/ControlWordTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(ControlWordTableTest, EveryRowResolvesToItself) {
    const auto rows = ControlWordTable();
    // The count is fixed on purpose of the check: adding or removing a row means changing it here
    // too.
    EXPECT_EQ(rows.size(), 677u);
    std::map<std::string_view, int> seen;
    for (const ControlWordEntry& row : rows) {
        SCOPED_TRACE(std::string(row.word));
        // A new map entry starts at 0, so the first sight of a word gives 1 and a duplicate gives
        // 2.
        EXPECT_EQ(++seen[row.word], 1) << "a word may have only one row";
        // Compares addresses, so the lookup must return the row in the table itself and not an
        // equal copy.
        EXPECT_EQ(LookupControlWord(row.word), &row);
    }
}

TEST(ControlWordTableTest, LooksWordsUp) {
    struct Case {
        std::string word;
        int32_t major; // -1: not in the table
        int32_t minor;
    };
    // Case matters: "picwGoal" and "picwgoal" are both rows with the same minor, but "PICWGOAL" is
    // not found. Only whole words match, so "parx" does not fall back to "par".
    const Case cases[] = {
        {"rtf", RtfMajor::Version, -1},
        {"deff", RtfMajor::DefaultFont, -1},
        {"pca", RtfMajor::CharacterSet, 3},
        {"fonttbl", RtfMajor::Destination, RtfDestination::FontTable},
        {"NeXTGraphic", RtfMajor::Destination, 73},
        {"par", RtfMajor::SpecialCharacter, RtfSpecial::Par},
        {"\n", RtfMajor::SpecialCharacter, RtfSpecial::Par},
        {"\r", RtfMajor::SpecialCharacter, RtfSpecial::Par},
        {"~", RtfMajor::SpecialCharacter, 49},
        {"chpict", RtfMajor::SpecialCharacter, 57},
        {"makeback", RtfMajor::DocumentAttribute, 7},
        {"makebackup", RtfMajor::DocumentAttribute, 7},
        {"ltrdoc", RtfMajor::DocumentAttribute, 77},
        {"clbgdkhor", RtfMajor::TableAttribute, 31},
        {"clbgdkhoriz", RtfMajor::TableAttribute, 31},
        {"picwGoal", RtfMajor::PictureAttribute, 10},
        {"picwgoal", RtfMajor::PictureAttribute, 10},
        {"pichGoal", RtfMajor::PictureAttribute, 11},
        {"pichgoal", RtfMajor::PictureAttribute, 11},
        {"bin", RtfMajor::PictureAttribute, kBinaryDataMinor},
        {"acf", RtfMajor::AssociatedCharacterAttribute, 2},
        {"dpshady", RtfMajor::DrawingAttribute, 81},
        {"ixe", RtfMajor::IndexAttribute, 2},
        {"PICWGOAL", -1, 0},
        {"Par", -1, 0},
        {"u", -1, 0},
        {"", -1, 0},
        {"parx", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const ControlWordEntry* row = LookupControlWord(c.word);
        if (c.major < 0) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        // Ends the test on a null row, which the next two checks would otherwise dereference.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->major, c.major);
        EXPECT_EQ(row->minor, c.minor);
    }
}

} // namespace
