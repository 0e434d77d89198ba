/*
 * Exercises named ranges through deletion, refresh, removal by name and copying, comparing both
 * the text and what each range covers afterwards. The fixture names ranges by offset and puts
 * their values in the kind 1 list, from which a refresh takes its replacement characters. Ranges
 * include both ends, so every expected offset counts the end character as part of the range.
 */
#include "Text/Text.h"

#include "TestLists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NamedRangeTest : public ::testing::Test {
protected:
    void SetUp() override { texttest::SetUp(); }

    // `end` is the offset of the last character covered, not one past it: 3 and 5 name three
    // characters.
    void Name(Text& text, const std::string& name, int32_t start, int32_t end) {
        text.AddNamedItem(name, TextRange(text.PositionAt(start), text.PositionAt(end)));
    }
    // The value a named range shows, answered by the list of kind 1.
    void SetValue(Text& text, const std::string& name, const std::string& value) {
        // The cast holds because the fixture's SetUp has registered MarkList as kind 1 before a
        // test body runs.
        static_cast<texttest::MarkList*>(text.GetAttributeList(1))->values[name] = value;
    }
    static std::u16string Covered(const NamedTextRange& item) {
        const TextRange& range = item.Range();
        // An invalid end has offset -1, which would turn into a huge unsigned length or start
        // below.
        if (!range.Start().IsValid() || !range.End().IsValid()) {
            return u"<invalid>";
        }
        // The end is inclusive, hence the + 1: for 3 to 5 the distance is 2 and three units are
        // copied.
        std::u16string out(static_cast<size_t>(range.End().Distance(range.Start()) + 1), u'\0');
        range.Start().GetText()->CopyChars(out.data(), static_cast<uint32_t>(out.size()),
                                           static_cast<uint32_t>(range.Start().Offset()));
        return out;
    }
};

struct CutCase {
    const char* name;
    int32_t at;
    int32_t count;
    std::u16string left;
    size_t rangesLeft;
};

TEST_F(NamedRangeTest, DeletionsThatCutANamedRangeTakeItWhole) {
    // The field covers 3 to 5. Deleting 5 and 6 touches only its last character, yet 3 and 4 go
    // too, leaving 012789; deletions that merely adjoin the field, such as 6 to 9, leave it alone.
    const CutCase cases[] = {
        {"cut at its end", 5, 2, u"012789", 0}, {"cut at its start", 1, 3, u"06789", 0},
        {"inside it", 4, 1, u"0126789", 0},     {"before it", 0, 2, u"23456789", 1},
        {"after it", 6, 4, u"012345", 1},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Text text(u"0123456789");
        Name(text, "field", 3, 5);
        text.PositionAt(c.at).Delete(c.count);
        EXPECT_EQ(text.ToString(), c.left);
        EXPECT_EQ(text.NamedItemCount(), c.rangesLeft);
        if (c.rangesLeft == 1) {
            EXPECT_EQ(Covered(text.NamedItemAt(0)), u"345");
        }
    }
}

TEST_F(NamedRangeTest, FindsTheFirstRangeHoldingAPosition) {
    Text text(u"0123456789");
    Name(text, "outer", 1, 8);
    Name(text, "inner", 3, 4);
    // Offset 3 lies in both ranges; the one added first wins, not the narrower one.
    EXPECT_EQ(text.FindNamedItem(text.PositionAt(3))->Name(), "outer");
    EXPECT_EQ(text.FindNamedItem(text.PositionAt(9)), nullptr);
    // Offset 10 is past the last character, so this asks with an invalid position.
    EXPECT_EQ(text.FindNamedItem(text.PositionAt(10)), nullptr);
}

