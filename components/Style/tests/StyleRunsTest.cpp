#include "StyleTesting/StyleRuns.h"
#include "Collections/MemoryStreamBuf.h"
#include "Style/StyleAttributeList.h"
#include "StyleTesting.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Utility/UT_FactoryTable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace style_runs_testing;

class StyleRunsTest : public style_testing::StyleFixture {};

TEST_F(StyleRunsTest, TheStyleRunKindIsMadeByIdAndByFactoryIndex) {
    EXPECT_NE(dynamic_cast<StyleAttributeList*>(CreateAttributeList(1).get()), nullptr);
    EXPECT_NE(
        dynamic_cast<StyleAttributeList*>(UT_FactoryTable<AttributeList>::Shared().Create(1).get()),
        nullptr);
    Text text(u"abc");
    EXPECT_EQ(RunsOf(text).KindId(), 1u);
    EXPECT_EQ(RunsOf(text).FactoryIndex(), 1u);
    EXPECT_EQ(RunsOf(text).SubKind(), 0u);
}

TEST_F(StyleRunsTest, ReferencesStandInPositionOrderAndASecondOfTheSameSlotReplacesTheFirst) {
    Text text(Letters(20));
    AddRuns(text, "Cfive@5 Ctwo@2 Cnine@9");
    StyleAttributeList& runs = RunsOf(text);
    EXPECT_EQ(Describe(runs), "Ctwo@2 Cfive@5 Cnine@9");
    EXPECT_EQ(runs.StyleNameAt(text.PositionAt(4)), "two");
    EXPECT_EQ(runs.StyleNameAt(text.PositionAt(1)), "");
    EXPECT_EQ(runs.StyleNameAt(text.PositionAt(19)), "nine");

    AddRuns(text, "Cagain@5");
    EXPECT_EQ(Describe(runs), "Ctwo@2 Cagain@5 Cnine@9");
    // A run starting on the same character stands between the two paragraph styles; the new one
    // still replaces the old.
    AddRuns(text, "Rm@5-6 Cthird@5");
    EXPECT_EQ(Describe(runs), "Ctwo@2 Mm@5 Cthird@5 E@7 Cnine@9");
    // A run start is of another slot than a run end at the same character.
    AddRuns(text, "Rn@7-7");
    EXPECT_EQ(Describe(runs), "Ctwo@2 Mm@5 Cthird@5 E@7 Mn@7 E@8 Cnine@9");
}

