/*
 * Checks the page that edits a style's own colour, and the colour dialog with its Help button. A
 * test loads a style into the page, may create its window and move controls, then stores into a
 * second style and reads the attributes there. Colours come from the current palette, a global
 * pointer that the fixture sets to its own palette and clears again. The slider runs against the
 * tint: its position is 100 times one minus the factor, so 0 is full colour.
 */
#include "Graphic/Palette.h"
#include "Style/ColourPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"
#include "ui/styles/UI_UserColorDialog.h"
#include "ui/styles/UI_UserColourPropertyPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

using namespace style_attr;

// A palette whose "User Palette" scheme gives colour 1 a green; another scheme is current.
class UserColourPageTest : public ::testing::Test {
protected:
    // The order matters. AddColour fills leafId, which SetValue needs, and the green goes to
    // whichever scheme is selected at that moment. Going back to "Basic" at the end means a page
    // that finds the green has looked in the user scheme by itself.
    void SetUp() override {
        RegisterStyleKinds();
        application.LoadBuiltInStrings();
        ASSERT_TRUE(palette.AddScheme("Basic").IsOk());
        ASSERT_TRUE(palette.AddColour("Leaf", 0, 0, leafId).IsOk());
        ASSERT_TRUE(palette.AddScheme(UI_UserColourPropertyPage::kSchemeName).IsOk());
        ASSERT_TRUE(palette.SelectScheme(UI_UserColourPropertyPage::kSchemeName).IsOk());
        ASSERT_TRUE(palette.SetValue(leafId, PaletteColour(green, 0.0f)).IsOk());
        ASSERT_TRUE(palette.SelectScheme("Basic").IsOk());
        SetCurrentPalette(&palette);
    }
    // The palette is a member of the fixture and is destroyed after this, so the global pointer
    // must not keep pointing at it.
    void TearDown() override { SetCurrentPalette(nullptr); }

    // Returns the tint and reports through present whether the style has one; without one the
    // returned factor means nothing.
    static ScaleFactor StoredTint(const Style& style, bool& present) {
        ScaleFactor tint;
        present = style.GetColour(MainTint, tint);
        return tint;
    }

    FakeApplication application;
    Palette palette{8, 10};
    int32_t leafId = 0;
    const UT_Colour green{0, 200, 0, 255};
};

TEST_F(UserColourPageTest, PaletteReferenceBecomesItsUserPaletteValue) {
    Style style;
    PaletteColourRef reference;
    reference.firstId = leafId;
    style.SetPaletteColour(MainColour, reference);
    UI_UserColourPropertyPage page;
    page.LoadFromStyle(&style);
    // The reference holds only an id, so the green proves that the page looked it up.
    EXPECT_EQ(page.Shown().colours.first, green);
    EXPECT_EQ(page.Shown().colours.blendMode, 0);

    Style stored;
    // The target starts with the same reference, so the store has to remove it and not merely add
    // the plain colour.
    stored.SetPaletteColour(MainColour, reference);
    page.StoreToStyle(stored);
    ColourPair pair;
    ASSERT_TRUE(stored.GetColourPair(FallbackColour, pair));
    EXPECT_EQ(pair.colours.first, green);
    // The colour now stands under FallbackColour as a value, and the reference under MainColour is
    // gone.
    EXPECT_FALSE(stored.GetPaletteColour(MainColour, reference));
    int16_t on = 0;
    EXPECT_TRUE(stored.GetShort(PaletteColoursOn, on));
    EXPECT_EQ(on, 1);
}

TEST_F(UserColourPageTest, TintShowsAsSliderAndBack) {
    Style style;
    style.SetColour(MainTint, ScaleFactor{0.3f, 1.0f, 0});
    UI_UserColourPropertyPage page;
    page.LoadFromStyle(&style);
    // (1 - 0.3) * 100 = 70, known before any slider exists.
    EXPECT_EQ(page.SliderPosition(), 70);
    page.CreateWindow();
    auto* slider = static_cast<QSlider*>(page.Control(UI_UserColourPropertyPage::kSliderId));
    EXPECT_EQ(slider->value(), 70);
    // Placing the slider while the window is built must not count as a change by the user.
    EXPECT_FALSE(page.IsChanged());

    Style stored;
    page.StoreToStyle(stored);
    bool present = false;
    ScaleFactor tint = StoredTint(stored, present);
    ASSERT_TRUE(present);
    // The way back: 1 - 70 / 100 = 0.3, with the second factor and the kind kept as loaded.
    EXPECT_FLOAT_EQ(tint.first, 0.3f);
    EXPECT_FLOAT_EQ(tint.second, 1.0f);
    EXPECT_EQ(tint.kind, 0);

    // Moved and remembered at OK, the position is stored once the window is gone too.
    slider->setValue(20);
    EXPECT_TRUE(page.IsChanged());
    // OnOK takes the position over from the slider, so the page then reports 20 and no longer the
    // loaded 70.
    page.OnOK();
    EXPECT_EQ(page.SliderPosition(), 20);
}