TEST_F(NamedRangeTest, RefreshingReplacesTheWholeRangeWithItsValue) {
    Text text(u"Dear NAME, hi");
    Name(text, "who", 5, 8);
    SetValue(text, "who", "Anna");
    EXPECT_TRUE(text.RefreshNamedItems("who"));
    EXPECT_EQ(text.ToString(), u"Dear Anna, hi");
    EXPECT_EQ(Covered(text.NamedItemAt(0)), u"Anna");
    // A second refresh leaves nothing of the first value behind.
    SetValue(text, "who", "Bj\xC3\xB6rn");
    EXPECT_TRUE(text.RefreshNamedItems("who"));
    EXPECT_EQ(text.ToString(), u"Dear Bj\u00F6rn, hi");
    // The value's six UTF-8 bytes make five UTF-16 units, so the range has grown from 5 to 8 to 5
    // to 9.
    EXPECT_EQ(Covered(text.NamedItemAt(0)), u"Bj\u00F6rn");
    // A character past U+FFFF in the value becomes its pair of units.
    SetValue(text, "who", "\xF0\x9D\x84\x9E!");
    EXPECT_TRUE(text.RefreshNamedItems("who"));
    EXPECT_EQ(text.ToString(), u"Dear \U0001D11E!, hi");
    EXPECT_EQ(Covered(text.NamedItemAt(0)), u"\U0001D11E!");
    EXPECT_FALSE(text.RefreshNamedItems("nobody"));
}

TEST_F(NamedRangeTest, RefreshingARangeAtTheEndAndToAnEmptyValue) {
    Text text(u"Hi NAME");
    // This range ends on the text's last character, so no character follows the place where its
    // new value goes.
    Name(text, "who", 3, 6);
    Name(text, "greeting", 0, 1);
    SetValue(text, "who", "Anna");
    SetValue(text, "greeting", "");
    EXPECT_TRUE(text.RefreshNamedItems("who"));
    EXPECT_EQ(text.ToString(), u"Hi Anna");
    EXPECT_EQ(Covered(text.NamedItemAt(0)), u"Anna");
    EXPECT_TRUE(text.RefreshNamedItems("greeting"));
    EXPECT_EQ(text.ToString(), u" Anna");
    // The empty range keeps its place: it starts on the character that followed it.
    ASSERT_EQ(text.NamedItemCount(), 2u);
    // Index 1 is still the greeting: refreshing keeps the items in the order they were added.
    EXPECT_EQ(text.NamedItemAt(1).Range().Start().Offset(), 0);
    SetValue(text, "greeting", "Hello");
    EXPECT_TRUE(text.RefreshNamedItems("greeting"));
    EXPECT_EQ(text.ToString(), u"Hello Anna");
}

TEST_F(NamedRangeTest, DeletingByNameTakesTheCharactersReleasingKeepsThem) {
    Text text(u"ab[xyz]cd[q]");
    Name(text, "f", 2, 6);
    Name(text, "g", 9, 11);
    Name(text, "f", 9, 9);
    // Releasing g first means that deleting the second f, the bracket at 9, no longer cuts into g.
    EXPECT_TRUE(text.ReleaseNamedItems("g"));
    EXPECT_FALSE(text.ReleaseNamedItems("g"));
    // Both ranges named f go in one call: 2 to 6 and the single character at 9.
    EXPECT_TRUE(text.DeleteNamedItems("f"));
    EXPECT_EQ(text.ToString(), u"abcdq]");
    EXPECT_EQ(text.NamedItemCount(), 0u);
    EXPECT_FALSE(text.DeleteNamedItems("f"));
}

TEST_F(NamedRangeTest, CopiesKeepNamedRangesByOffset) {
    Text text(u"0123456789");
    Name(text, "f", 2, 4);
    const Text copy(text);
    ASSERT_EQ(copy.NamedItemCount(), 1u);
    EXPECT_EQ(copy.NamedItemAt(0).Name(), "f");
    // Covered reads through the range's own text, so it would give 234 even from a range still
    // bound to the source; only this check tells them apart.
    EXPECT_EQ(copy.NamedItemAt(0).Range().Start().GetText(), &copy);
    EXPECT_EQ(Covered(copy.NamedItemAt(0)), u"234");
}

} // namespace