// The list names a run up to its end reference's character, that one included.
TEST_F(StyleRunsTest, ARunNamesItsCharactersUpToItsEnd) {
    Text text(Letters(20));
    StyleAttributeList& runs = RunsOf(text);
    runs.AddModifierReference(TextRange(text.PositionAt(3), text.PositionAt(6)), "m");
    AddRuns(text, "Cp@0");
    const struct {
        int offset;
        const char* modifier;
    } rows[] = {{2, ""}, {3, "m"}, {5, "m"}, {6, "m"}, {7, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(runs.ModifierNameAt(text.PositionAt(row.offset)), row.modifier);
    }
    // A range whose start comes after its end adds nothing.
    runs.AddModifierReference(TextRange(text.PositionAt(9), text.PositionAt(8)), "x");
    EXPECT_EQ(Describe(runs), "Cp@0 Mm@3 E@6");

    // A run made of its letters ends on the character after its last one, and one that reaches
    // the text's last character has no end.
    AddRuns(text, "Rn@10-12 Rk@17-19");
    EXPECT_EQ(Describe(runs), "Cp@0 Mm@3 E@6 Mn@10 E@13 Mk@17");
}

TEST_F(StyleRunsTest, DeletionsMoveOrRemoveTheReferencesInTheRange) {
    const struct {
        const char* runs;
        int from;
        int count;
        const char* after;
    } rows[] = {
        // The last paragraph style in the range moves to the character after it.
        {"Ca@2 Cb@5 Cc@7", 4, 5, "Ca@2 Cc@4"},
        // Unless one already starts there.
        {"Ca@2 Cb@5 Cc@7 Cd@9", 4, 5, "Ca@2 Cd@4"},
        // Runs inside the range go, also one whose end stands on the character after it; a run
        // cut by it keeps its letters outside, its end on the character after the range.
        {"Ca@0 Rm@5-6", 4, 5, "Ca@0"},
        {"Ca@0 Rm@5-8", 4, 5, "Ca@0"},
        {"Ca@0 Rm@2-6", 4, 5, "Ca@0 Mm@2 E@4"},
        {"Ca@0 Rm@5-12", 4, 5, "Ca@0 Mm@4 E@8"},
        // A run inside another one that is cut: the inner one goes, the outer one keeps its
        // letters before the range.
        {"Ca@0 Rm@2-8 Rn@5-6", 4, 5, "Ca@0 Mm@2 E@4"},
        // A paragraph style moved after the range, behind the run end moved there.
        {"Ca@0 Rm@2-6 Cb@5", 4, 5, "Ca@0 Mm@2 E@4 Cb@4"},
        // Deleting up to the end: nothing can move after the range, and a cut run lasts to
        // the end.
        {"Ca@0 Cb@12 Rm@14-15 Rn@10-17", 12, 8, "Ca@0 Mn@10"},
        // Deleting from the start: the first paragraph style and a cut run move after it.
        {"Ca@0 Rm@1-3 Cb@6", 0, 3, "Ca@0 Mm@0 E@1 Cb@3"},
        // Everything.
        {"Ca@0 Rm@2-6 Cb@5", 0, 20, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.runs);
        SCOPED_TRACE(row.from);
        Text text(Letters(20));
        AddRuns(text, row.runs);
        TextPosition at = text.PositionAt(row.from);
        at.Delete(row.count);
        EXPECT_EQ(Describe(RunsOf(text)), row.after);
    }
}

TEST_F(StyleRunsTest, TextInsertedWhereAParagraphStyleStartsTakesThatStyle) {
    Text text(Letters(10));
    // The run end at 5 was added first, so it stands ahead of the paragraph style there; the
    // characters typed after the run's last letter join the run.
    AddRuns(text, "Rm@2-4 Cp@5 Cq@8");
    TextPosition at = text.PositionAt(5);
    at.InsertString(u"xyz");
    EXPECT_EQ(Describe(RunsOf(text)), "Mm@2 Cp@5 E@8 Cq@11");
    EXPECT_EQ(RunsOf(text).StyleNameAt(text.PositionAt(5)), "p");

    // Elsewhere references just move with their characters.
    text.PositionAt(0).InsertString(u"--");
    EXPECT_EQ(Describe(RunsOf(text)), "Mm@4 Cp@7 E@10 Cq@13");
}

TEST_F(StyleRunsTest, CopyFittingScaleGoesToTheReferenceAtOrBeforeThePosition) {
    Text text(Letters(20));
    AddRuns(text, "Ca@4 Cb@10");
    StyleAttributeList& runs = RunsOf(text);
    runs.SetScaleAt(text.PositionAt(12), 0.5f);
    runs.SetScaleAt(text.PositionAt(1), 0.25f); // before every reference: the first one
    EXPECT_EQ(runs.At(0).Scale(), 0.25f);
    EXPECT_EQ(runs.At(1).Scale(), 0.5f);
    runs.ResetFirstScale();
    EXPECT_EQ(runs.At(0).Scale(), 0.0f);
    EXPECT_EQ(runs.At(1).Scale(), 0.0f);
}

TEST_F(StyleRunsTest, RemovingReferences) {
    Text text(Letters(20));
    AddRuns(text, "Ca@1 Cb@2 Cc@3");
    StyleAttributeList& runs = RunsOf(text);
    EXPECT_TRUE(runs.RemoveReferenceAt(1));
    EXPECT_FALSE(runs.RemoveReferenceAt(2));
    StyleReference foreign("x", StyleReference::Current, text.PositionAt(0));
    EXPECT_FALSE(runs.RemoveReference(&foreign));
    EXPECT_TRUE(runs.RemoveReference(&runs.At(0)));
    EXPECT_EQ(Describe(runs), "Cc@3");
}

TEST_F(StyleRunsTest, DumpListsEveryReference) {
    Text text(u"abc");
    AddRuns(text, "CBody@0 RBold@1-1");
    std::ostringstream out;
    RunsOf(text).Dump(out);
    EXPECT_EQ(out.str(), "Dump of style attributes\n"
                         "Current style: Body referenced at TCHAR: 97 index: 0\n"
                         "Modifier style: Bold referenced at TCHAR: 98 index: 1\n"
                         "Modifier style:  referenced at TCHAR: 99 index: 2\n");
}

// Runs with scales and a registered table, and the text they ride on.
struct StoredRuns {
    StyleTable table;
    Text text{Letters(30)};

    StoredRuns() {
        table.SetFileName(FileName("/books/runs.qmk"));
        AddRuns(text, "CBody@0 RBold@3-6 CHead@12 RBold@20-28");
        RunsOf(text).SetTable(&table);
        RunsOf(text).SetScaleAt(text.PositionAt(12), 0.75f);
    }
};

void ExpectSameRuns(Text& read, Text& written) {
    StyleAttributeList& a = RunsOf(read);
    StyleAttributeList& b = RunsOf(written);
    EXPECT_EQ(Describe(a), Describe(b));
    ASSERT_EQ(a.Count(), b.Count());
    for (size_t i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.At(i).Scale(), b.At(i).Scale());
    }
    EXPECT_EQ(a.GetTable(), b.GetTable());
}

