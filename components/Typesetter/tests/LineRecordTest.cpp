/*
 * Checks how words, glue and tab stops fill the records of a SegmentBox along a baseline and where
 * the letters end up. Items go onto the current record first, through AddWord or the AddToLine
 * notation; a tab then opens a further record on the same baseline. Only LayOutLines gives the
 * letters their positions and passes the line to a sink, whose description the tests compare.
 * AddWord answers with two separate facts, whether the word was taken and whether the line is now
 * full, and a word can be both.
 */
#include "Typesetter/LineRecord.h"
#include "Typesetter/SegmentBox.h"
#include "Typesetter/TabGroup.h"

#include "TypesetTesting.h"

#include <gtest/gtest.h>

namespace {

using typeset_testing::AddToLine;
using typeset_testing::Baseline;
using typeset_testing::Letter;
using typeset_testing::RecordingSink;
using typeset_testing::Word;

// In the description the two numbers after "line" are the greatest ascent and the lowest descent.
// A letter is followed by its start, and a bar by the end of a word: "a0 |20 a24" is a word from 0
// to 20 with the next one starting at 24. A box that adds no line gives an empty string.
std::string LayOut(SegmentBox& box) {
    RecordingSink sink;
    box.LayOutLines(sink);
    return sink.Describe();
}

// Lines of a 100 wide baseline: the items already on the line, then one more word.
TEST(LineRecordTest, AddingAWord) {
    struct Case {
        const char* name;
        const char* line;
        const char* word;
        bool taken;
        bool full;
        bool shrinking;
        bool cut;
        double natural; // of the word as taken
    };
    // The first row comes to 40 + 5 + 55.05 = 100.05, within 0.1 of the line. In the second, 105
    // can shrink by only 1, so the word is refused. The third comes to 102 and its glues can give
    // 6, a far smaller strain than stretching 40 to 100. On an empty line a word is taken whatever
    // its width: of w30x5 three letters stay, 90 wide, and a lone letter of 150 stays whole but is
    // marked as cut.
    const Case cases[] = {
        {"fits within the tolerance", "w40 g4/5/10", "w55.05", true, false, false, false, 55.05},
        {"too wide even shrunk", "w40 g4/5/10", "w60", false, true, false, false, 60.0},
        {"less bad shrunk than stretched", "w20 g2/5/6 w15 g2/5/6", "w57", true, true, true, false,
         57.0},
        {"cut on an empty line", "", "w30x5", true, true, false, true, 90.0},
        {"one letter too wide for an empty line", "", "w150", true, true, false, true, 150.0},
        {"an empty line after a fill", "F4", "w150", true, true, false, true, 150.0},
        {"an indent is not an empty line", "f5", "w150", false, true, false, false, 150.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentBox box(Baseline(100.0));
        LineRecord& record = box.Current();
        (void)AddToLine(record, c.line);
        // The rows start with different numbers of items, so only the difference tells whether the
        // word went in.
        const size_t before = record.Count();
        std::unique_ptr<WordItem> word(
            static_cast<WordItem*>(typeset_testing::Item(c.word).release()));
        // AddWord is given the owning pointer itself and may empty it, so the plain pointer has to
        // be fetched before the call.
        const WordItem* added = word.get();
        const WordFit fit = record.AddWord(word);
        EXPECT_EQ(fit.taken, c.taken);
        EXPECT_EQ(fit.full, c.full);
        EXPECT_EQ(record.IsShrinking(), c.shrinking);
        EXPECT_EQ(record.Count(), before + (c.taken ? 1 : 0));
        EXPECT_EQ(added->IsCut(), c.cut);
        EXPECT_DOUBLE_EQ(added->Natural(), c.natural);
    }
}

// A record fitted to its items takes the width of the widest word at its widest, and keeps it.
TEST(LineRecordTest, AppendingFittedWidensTheRecordToTheWidestWord) {
    SegmentBox box(Baseline(100.0));
    LineRecord& record = box.Current();
    auto spaced = std::make_unique<WordItem>();
    spaced->AddLetter(Letter(10.0, 0.0, 0.0, u'a'));
    spaced->AddLetter(GlueItem::Stretchable(0.0, 0.0, 5.0));
    spaced->AddLetter(Letter(10.0, 0.0, 0.0, u'b'));
    record.AppendItemFitted(std::move(spaced));
    // The maximum is 10 + 5 + 10 = 25, while Total adds up natural widths and stays at 20.
    EXPECT_DOUBLE_EQ(record.Current(), 25.0) << "the word's maximum, not its natural 20";
    EXPECT_DOUBLE_EQ(record.Total(), 20.0);

    // The total grows to 20 + 15 + 40 = 75, far past the record's own width: only words widen the
    // record, and only when their maximum exceeds it.
    record.AppendItemFitted(Word(15.0));
    record.AppendItemFitted(GlueItem::Fixed(40.0));
    EXPECT_DOUBLE_EQ(record.Current(), 25.0) << "a narrower word and glue leave it";
    EXPECT_DOUBLE_EQ(record.Total(), 75.0);
    EXPECT_EQ(record.Count(), 3u);
}

TEST(LineRecordTest, ShrunkLineIsLaidOutWithinItsWidth) {
    SegmentBox box(Baseline(100.0));
    // The natural widths come to 20 + 5 + 15 + 5 + 57 = 102, so the line has to lose 2.
    const WordFit fit = AddToLine(box.Current(), "w20 g2/5/6 w15 g2/5/6 w57");
    ASSERT_TRUE(fit.taken);
    // Each word space gives 1 of its 3: the last word ends at the end of the line.
    EXPECT_EQ(LayOut(box), "line 0/0: a0 |20 a24 |39 a43 |100");
}

TEST(LineRecordTest, LettersAlongA100MillimetrePath) {
    struct Case {
        const char* name;
        bool leftAligned;
        const char* expected;
    };
    // The text is 35000 wide without the glue at its end. Justified, the one word space has to
    // take the other 65000 and becomes 70000 wide, well past its maximum of 10000, so that the
    // last word ends at the line end.
    const Case cases[] = {
        {"left aligned: the fill takes the rest", true, "line 0/0: a0 b10000 |20000 a25000 |35000"},
        {"justified: the word space stretches", false, "line 0/0: a0 b10000 |20000 a90000 |100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentBox box(Baseline(100000.0));
        if (c.leftAligned) {
            box.Current().SetTrailingItem(GlueItem::Fill(0.0, 0.0, ItemOrder::AlignmentFill));
        }
        (void)AddToLine(box.Current(), "w10000x2 g4000/5000/10000 w10000 g4000/5000/10000");
        EXPECT_EQ(LayOut(box), c.expected);
    }
    // The direction is reduced to unit length, (0.6, 0.8), and the argument is a fraction of the
    // path: half of 100000 along it is (30000, 40000), added to the start at x = 10.
    StraightBaseline slanted(RealPoint(10.0, 0.0), RealVector(3.0, 4.0), 100000.0);
    EXPECT_EQ(slanted.PointAt(0.5), RealPoint(30010.0, 40000.0));
}

TEST(LineRecordTest, LineKeepsTheExtremesOfItsLetters) {
    SegmentBox box(Baseline(100.0));
    auto first = std::make_unique<WordItem>();
    first->AddLetter(Letter(10.0, 3000.0, -1000.0, u'x'));
    // The greatest ascent and the lowest descent come from different letters of this word, so the
    // line has to track them separately.
    auto second = std::make_unique<WordItem>();
    second->AddLetter(Letter(10.0, 5000.0, -500.0, u'y'));
    second->AddLetter(Letter(10.0, 2000.0, -2000.0, u'z'));
    const WordItem* lastWord = second.get();
    EXPECT_TRUE(box.Current().AddWord(first).taken);
    box.Current().AppendItem(GlueItem::Fixed(5.0));
    EXPECT_TRUE(box.Current().AddWord(second).taken);
    EXPECT_EQ(LayOut(box), "line 5000/-2000: x0 |10 y15 z25 |35");
    // Addresses are compared: the record must hand out the last letter's own position, not a copy
    // of it.
    EXPECT_EQ(box.Current().LastLetterPosition(), &lastWord->LastLetter()->Position());
    EXPECT_EQ(lastWord->LastLetter()->CharacterCode(), u'z');
}

TEST(LineRecordTest, GlueOnlyBoxesAddNoLine) {
    SegmentBox box(Baseline(100.0));
    box.Current().AppendItem(GlueItem::Fixed(5.0));
    EXPECT_TRUE(box.HoldsOnlyGlueWithWidth());
    // Without a letter there is no position to point to, so callers have to allow for null.
    EXPECT_EQ(box.Current().LastLetterPosition(), nullptr);
    EXPECT_EQ(LayOut(box), "");
}

TEST(LineRecordTest, BaselineOfNoLengthIsNoRoom) {
    SegmentBox box(Baseline(0.0));
    std::unique_ptr<WordItem> word = Word(10.0, 3);
    const WordItem* added = word.get();
    const WordFit fit = box.Current().AddWord(word);
    // One letter goes in even where nothing fits; its end is then reported as 0, not as its width
    // of 10.
    EXPECT_TRUE(fit.taken);
    EXPECT_TRUE(fit.full);
    EXPECT_TRUE(added->IsCut());
    EXPECT_EQ(added->Count(), 1u);
    EXPECT_EQ(LayOut(box), "line 0/0: a0 |0");
}

// 4 mm of text, then a tab stop on a 100 mm baseline, then a 10 mm word.
TEST(LineRecordTest, TabSections) {
    struct Case {
        const char* name;
        double stop;
        TabKind kind;
        ParagraphAlignment alignment;
        const char* after;
        double start;
        double end;
        const char* expected;
    };
    // A centred section reaches equally far to both sides of its stop, limited by the nearer of
    // the text before it and the line end: a stop at 10000 behind text ending at 4000 gives 4000
    // to 16000, and one at 95000 gives 90000 to 100000. A section that ends at its stop begins
    // where the text before it ends. An end of 0 stands for the end of the line.
    const Case cases[] = {
        {"starts at the stop", 30000.0, TabKind::StartsAtStop, ParagraphAlignment::Left, "w10000",
         30000.0, 0.0, "line 0/0: a0 |4000 a30000 |40000"},
        {"starts at the stop, right aligned", 30000.0, TabKind::StartsAtStop,
         ParagraphAlignment::Right, "w10000", 30000.0, 0.0, "line 0/0: a0 |4000 a90000 |100000"},
        {"starts at the stop, justified", 30000.0, TabKind::StartsAtStop,
         ParagraphAlignment::Justified, "w10000 g1000/2000/3000 w10000", 30000.0, 0.0,
         "line 0/0: a0 |4000 a30000 |40000 a90000 |100000"},
        {"centred on the stop", 10000.0, TabKind::CentredOnStop, ParagraphAlignment::Left, "w10000",
         4000.0, 16000.0, "line 0/0: a0 |4000 a5000 |15000"},
        {"centred near the line end", 95000.0, TabKind::CentredOnStop, ParagraphAlignment::Left,
         "w6000", 90000.0, 100000.0, "line 0/0: a0 |4000 a92000 |98000"},
        {"ends at the stop", 50000.0, TabKind::EndsAtStop, ParagraphAlignment::Left, "w10000",
         4000.0, 50000.0, "line 0/0: a0 |4000 a40000 |50000"},
        // The text does not fit before the stop: the section runs on to the end of the line.
        {"ends at the stop, overflowing", 50000.0, TabKind::EndsAtStop, ParagraphAlignment::Left,
         "w60000", 4000.0, 0.0, "line 0/0: a0 |4000 a4000 |64000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SegmentBox box(Baseline(100000.0));
        box.Current().SetTrailingItem(GlueItem::Fill(0.0, 0.0, ItemOrder::AlignmentFill));
        (void)AddToLine(box.Current(), "w4000");
        // The trailing fill adds nothing to the width, so a tab measures from the end of the text.
        EXPECT_DOUBLE_EQ(box.Current().CurrentWidth(), 4000.0);
        box.ApplyTab(TabGroup(c.stop, c.kind, c.alignment));
        EXPECT_EQ(box.Records().size(), 2u);
        // This has to be asked before more words are added. A stop that starts its section
        // finishes the box at once, while the centred and end kinds leave it open.
        EXPECT_EQ(box.IsFinished(), c.kind == TabKind::StartsAtStop);
        const WordFit fit = AddToLine(box.Current(), c.after);
        EXPECT_TRUE(fit.taken);
        // The bounds are read after the words have gone in because a word can move them: 60000
        // does not fit between 4000 and 50000, and the section's end becomes 0.
        EXPECT_DOUBLE_EQ(box.Current().Start(), c.start);
        EXPECT_DOUBLE_EQ(box.Current().End(), c.end);
        EXPECT_EQ(LayOut(box), c.expected);
    }
}

} // namespace
