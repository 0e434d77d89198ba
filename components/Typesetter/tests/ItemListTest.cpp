/*
 * Checks the arithmetic that brings lists of words and glue to a target width. AppendItems builds
 * the lists from a short notation: w10 is a word 10 wide, w10x5 a word of five such letters,
 * g3/4/8 glue by minimum, natural width and maximum, f2 fixed glue and F4 a fill. The badness
 * methods work out the ratio by which glue has to give and leave it on the items, where WidthAt
 * turns it into a width. Badness is 100 times the cube of that ratio, capped at 10000. As ratios
 * stay on the items, a later call has to replace those of an earlier one.
 */
#include "Typesetter/ItemList.h"
#include "Typesetter/WordItem.h"

#include "TypesetTesting.h"

#include <gtest/gtest.h>

namespace {

using typeset_testing::AppendItems;
using typeset_testing::Item;

// The order ranks how readily an item gives: 0 for fixed glue, 2 for finite glue. It follows the
// bounds, so raising the maximum from 5 to 7 moves the same item from 0 to 2 and gives it 7 - 5 =
// 2 of stretch.
TEST(ItemListTest, GlueKindsAndWidthBounds) {
    auto fixed = GlueItem::Fixed(5.0);
    EXPECT_EQ(fixed->Order(), 0);
    EXPECT_EQ(fixed->Stretchability(Direction::Stretch), 0.0);
    fixed->SetMaximum(7.0); // as kerning widens it
    EXPECT_EQ(fixed->Order(), 2);
    EXPECT_EQ(fixed->Stretchability(Direction::Stretch), 2.0);

    // A fill has a shrink side too: with a minimum of 0 and a natural width of 1 it can give up 1.
    auto fill = GlueItem::Fill(0.0, 1.0, ItemOrder::AlignmentFill);
    EXPECT_EQ(fill->Stretchability(Direction::Stretch), kFillStretch);
    EXPECT_EQ(fill->Stretchability(Direction::Shrink), 1.0);
    EXPECT_TRUE(fill->IsGlue());
    EXPECT_TRUE(fill->IsDiscardable());

    struct Case {
        double asked;
        // Beyond the tolerance the width snaps to the bound itself, not to the edge of the
        // tolerance: 2.0 becomes 3.0, not 2.9.
        double set;
    };
    // Finite glue 3/4/8 is kept within its bounds (0.1 either side is allowed).
    const Case cases[] = {{2.0, 3.0}, {2.95, 2.95}, {5.0, 5.0}, {8.05, 8.05}, {9.0, 8.0}};
    // One glue serves all the rows, so a width set earlier must not influence the next one.
    auto glue = GlueItem::Stretchable(3.0, 4.0, 8.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        glue->SetWidth(c.asked);
        EXPECT_DOUBLE_EQ(glue->Current(), c.set);
    }
    fill->SetWidth(1e6); // fills have no maximum
    EXPECT_EQ(fill->Current(), 1e6);
}

TEST(ItemListTest, GlueDeviationInPerMille) {
    struct Case {
        const char* name;
        double minimum, natural, maximum;
        ItemOrder order;
        double width;
        int32_t deviation;
    };
    // Shrinking is measured against the natural width: (4 - 3) / 4 gives 250, where the shrink
    // room of 2 would give 500. A stretched fill reports 100 however far 50 lies from 4, and the
    // rows with a zero natural width or zero stretch room expect 0, so neither may end in a
    // division by zero.
    const Case cases[] = {
        {"at its natural width", 2.0, 4.0, 8.0, ItemOrder::Finite, 4.0, 0},
        {"shrunk by a quarter", 2.0, 4.0, 8.0, ItemOrder::Finite, 3.0, 250},
        {"stretched half way", 2.0, 4.0, 8.0, ItemOrder::Finite, 6.0, 500},
        {"a fill stretched", 0.0, 4.0, 0.0, ItemOrder::AlignmentFill, 50.0, 100},
        {"no natural width", 0.0, 0.0, 8.0, ItemOrder::Finite, 0.0, 0},
        {"no room to stretch", 4.0, 4.0, 4.0, ItemOrder::Finite, 4.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlueItem glue(c.minimum, c.natural, c.maximum, c.order);
        glue.SetWidth(c.width);
        EXPECT_EQ(glue.DeviationPerMille(), c.deviation);
    }
}

TEST(ItemListTest, SumsAndOrderLists) {
    ItemList list;
    // An empty list already has the order of finite glue and counts as all glue, so callers cannot
    // take AllGlue as proof that there is an item.
    EXPECT_EQ(list.ListOrder(), 2);
    EXPECT_TRUE(list.AllGlue());
    AppendItems(list, "f2 w10 g3/4/8 w20");
    EXPECT_DOUBLE_EQ(list.ListMinimum(), 35.0);
    EXPECT_DOUBLE_EQ(list.ListNatural(), 36.0);
    EXPECT_DOUBLE_EQ(list.ListMaximum(), 40.0);
    // Fixed glue has order 0, words 1 and finite glue 2, so raising the threshold drops first the
    // f2 and then both words.
    EXPECT_EQ(list.ItemsOfOrderAtLeast(0).size(), 4u);
    EXPECT_EQ(list.ItemsOfOrderAtLeast(1).size(), 3u);
    EXPECT_EQ(list.ItemsOfOrderAtLeast(2).size(), 1u);
    EXPECT_FALSE(list.AllGlue());

    // A fill stops the maximum from growing and raises the order.
    AppendItems(list, "F4 g1/2/30");
    EXPECT_EQ(list.ListOrder(), 4);
    EXPECT_DOUBLE_EQ(list.ListMaximum(), 40.0);
    EXPECT_EQ(list.ItemsOfOrderAtLeast(3).size(), 1u);

    // Both the finite glue and the fill behind the last word come off. The order falls back from 4
    // to 2, so it has to be worked out again when items leave.
    ItemChain trailing = list.PopTrailingDiscardable();
    EXPECT_EQ(trailing.size(), 2u);
    EXPECT_EQ(list.LastNonGlue(), list.LastItem());
    EXPECT_EQ(list.ListOrder(), 2);
    // The tail takes everything from index 1 on, leaving only the f2. Prepending it puts the
    // former tail in front, so the sum is 36 again but the list now begins with the w10.
    ItemChain tail = list.DetachFrom(1);
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_DOUBLE_EQ(list.ListNatural(), 2.0);
    list.PrependChain(std::move(tail));
    EXPECT_DOUBLE_EQ(list.ListNatural(), 36.0);
    EXPECT_EQ(list.Items()[0]->Natural(), 10.0);
}

// A word line "w10 g4/5/15 w10" (natural 25) on targets, without a fill after it.
TEST(ItemListTest, StretchBadnessOfOneOrder) {
    struct Case {
        const char* name;
        double target;
        float badness;
        float ratio;
    };
    // The glue can stretch by 15 - 5 = 10. For target 30 it needs 5, ratio 0.5, and 100 × 0.5³ =
    // 12.5; for 45 it needs 20, ratio 2 and badness 800. At 200 the badness is capped but the
    // ratio of 17.5 is still stored.
    const Case cases[] = {
        {"meets the target within 0.1", 25.05, 0.0F, 0.0F},
        {"the glue covers it exactly", 35.0, 100.0F, 1.0F},
        {"half the glue", 30.0, 12.5F, 0.5F},
        {"would have to shrink", 24.8, 10000.0F, 0.0F},
        // Past the glue the words stretch too: no word stretches, so the glue is forced.
        {"more than the glue can give", 45.0, 800.0F, 2.0F},
        {"beyond any reason", 200.0, 10000.0F, 17.5F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemList list;
        // The glue at the end is left out of the sum, which makes the natural width 25 rather than
        // 30.
        AppendItems(list, "w10 g4/5/15 w10 g4/5/15");
        EXPECT_FLOAT_EQ(list.StretchBadness(nullptr, c.target), c.badness);
        EXPECT_FLOAT_EQ(list.Items()[1]->Ratio(Direction::Stretch), c.ratio);
        EXPECT_FLOAT_EQ(list.Items()[3]->Ratio(Direction::Stretch), 0.0F); // set aside
    }
}

TEST(ItemListTest, AFillTakesTheStretchAndClearsOlderRatios) {
    ItemList list;
    AppendItems(list, "w10 g4/5/15 w10");
    // This leaves a ratio of 0.5 on the word glue, which would make it 10 wide if the next call
    // did not clear it.
    EXPECT_FLOAT_EQ(list.StretchBadness(nullptr, 30.0), 12.5F);
    auto fill = GlueItem::Fill(0.0, 0.0, ItemOrder::AlignmentFill);
    // The fill takes 1025 - 25 = 1000 out of its stretch of 1e9, a ratio so small that the badness
    // is exactly 0.
    EXPECT_EQ(list.StretchBadness(fill.get(), 1025.0), 0.0F);
    EXPECT_FLOAT_EQ(fill->Ratio(Direction::Stretch), 1000.0F / 1e9F);
    // The word glue keeps its natural width: the fill took everything.
    EXPECT_EQ(list.Items()[1]->WidthAt(Direction::Stretch), 5.0);

    // Without a word there is nothing to set, so the badness is the maximum even when a fill could
    // take up the whole width. An empty list answers the same.
    ItemList glueOnly;
    AppendItems(glueOnly, "f3 g1/2/3");
    EXPECT_EQ(glueOnly.StretchBadness(fill.get(), 100.0), 10000.0F);
    EXPECT_EQ(ItemList().StretchBadness(nullptr, 100.0), 10000.0F);
}

TEST(ItemListTest, ShrinkBadnessAndThePreferenceForShrinking) {
    ItemList list;
    AppendItems(list, "w20 g2/4/8 w20 g2/4/8");
    auto word = Item("w10");
    // With the word: 20+4+20+4+10 = 58 on 56: the two glues shrink 2 of their 4.
    EXPECT_FLOAT_EQ(list.ShrinkBadness(word.get(), nullptr, 56.0), 12.5F);
    EXPECT_FLOAT_EQ(list.Items()[1]->Ratio(Direction::Shrink), 0.5F);
    // Here 58 has to lose 5, but the two glues can give only 4.
    EXPECT_EQ(list.ShrinkBadness(word.get(), nullptr, 53.0), 10000.0F);
    // Without it: 44 stretched to 56 is much worse, so shrinking is preferred.
    EXPECT_TRUE(list.PrefersShrink(word.get(), nullptr, 56.0));
    // The word does not fit even shrunk: stretching the line without it is preferred.
    EXPECT_FALSE(list.PrefersShrink(word.get(), nullptr, 53.0));
    // A line that already meets its target stays as it is.
    EXPECT_FALSE(list.PrefersShrink(word.get(), nullptr, 44.0));
    // The candidate word is only measured with the line; the list must not hold it afterwards.
    EXPECT_EQ(list.Count(), 4u);
}

TEST(ItemListTest, LevelBadnessClampsTheRatio) {
    struct Case {
        double stretch;
        double remaining;
        float badness;
    };
    // Glue with a stretch of 0.01 counts as unable to stretch and yields 0, though 1 / 0.01 would
    // be a ratio of 100 and reach the cap.
    const Case cases[] = {
        {1e-2, 1.0, 0.0F},         // at most the tolerance: nothing to stretch
        {kFillStretch, 5.0, 0.0F}, // a fill's tiny ratio clamps to 0
        {10.0, 100.0, 10000.0F},   // ratio 10 is 100000, clamped
        {10.0, 10.0, 100.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stretch);
        ItemList list;
        list.Append(GlueItem::Stretchable(0.0, 0.0, c.stretch));
        double remaining = c.remaining;
        EXPECT_FLOAT_EQ(list.LevelBadness(Direction::Stretch, 2, remaining, Force::Yes), c.badness);
    }
}

TEST(ItemListTest, WordsPassTheirRatioToTheirLetterSpacing) {
    auto word = std::make_unique<WordItem>();
    AppendItems(*word, "w5 g0/1/3 w5 g0/1/3");
    // Trimming removes the letter space after the last letter. What remains is 5 + 1 + 5 = 11, at
    // most 13; untrimmed it would be 12 and 16.
    word->Trim();
    EXPECT_EQ(word->Order(), 1);
    EXPECT_DOUBLE_EQ(word->Natural(), 11.0);
    EXPECT_DOUBLE_EQ(word->Maximum(), 13.0);
    // Half of the word's 2 of stretch makes it 12 wide. The inner glue must receive the same
    // ratio, 1 + 0.5 × 2 = 2, or the letters would not fill the word.
    word->SetRatio(Direction::Stretch, 0.5F);
    EXPECT_DOUBLE_EQ(word->WidthAt(Direction::Stretch), 12.0);
    EXPECT_DOUBLE_EQ(word->Items()[1]->WidthAt(Direction::Stretch), 2.0);
}

TEST(ItemListTest, CuttingAWordKeepsWhatEndsBeforeTheWidthAndAlwaysOneLetter) {
    struct Case {
        const char* word;
        double width;
        size_t kept;
        bool cut;
    };
    // At 30.05 the limit is 29.95, and the third letter ends at 30, so two stay. A single letter
    // that is too wide is kept whole yet marked as cut: the mark says that the word did not fit,
    // not that letters were removed.
    const Case cases[] = {
        {"w10x5", 35.0, 3, true},   {"w10x5", 30.05, 2, true}, // the third letter reaches 30 - 0.1
        {"w10x5", 100.0, 5, false}, {"w10x5", 4.0, 1, true},
        {"w10", 4.0, 1, true},      {"w10", 0.0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " at " + std::to_string(c.width));
        auto item = Item(c.word);
        // The cast is unchecked, so the rows may only use the w notation, which yields a WordItem.
        auto& word = static_cast<WordItem&>(*item);
        word.CutAtWidth(c.width);
        EXPECT_EQ(word.Count(), c.kept);
        EXPECT_EQ(word.IsCut(), c.cut);
        EXPECT_DOUBLE_EQ(word.Natural(), 10.0 * static_cast<double>(c.kept));
    }
}

} // namespace
