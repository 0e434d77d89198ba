/*
 * Checks how colours and tints are worked out from a style's attributes and the current palette. A
 * style stores palette ids, and the resolve helpers turn them into colours and opacities through
 * the scheme selected at the time of the call, so the palette must be current before they run. A
 * colour pair stands in for a main colour or main tint that the style lacks. Further tests copy
 * and move the attributes by number, read them through a resolver that follows a text position,
 * and write a resolved colour out and back.
 */
#include "Style/StyleColours.h"
#include "Collections/MemoryStreamBuf.h"
#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "Style/ColourPair.h"
#include "Style/ResolvedColour.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeResolver.h"
#include "StyleTesting.h"
#include "StyleTesting/StyleRuns.h"

#include <gtest/gtest.h>

namespace {

using namespace style_attr;

const UT_Colour kRed(255, 0, 0, 255);
const UT_Colour kBlue(0, 0, 255, 255);
const UT_Colour kGreen(0, 255, 0, 255);
const UT_Colour kGrey(128, 128, 128, 255);

// A palette of two entries in two schemes, current while the test runs.
class StyleColoursTest : public style_testing::StyleFixture {
protected:
    // SetValue writes into the scheme selected at that moment, so the order of these calls decides
    // which scheme gets which colour. Ink is red in Day and blue in Night; paper is given a value
    // in Day only.
    void SetUp() override {
        StyleFixture::SetUp();
        ASSERT_TRUE(palette_.AddScheme("Day").IsOk());
        ASSERT_TRUE(palette_.AddColour("Ink", Palette::NoCell, Palette::NoCell, ink_).IsOk());
        ASSERT_TRUE(palette_.AddColour("Paper", Palette::NoCell, Palette::NoCell, paper_).IsOk());
        // The second number is a transparency in percent: 20 resolves to an opacity of 1 - 20/100
        // = 0.8.
        ASSERT_TRUE(palette_.SetValue(ink_, PaletteColour(kRed, 20.0f)).IsOk());
        ASSERT_TRUE(palette_.SetValue(paper_, PaletteColour(kGreen, 0.0f)).IsOk());
        ASSERT_TRUE(palette_.AddScheme("Night").IsOk());
        ASSERT_TRUE(palette_.SelectScheme("Night").IsOk());
        ASSERT_TRUE(palette_.SetValue(ink_, PaletteColour(kBlue, 50.0f)).IsOk());
        // Tests start in Day; one that wants the Night colours selects that scheme itself.
        ASSERT_TRUE(palette_.SelectScheme("Day").IsOk());
        SetCurrentPalette(&palette_);
    }
    void TearDown() override {
        // The palette is a member of the fixture, so it must stop being current before it is
        // destroyed, or the current palette would point to an object that is gone.
        SetCurrentPalette(nullptr);
        StyleFixture::TearDown();
    }
    PaletteColourRef Ref(int32_t first, int32_t second, int32_t mode) const {
        PaletteColourRef reference;
        reference.firstId = first;
        reference.secondId = second;
        reference.blendMode = mode;
        return reference;
    }
    // A colour pair of grey and blue, blended by mode 2, with factors 0.5 and 0.25.
    static ColourPair Pair() {
        ColourPair pair;
        pair.colours.first = kGrey;
        pair.colours.second = kBlue;
        pair.colours.blendMode = 2;
        pair.factors.first = 0.5f;
        pair.factors.second = 0.25f;
        // This kind differs from the blend mode 2 above, so the resolved kind of 2 is seen to come
        // from the blend mode and not from here.
        pair.factors.kind = 1;
        return pair;
    }