// The untouched slider of a style without a tint would store a factor of 0, making the colour
// white; such a style shows full colour and keeps having no tint.
TEST_F(UserColourPageTest, NoTintShowsFullColourAndStoresNone) {
    Style style;
    PaletteColourRef reference;
    reference.firstId = leafId;
    style.SetPaletteColour(MainColour, reference);
    UI_UserColourPropertyPage page;
    page.LoadFromStyle(&style);
    page.CreateWindow();
    page.OnSetActive();
    auto* slider = static_cast<QSlider*>(page.Control(UI_UserColourPropertyPage::kSliderId));
    // Position 0 stands for a factor of 1, the untinted colour.
    EXPECT_EQ(slider->value(), 0);

    Style stored;
    // A tint is already in the target, so leaving it alone is not enough: the store must take it
    // out.
    stored.SetColour(MainTint, ScaleFactor{0.0f, 1.0f, 0});
    page.StoreToStyle(stored);
    bool present = true;
    (void)StoredTint(stored, present);
    EXPECT_FALSE(present);

    // Moving the slider gives the page a tint to store: 1 - 25 / 100 = 0.75.
    slider->setValue(25);
    page.StoreToStyle(stored);
    const ScaleFactor tint = StoredTint(stored, present);
    ASSERT_TRUE(present);
    EXPECT_FLOAT_EQ(tint.first, 0.75f);
}

TEST_F(UserColourPageTest, GridClicksAndTheColourDialogSetTheColour) {
    UI_UserColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    // The page shows its own copy's "User Palette"; the book's palette keeps its scheme.
    std::string scheme;
    ASSERT_TRUE(palette.CurrentSchemeName(scheme).IsOk());
    EXPECT_EQ(scheme, "Basic");
    EXPECT_EQ(page.Grid().CellValue(0, 0), leafId);
    EXPECT_TRUE(page.Grid().Swatch(5, 5)->IsSelected());

    int32_t value = leafId;
    // A click on a cell with a palette id takes that colour's value from the user scheme.
    page.SwatchClicked(0, value, 0, 0);
    EXPECT_EQ(page.Shown().colours.first, green);
    int32_t self = page.Swatch().Value();
    // Green 200 is 0xC8 and sits in the second lowest byte; red, in the lowest, and blue, above
    // green, are 0.
    EXPECT_EQ(page.SwatchColour(UI_UserColourPropertyPage::kSwatchId, self), 0x0000C800u);
    int32_t empty = kNoSwatchValue;
    page.SwatchClicked(0, empty, 1, 1);
    // A cell without a colour sets opaque black instead of keeping the green.
    EXPECT_EQ(page.Shown().colours.first, UT_Colour(0, 0, 0, 255));

    // Cancelled: nothing changes; chosen: the colour is taken opaque and the swatch stands for
    // no palette colour.
    page.Swatch().SetValue(leafId);
    UT_Colour offered;
    page.runColourDialog = [&](const UT_Colour& initial, QWidget*) -> std::optional<UT_Colour> {
        // Returning no colour is how the replaced dialog reports a cancel; the swatch must then
        // keep the leafId set just before.
        offered = initial;
        return std::nullopt;
    };
    static_cast<QPushButton*>(page.Control(UI_UserColourPropertyPage::kColourButtonId))->click();
    EXPECT_EQ(page.Swatch().Value(), leafId);
    page.runColourDialog = [](const UT_Colour&, QWidget*) -> std::optional<UT_Colour> {
        // Alpha 0 on purpose: the page must raise it to 255, as the check below expects.
        return UT_Colour(1, 2, 3, 0);
    };
    page.ChooseColour();
    EXPECT_EQ(page.Shown().colours.first, UT_Colour(1, 2, 3, 255));
    EXPECT_EQ(page.Swatch().Value(), kNoSwatchValue);

    // Indexes dropped on the swatch only change what it drags.
    EXPECT_EQ(page.IndexDroppedMove(UI_UserColourPropertyPage::kSwatchId, 0, 0, 0, leafId), 1);
    EXPECT_EQ(page.Swatch().Value(), leafId);
    // The swatch took the dropped id, yet the colour chosen in the dialog stays.
    EXPECT_EQ(page.Shown().colours.first, UT_Colour(1, 2, 3, 255));
    // The copy returns 0, where the move onto the swatch returned 1.
    EXPECT_EQ(page.IndexDroppedCopy(0, 0, 0, 0, leafId), 0);
}

} // namespace

namespace {

TEST(UserColorDialogTest, StartsOnTheColourAndHelpsWithItsContext) {
    FakeApplication application;
    UI_UserColorDialog dialog(UT_Colour(10, 20, 30, 255));
    EXPECT_EQ(dialog.currentColor(), QColor(10, 20, 30));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // Asserted, because the next line clicks through this pointer.
    ASSERT_NE(buttons->button(QDialogButtonBox::Help), nullptr);
    buttons->button(QDialogButtonBox::Help)->click();
    ASSERT_EQ(application.helpRequests.size(), 1u);
    // The click must reach the application as one request that carries the dialog's own context.
    EXPECT_EQ(application.helpRequests[0].context, UI_UserColorDialog::kHelpContext);
}

} // namespace