TEST_F(StyleRunsTest, RunsSurviveAWriteAndReadWithTheirTextAndFollowEditsAfterwards) {
    StoredRuns stored;
    const std::string bytes = StoredBytes(stored.text);
    Text read;
    ReadBack(bytes, read);
    ExpectSameRuns(read, stored.text);
    EXPECT_EQ(RunsOf(read).GetTable(), &stored.table);

    // The positions read are bound to the new text: they follow its edits.
    read.PositionAt(0).InsertString(u"++");
    EXPECT_EQ(Describe(RunsOf(read)), "CBody@0 MBold@5 E@9 CHead@14 MBold@22 E@31");
    // And what was read is written and read back the same again.
    Text again;
    ReadBack(StoredBytes(read), again);
    ExpectSameRuns(again, read);
}

TEST_F(StyleRunsTest, AReferenceStoredAtVersionOneZeroHasNoScale) {
    using style_testing::Bytes;
    using style_testing::Header;
    using style_testing::Str;
    Text text(Letters(5));
    const TextPosition three = text.PositionAt(3);
    StyleReference reference;
    ReadBack(Header(1, 0) + Str("Body") + Bytes(int32_t{0}) + Bytes(three.Serial()), reference);
    EXPECT_EQ(reference.Name(), "Body");
    EXPECT_TRUE(reference.IsCurrent());
    EXPECT_EQ(reference.Scale(), 0.0f);
    reference.Position().SetText(text);
    EXPECT_EQ(reference.Offset(), 3);
}

TEST_F(StyleRunsTest, AReferenceThatCannotBeReadEndsTheListAndTheTableIsNotRead) {
    StoredRuns stored;
    std::string bytes = StoredBytes(RunsOf(stored.text));
    // Cut inside the second reference.
    coll::MemoryBinaryStream in(bytes.substr(0, 4 + 4 + 4 + 30));
    StyleAttributeList read;
    EXPECT_FALSE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(read.Count(), 1u);
    EXPECT_EQ(read.GetTable(), nullptr);
}

TEST_F(StyleRunsTest, ReferencesOnCharactersTheFileDoesNotHaveAreDropped) {
    using style_testing::Bytes;
    using style_testing::Header;
    using style_testing::Str;
    Text text(Letters(5));
    const TextPosition three = text.PositionAt(3);
    const TextPosition one = text.PositionAt(1);
    const uint32_t at3 = three.Serial();
    const uint32_t at1 = one.Serial();
    // Out of order, and one serial that no marker of the text has.
    const std::string list = Header(0, 0) + Bytes(uint32_t{3}) + Header(1, 1) + Str("c") +
                             Bytes(int32_t{0}) + Bytes(at3) + Bytes(0.0f) + Header(1, 1) +
                             Str("gone") + Bytes(int32_t{0}) + Bytes(uint32_t{999}) + Bytes(0.0f) +
                             Header(1, 1) + Str("a") + Bytes(int32_t{0}) + Bytes(at1) + Bytes(0.0f);
    StyleAttributeList read;
    coll::MemoryBinaryStream in(Header(0, 0) + list + style_testing::NullTableRef());
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    read.AttachText(text);
    EXPECT_EQ(Describe(read), "Ca@1 Cc@3");
}

TEST_F(StyleRunsTest, CopiesOfTheTextCarryTheRunsAndTheTable) {
    StoredRuns stored;
    Text copy(stored.text);
    ExpectSameRuns(copy, stored.text);
    // The copy's references stand on the copy's characters.
    stored.text.PositionAt(0).InsertString(u"+");
    EXPECT_EQ(RunsOf(copy).At(1).Offset(), 3);

    // A clone shares the positions, drops the scales and takes the table through the resolver
    // (here nobody copies the table, so the clone has none).
    UT_ReferenceResolver resolver;
    const auto clone = RunsOf(stored.text).Clone(resolver);
    const auto& runs = dynamic_cast<const StyleAttributeList&>(*clone);
    EXPECT_EQ(Describe(runs), Describe(RunsOf(stored.text)));
    EXPECT_EQ(runs.At(2).Scale(), 0.0f);
    EXPECT_EQ(runs.GetTable(), nullptr);
}

} // namespace