    Palette palette_{8, 10};
    // Both ids are written by AddColour in SetUp.
    int32_t ink_ = 0;
    int32_t paper_ = 0;
};

TEST_F(StyleColoursTest, TheMainColourComesThroughTheCurrentSchemeOfThePalette) {
    Style style("S", nullptr, "");
    style.SetPaletteColour(MainColour, Ref(ink_, paper_, 1));
    ResolvedColour colour;
    ASSERT_TRUE(ResolveStylePaletteColour(style, colour));
    EXPECT_EQ(colour.Colours().first, kRed);
    EXPECT_EQ(colour.Colours().second, kGreen);
    EXPECT_FLOAT_EQ(colour.Opacities().first, 0.8f);
    EXPECT_FLOAT_EQ(colour.Opacities().second, 1.0f);
    EXPECT_EQ(colour.Colours().blendMode, 1);
    // The kind of the opacities follows the blend mode of the reference.
    EXPECT_EQ(colour.Opacities().kind, 1);

    // Switching the scheme recolours it.
    ASSERT_TRUE(palette_.SelectScheme("Night").IsOk());
    // The style has not changed. It holds the ids, and a second call looks them up in the scheme
    // now selected.
    ASSERT_TRUE(ResolveStylePaletteColour(style, colour));
    EXPECT_EQ(colour.Colours().first, kBlue);
    EXPECT_FLOAT_EQ(colour.Opacities().first, 0.5f);

    // An id no entry has gives the default value.
    style.SetPaletteColour(MainColour, Ref(PaletteColourRef::NoColour, ink_, 0));
    // A reference without a colour still counts as resolved: the call succeeds.
    ASSERT_TRUE(ResolveStylePaletteColour(style, colour));
    EXPECT_EQ(colour.Colours().first, DefaultPaletteColour().colour);
}

TEST_F(StyleColoursTest, PaletteColoursSwitchedOffOrMissingPalette) {
    const ResolvedColour untouched;
    Style off("S", nullptr, "");
    off.SetPaletteColour(MainColour, Ref(ink_, ink_, 0));
    off.SetColourPair(FallbackColour, Pair());
    off.SetShort(PaletteColoursOn, 0);
    ResolvedColour colour;
    // Switched off, the main colour is not produced, not even from the colour pair.
    EXPECT_FALSE(ResolveStylePaletteColour(off, colour));
    // Comparing the stored bytes with those of a new object shows that a failed call wrote
    // nothing, without naming the parts one by one.
    EXPECT_EQ(StoredBytes(colour), StoredBytes(const_cast<ResolvedColour&>(untouched)));

    // Without palette colour the pair gives the colours and leaves the opacities alone.
    EXPECT_TRUE(off.RemoveAttribute(MainColour));
    // The switch is still off here. It holds back the palette colour, but once that attribute is
    // removed the pair may answer.
    ASSERT_TRUE(ResolveStylePaletteColour(off, colour));
    EXPECT_EQ(colour.Colours().first, kGrey);
    EXPECT_EQ(colour.Colours().second, kBlue);
    EXPECT_EQ(colour.Colours().blendMode, 2);
    EXPECT_EQ(colour.Opacities().kind, 2);
    // The pair's factor of 0.5 is not taken as an opacity; it serves as a tint, read by
    // ResolveStyleTint.
    EXPECT_EQ(colour.Opacities().first, 1.0f);

    // The second colour obeys the switch, the third does not; without a palette neither comes.
    off.SetPaletteColour(SecondColour, Ref(ink_, paper_, 0));
    off.SetPaletteColour(ThirdColour, Ref(paper_, ink_, 0));
    ResolvedColour second;
    EXPECT_FALSE(ResolveStyleSecondPaletteColour(off, second));
    ResolvedColour third;
    ASSERT_TRUE(ResolveStyleThirdPaletteColour(off, third));
    // The third colour names paper first, hence green, although the switch is off.
    EXPECT_EQ(third.Colours().first, kGreen);
    SetCurrentPalette(nullptr);
    // With the switch on again, the missing palette is the only reason left for the second colour
    // to fail.
    off.SetShort(PaletteColoursOn, 1);
    ResolvedColour none;
    EXPECT_FALSE(ResolveStyleSecondPaletteColour(off, none));
    EXPECT_FALSE(ResolveStyleThirdPaletteColour(off, none));
    EXPECT_EQ(StoredBytes(none), StoredBytes(const_cast<ResolvedColour&>(untouched)));
}

TEST_F(StyleColoursTest, Tints) {
    Style style("S", nullptr, "");
    ScaleFactor factor;
    EXPECT_FALSE(ResolveStyleTint(style, factor));
    style.SetColourPair(FallbackColour, Pair());
    // Without a main tint the first factor of the pair is the answer; once a main tint is set
    // below, it wins over the pair.
    ASSERT_TRUE(ResolveStyleTint(style, factor));
    EXPECT_EQ(factor.first, 0.5f);
    ScaleFactor tint;
    tint.first = 0.75f;
    style.SetColour(MainTint, tint);
    ASSERT_TRUE(ResolveStyleTint(style, factor));
    EXPECT_EQ(factor.first, 0.75f);

    // The pair is still in the style, but it does not stand in for the second tint.
    EXPECT_FALSE(GetStyleSecondTint(style, factor));
    tint.first = 0.3f;
    style.SetColour(ThirdTint, tint);
    ASSERT_TRUE(GetStyleThirdTint(style, factor));
    EXPECT_EQ(factor.first, 0.3f);
}

TEST_F(StyleColoursTest, CopyingAndMovingColourAttributesByTheirNumberInTheGroup) {
    Style style("S", nullptr, "");
    style.SetPaletteColour(MainColour, Ref(ink_, paper_, 3));
    // The colour attributes can be named by their number in the group or by the full id, which is
    // 768 more: 2 and 770 are the main colour, 4 and 772 the second.
    EXPECT_TRUE(MoveStylePaletteColour(style, 2, 4));
    EXPECT_FALSE(HasStylePaletteColour(style, 770));
    PaletteColourRef moved;
    ASSERT_TRUE(style.GetPaletteColour(SecondColour, moved));
    EXPECT_EQ(moved.firstId, ink_);
    EXPECT_EQ(moved.blendMode, 3);
    // The first move emptied number 2, so there is nothing left to move and the call reports it.
    EXPECT_FALSE(MoveStylePaletteColour(style, 2, 5));
    EXPECT_TRUE(CopyStylePaletteColour(style, 772, 5));
    EXPECT_TRUE(HasStylePaletteColour(style, 4));
    EXPECT_TRUE(HasStylePaletteColour(style, 5));
    // A move onto itself keeps the colour.
    EXPECT_TRUE(MoveStylePaletteColour(style, 4, 772));
    EXPECT_TRUE(HasStylePaletteColour(style, 4));

    ScaleFactor tint;
    tint.first = 0.6f;
    style.SetColour(MainTint, tint);
    EXPECT_TRUE(MoveStyleTint(style, 3, 6));
    EXPECT_FALSE(HasStyleTint(style, 3));
    // 774 is 768 + 6, the target of the move above.
    EXPECT_TRUE(HasStyleTint(style, 774));
    EXPECT_TRUE(CopyStyleTint(style, 6, 7));
    EXPECT_TRUE(HasStyleTint(style, 7));
    // Number 3 was emptied by the move, so the copy has no source and fails.
    EXPECT_FALSE(CopyStyleTint(style, 3, 7));
}

TEST_F(StyleColoursTest, TheHelpersReadTheStylesInForceThroughAResolver) {
    // Declared before the text and the resolver, the table is destroyed after them, so neither is
    // left with a table that is gone.
    StyleTable table;
    table.Styles()
        .Insert(std::make_unique<Style>("Body", &table, ""))
        ->SetPaletteColour(MainColour, Ref(ink_, ink_, 0));
    table.Styles()
        .Insert(std::make_unique<Style>("Accent", &table, ""))
        ->SetPaletteColour(MainColour, Ref(paper_, paper_, 0));
    Text text(style_runs_testing::Letters(10));
    style_runs_testing::AddRuns(text, "CBody@0 RAccent@4-6");
    // The table has to be set before the resolver is made, because a resolver takes it from the
    // runs when it attaches.
    style_runs_testing::RunsOf(text).SetTable(&table);
    TextPosition at = text.PositionAt(0);
    // The resolver follows this very position, so the at.Next() in the loop is what moves it
    // along.
    StyleAttributeResolver resolver(at);
    std::string seen;
    for (int i = 0; i < 10; ++i, at.Next()) {
        ResolvedColour colour;
        ASSERT_TRUE(ResolveStylePaletteColour(resolver, colour));
        // Body names ink, red in Day, and Accent names paper, so a letter g stands for any colour
        // but red.
        seen += colour.Colours().first == kRed ? 'r' : 'g';
    }
    // The run covers 4 to 6, its last character included.
    EXPECT_EQ(seen, "rrrrgggrrr");
}

TEST_F(StyleColoursTest, AResolvedColourIsStoredAsItsTwoParts) {
    ResolvedColour colour;
    colour.SetFirstColour(PaletteColour(kRed, 40.0f));
    colour.SetSecondColour(PaletteColour(kBlue, 10.0f));
    // One call sets both the blend mode of the colours and the kind of the opacities, and both are
    // read back as 2.
    colour.SetBlendMode(2);
    ResolvedColour read;
    ReadBack(StoredBytes(colour), read);
    EXPECT_EQ(read.Colours().first, kRed);
    EXPECT_EQ(read.Colours().second, kBlue);
    EXPECT_EQ(read.Colours().blendMode, 2);
    EXPECT_FLOAT_EQ(read.Opacities().first, 0.6f);
    EXPECT_FLOAT_EQ(read.Opacities().second, 0.9f);
    EXPECT_EQ(read.Opacities().kind, 2);
}

} // namespace
