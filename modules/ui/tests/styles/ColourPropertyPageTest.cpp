/*
 * Drives the colour pages of a style from load to store, with no person at the screen. Each test
 * gives a style, or none, to LoadFromStyle, then changes a field, fills a control and calls its
 * handler by hand, or sends a mouse press. It then looks at the page's fields or at what
 * StoreToStyle writes into another style. The page reads and even extends the palette set by
 * SetCurrentPalette, so the fixture sets that shared pointer before a page exists and clears it
 * afterwards. In these tests CreateWindow comes after the first load, and controls are fetched
 * only once the window exists.
 */
#include "Graphic/Palette.h"
#include "Style/ColourPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"
#include "dwu/ClipboardFormats.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "widgets/WU_ClipboardData.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace style_attr;

// Delivers the press straight to the widget. sendEvent returns only after the event is handled, so
// a caller can test the result on its next line, and the event may live on the stack.
void PressOn(QWidget* widget) {
    const QPointF point(3, 3);
    QMouseEvent event(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Keeps the order of the box, so a comparison with an expected list tests the order of the entries
// as well as their texts. An empty box gives an empty list.
QStringList ComboTexts(const QComboBox* combo) {
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// A palette of 8 x 10 with black at (0, 0) and red at (0, 1).
class ColourPropertyPageTest : public ::testing::Test {
protected:
    // The palette must hold its scheme and colours before it becomes current, because the pages
    // read the current palette when they load. AddColour writes each new id into blackId and
    // redId, which the tests use in place of fixed numbers.
    void SetUp() override {
        RegisterStyleKinds();
        application.LoadBuiltInStrings();
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        ASSERT_TRUE(palette.AddScheme("Basic").IsOk());
        const PaletteColour black(UT_Colour(0, 0, 0, 255), 0.0f);
        const PaletteColour red(UT_Colour(255, 0, 0, 255), 0.0f);
        ASSERT_TRUE(palette.AddColour("Black", 0, 0, blackId, &black).IsOk());
        ASSERT_TRUE(palette.AddColour("Red", 0, 1, redId, &red).IsOk());
        SetCurrentPalette(&palette);
        // Drags from the grid are not run in tests.
        saved = UI_ColourSwatch::DragStarter();
        // The starter is shared by all swatches, so it is swapped here and put back in TearDown.
        // The replacement owns the data it is given and frees it on return.
        UI_ColourSwatch::DragStarter() = [](UI_ColourSwatch&, std::unique_ptr<QMimeData>) {};
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while the palette it
    // points to still exists.
    void TearDown() override {
        SetCurrentPalette(nullptr);
        UI_ColourSwatch::DragStarter() = saved;
    }

    // Declared first, so it is built before the palette and destroyed after it.
    FakeApplication application;
    Palette palette{8, 10};
    int32_t blackId = 0;
    int32_t redId = 0;
    std::function<void(UI_ColourSwatch&, std::unique_ptr<QMimeData>)> saved;
};

// The style holds plain colour values and no palette reference. Loading looks each value up in the
// current palette: red is found and its id used, while blue is not and gets a new entry. A load
// can therefore change the palette, yet the page itself must not count as changed.
TEST_F(ColourPropertyPageTest, ColourGivenOnlyAsValuesBecomesPaletteColours) {
    Style style;
    ColourPair pair;
    pair.colours.first = UT_Colour(255, 0, 0, 255);
    pair.colours.second = UT_Colour(0, 0, 255, 255);
    // The kind in the style is one less than the index on the page: kind 1 loads as tintKindIndex
    // 2 and is stored as 1 again. Index 0 is left for no tint at all. The factors 0.5 and 0.25
    // become 50 and 25 percent.
    pair.factors = ScaleFactor{0.5f, 0.25f, 1};
    style.SetColourPair(FallbackColour, pair);

    UI_ColourPropertyPage page;
    page.LoadFromStyle(&style);
    EXPECT_EQ(page.modeIndex, 1);
    EXPECT_EQ(page.FirstSlot().Value(), redId);
    // The blue was missing: it is added with a generated name.
    const int32_t blueId = page.SecondSlot().Value();
    std::string name;
    ASSERT_TRUE(palette.ColourName(blueId, name));
    EXPECT_EQ(name, "Colour3");
    PaletteColour blue;
    ASSERT_TRUE(palette.GetValue(blueId, blue));
    EXPECT_EQ(blue.colour, UT_Colour(0, 0, 255, 255));
    // The tint of the pair shows as percentages.
    EXPECT_EQ(page.tintKindIndex, 2);
    EXPECT_EQ(page.firstPercent, 50);
    EXPECT_EQ(page.secondPercent, 25);
    EXPECT_FALSE(page.IsChanged());

    // A fresh style, so whatever is found in it was written by the page and not left over from the
    // loaded one.
    Style stored;
    page.StoreToStyle(stored);
    PaletteColourRef reference;
    ASSERT_TRUE(stored.GetPaletteColour(MainColour, reference));
    EXPECT_EQ(reference.firstId, redId);
    EXPECT_EQ(reference.secondId, blueId);
    // The stored blend mode is the mode index less one, here 1 - 1 = 0. Both colours are stored
    // even so, because this mode does not discard the second slot.
    EXPECT_EQ(reference.blendMode, 0);
    int16_t on = 0;
    EXPECT_TRUE(stored.GetShort(PaletteColoursOn, on));
    EXPECT_EQ(on, 1);
    ScaleFactor tint;
    ASSERT_TRUE(stored.GetColour(MainTint, tint));
    EXPECT_FLOAT_EQ(tint.first, 0.5f);
    EXPECT_FLOAT_EQ(tint.second, 0.25f);
    EXPECT_EQ(tint.kind, 1);
}

// The three page classes share their behaviour and differ in the attributes they use. Each must
// ignore a palette colour held under another page's attribute, and must clear its own attribute
// when it has no colour to store.
TEST_F(ColourPropertyPageTest, EachPageReadsAndWritesItsOwnAttributes) {
    struct Case {
        std::unique_ptr<UI_ColourPropertyPage> page;
        uint32_t colour;
        uint32_t tint;
    };
    Case cases[] = {{std::make_unique<UI_ColourPropertyPage>(), MainColour, MainTint},
                    {std::make_unique<UI_FillColourPropertyPage>(), SecondColour, SecondTint},
                    {std::make_unique<UI_StrokeColourPropertyPage>(), ThirdColour, ThirdTint}};
    // Taken by reference because a case owns its page through a unique_ptr and cannot be copied.
    for (auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(c.page->ColourAttribute(), c.colour);
        EXPECT_EQ(c.page->TintAttribute(), c.tint);
        // Neither the page's reference nor a colour pair: no colour; the text tint stands in.
        Style style;
        // A colour under a different attribute keeps the style from being empty. A page that read
        // the wrong attribute would find it and would not end in mode 0.
        style.SetPaletteColour(c.colour == MainColour ? SecondColour : MainColour, {});
        // Kind 0 shows as index 1 and 0.25 as 25 percent. The second and third pages have tint
        // attributes of their own, which are absent here, so they must fall back to MainTint.
        style.SetColour(MainTint, ScaleFactor{0.25f, 1.0f, 0});
        style.SetPaletteColour(c.colour, {});
        (void)style.RemoveAttribute(c.colour);
        c.page->LoadFromStyle(&style);
        EXPECT_EQ(c.page->modeIndex, 0);
        EXPECT_EQ(c.page->tintKindIndex, 1);
        EXPECT_EQ(c.page->firstPercent, 25);

        Style stored;
        // The target already holds a reference before the store. Finding none afterwards shows
        // that StoreToStyle removes the old attribute instead of just leaving it unwritten.
        stored.SetPaletteColour(c.colour, {});
        c.page->tintKindIndex = 0;
        c.page->StoreToStyle(stored);
        PaletteColourRef reference;
        EXPECT_FALSE(stored.GetPaletteColour(c.colour, reference));
        ScaleFactor tint;
        EXPECT_FALSE(stored.GetColour(c.tint, tint));
    }
}

// Covers a reference with one colour and no tint. The absent second colour must come back as
// NoColour, and the percentage box shows 100 although no tint attribute is written.
TEST_F(ColourPropertyPageTest, NoTintStoresNoTintAndSingleColourKeepsSecondSlot) {
    Style style;
    PaletteColourRef red;
    red.firstId = redId;
    red.secondId = PaletteColourRef::NoColour;
    style.SetPaletteColour(MainColour, red);
    UI_ColourPropertyPage page;
    page.LoadFromStyle(&style);
    page.CreateWindow();
    // Only what the person changes counts: showing the page is no change.
    page.OnSetActive();
    EXPECT_FALSE(page.IsChanged());
    EXPECT_EQ(page.tintKindIndex, 0);
    EXPECT_EQ(static_cast<QLineEdit*>(page.Control(UI_ColourPropertyPage::kFirstPercentId))->text(),
              "100");

    Style stored;
    page.StoreToStyle(stored);
    ScaleFactor tint;
    EXPECT_FALSE(stored.GetColour(MainTint, tint));
    PaletteColourRef reference;
    ASSERT_TRUE(stored.GetPaletteColour(MainColour, reference));
    EXPECT_EQ(reference.firstId, redId);
    EXPECT_EQ(reference.secondId, PaletteColourRef::NoColour);

    // A palette without colours stores no reference.
    ASSERT_TRUE(palette.RemoveColour(blackId).IsOk());
    ASSERT_TRUE(palette.RemoveColour(redId).IsOk());
    // The page is not loaded again after the colours are removed, and its first slot was filled
    // with red. The outcome must therefore follow the state of the palette at the time of the
    // store, not at the time of the load.
    Style empty;
    page.StoreToStyle(empty);
    EXPECT_FALSE(empty.GetPaletteColour(MainColour, reference));
}

// Setting the text of a box only fills it, so each edit is followed by a call to the handler that
// reads it. The order of the edits matters, because the second percentage counts only once a tint
// has been chosen.
TEST_F(ColourPropertyPageTest, TypedPercentagesChooseTintKinds) {
    UI_ColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    auto* first = static_cast<QLineEdit*>(page.Control(UI_ColourPropertyPage::kFirstPercentId));
    auto* second = static_cast<QLineEdit*>(page.Control(UI_ColourPropertyPage::kSecondPercentId));
    second->setText("30");
    page.SecondPercentTyped();
    // With no tint chosen, 30 in the second box does not choose one. The same handler moves the
    // index from 1 to 2 further down, after the first box has set it to 1.
    EXPECT_EQ(page.tintKindIndex, 0);
    first->setText("50");
    page.FirstPercentTyped();
    EXPECT_EQ(page.tintKindIndex, 1);
    EXPECT_EQ(page.firstPercent, 50);
    second->setText("25");
    page.SecondPercentTyped();
    EXPECT_EQ(page.tintKindIndex, 2);

    Style stored;
    page.StoreToStyle(stored);
    ScaleFactor tint;
    ASSERT_TRUE(stored.GetColour(MainTint, tint));
    EXPECT_FLOAT_EQ(tint.first, 0.5f);
    EXPECT_FLOAT_EQ(tint.second, 0.25f);
    EXPECT_EQ(tint.kind, 1);
}

// A click in the grid goes to whichever slot is active, at first the first one. The test follows
// one page through both slots, so each step depends on the mode and the active slot left by the
// step before.
TEST_F(ColourPropertyPageTest, GridClicksFillTheActiveSlotAndNames) {
    UI_ColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    auto* names = static_cast<QComboBox*>(page.Control(UI_ColourPropertyPage::kNameId));
    EXPECT_EQ(ComboTexts(names), (QStringList{"Black", "Red", "default (Black)"}));
    EXPECT_EQ(page.Grid().CellValue(0, 1), redId);
    // Red sits in the lowest byte of the colour word, so (255, 0, 0) is 0x000000FF.
    EXPECT_EQ(page.SwatchColour(0, redId), 0x000000FFu);
    // An id the palette does not know gives 0, which is black. The value is passed by reference,
    // so a variable is needed and not a literal.
    int32_t missing = 77;
    EXPECT_EQ(page.SwatchColour(0, missing), 0u);

    PressOn(page.Grid().Swatch(0, 1));
    EXPECT_EQ(page.FirstSlot().Value(), redId);
    EXPECT_EQ(page.modeIndex, 1);
    EXPECT_EQ(names->currentText(), "Red");
    // isHidden is used because the page is never shown. isVisible would be false for both slots,
    // whatever the mode.
    EXPECT_FALSE(page.FirstSlot().isHidden());
    EXPECT_TRUE(page.SecondSlot().isHidden());

    // The second slot made active, a click gives it the colour and two colours are shown.
    int32_t value = page.SecondSlot().Value();
    // Calls the owner's handler directly with the id of the second slot, as a click on that slot
    // would, so that the next press in the grid goes there.
    page.SwatchClicked(UI_ColourPropertyPage::kSecondSwatch, value, 0, 0);
    PressOn(page.Grid().Swatch(0, 0));
    EXPECT_EQ(page.SecondSlot().Value(), blackId);
    EXPECT_EQ(page.modeIndex, 2);
    EXPECT_FALSE(page.SecondSlot().isHidden());

    // Choosing "default (Black)" picks the first empty cell.
    names->setCurrentIndex(2);
    // Index 2 follows Black and Red in the name box. The second slot is still active, so it is the
    // one that loses its colour and takes kNoSwatchValue.
    page.ChooseColourName();
    EXPECT_EQ(page.SecondSlot().Value(), kNoSwatchValue);
    EXPECT_EQ(page.GridSelection(), kNoSwatchValue);
    EXPECT_EQ(names->currentText(), "default (Black)");
}

// The name box names the grid selection even while the first slot holds no colour: a colour
// mode chosen on a page without one colours with that colour. A slot holding a colour, or the
// default black chosen on purpose, keeps it.
TEST_F(ColourPropertyPageTest, AModeChosenWithoutAColourTakesTheNamedColour) {
    const struct {
        const char* name;
        // An empty optional means the style has no reference at all, while kNoSwatchValue means it
        // has one whose first colour is the default black. Only the first case may be filled in
        // with the named colour.
        std::optional<int32_t> loaded; // the first colour of the style's reference
        int chosenMode;
        int32_t stored;
    } cases[] = {
        {"no colour, one colour chosen", std::nullopt, 1, blackId},
        {"no colour, a blend chosen", std::nullopt, 3, blackId},
        {"a colour loaded", redId, 2, redId},
        {"the default black loaded", kNoSwatchValue, 2, kNoSwatchValue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Style style;
        if (c.loaded) {
            PaletteColourRef loaded;
            loaded.firstId = *c.loaded;
            style.SetPaletteColour(MainColour, loaded);
        }
        UI_ColourPropertyPage page;
        page.LoadFromStyle(&style);
        page.CreateWindow();
        // Selecting the entry and applying it are separate steps: ChooseMode takes over what the
        // box shows.
        static_cast<QComboBox*>(page.Control(UI_ColourPropertyPage::kModeId))
            ->setCurrentIndex(c.chosenMode);
        page.ChooseMode();
        Style stored;
        page.StoreToStyle(stored);
        PaletteColourRef reference;
        ASSERT_TRUE(stored.GetPaletteColour(MainColour, reference));
        EXPECT_EQ(reference.firstId, c.stored);
        // Mode 3 in the box is stored as blend mode 2, and mode 1 as 0.
        EXPECT_EQ(reference.blendMode, c.chosenMode - 1);
        EXPECT_EQ(page.FirstSlot().Value(), c.stored);
    }
}

// An entry for the default black needs an empty cell to stand for it. The loop fills the 78 cells
// that SetUp leaves free, from i = 2 at (0, 2) to i = 79 at (7, 9), so the box holds 80 names and
// not 81.
TEST_F(ColourPropertyPageTest, FullGridOffersNoDefaultBlack) {
    for (int i = 2; i < 80; ++i) {
        int32_t id = 0;
        ASSERT_TRUE(palette.AddColour("", i / 10, i % 10, id).IsOk());
    }
    UI_ColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    auto* names = static_cast<QComboBox*>(page.Control(UI_ColourPropertyPage::kNameId));
    EXPECT_EQ(names->count(), 80);
    EXPECT_FALSE(ComboTexts(names).contains("default (Black)"));
    // The first colour in palette order is the grid selection, and its name is chosen.
    std::string name;
    ASSERT_TRUE(palette.ColourName(page.GridSelection(), name));
    EXPECT_EQ(names->currentText().toStdString(), name);
}

TEST_F(ColourPropertyPageTest, SlotsTakeDroppedIndexesAndRefusePlainColours) {
    UI_ColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    QMimeData colour;
    colour.setData(UI_SwatchMimeType(SwatchDragFormat::ColourRef), UI_SwatchPayload(0xFF));
    // The second argument tells a copy (true) from a move (false). A plain colour has no palette
    // id to put in a slot, so the page refuses it.
    EXPECT_FALSE(page.FirstSlot().AcceptDrop(colour, true));

    QMimeData index;
    index.setData(UI_SwatchMimeType(SwatchDragFormat::ColourIndex), UI_SwatchPayload(redId));
    EXPECT_TRUE(page.FirstSlot().AcceptDrop(index, false));
    EXPECT_EQ(page.FirstSlot().Value(), redId);
    EXPECT_EQ(page.modeIndex, 1);
    EXPECT_TRUE(page.SecondSlot().AcceptDrop(index, true));
    // Slots count from 0, so 1 is the second slot: a drop makes the slot it lands on the active
    // one.
    EXPECT_EQ(page.ActiveSlot(), 1);
    // Grid cells take no drops on this page.
    EXPECT_FALSE(page.Grid().Swatch(3, 3)->AcceptDrop(index, true));
}

TEST_F(ColourPropertyPageTest, ChoosingASchemeRecolours) {
    ASSERT_TRUE(palette.AddScheme("Dark").IsOk());
    ASSERT_TRUE(palette.SelectScheme("Dark").IsOk());
    // SetValue writes to the selected scheme, so Dark is selected first and Basic again
    // afterwards. The id of red is the same in both schemes and only its colour differs, which is
    // why choosing Dark on the page turns 0xFF into 0x80.
    ASSERT_TRUE(palette.SetValue(redId, PaletteColour(UT_Colour(128, 0, 0, 255), 0.0f)).IsOk());
    ASSERT_TRUE(palette.SelectScheme("Basic").IsOk());
    UI_ColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    auto* schemes = static_cast<QComboBox*>(page.Control(UI_ColourPropertyPage::kSchemeId));
    EXPECT_EQ(schemes->currentText(), "Basic");
    schemes->setCurrentIndex(schemes->findText("Dark"));
    page.ChooseScheme();
    EXPECT_EQ(page.SwatchColour(0, redId), 0x00000080u);
}

TEST_F(ColourPropertyPageTest, EditedPaletteIsShownAgain) {
    Palette empty(8, 10);
    SetCurrentPalette(&empty);
    UI_ColourPropertyPage page;
    page.LoadFromStyle(nullptr);
    page.CreateWindow();
    // Without colours, no colour mode or tint can be chosen.
    EXPECT_FALSE(page.Control(UI_ColourPropertyPage::kModeId)->isEnabled());
    // EditPalette hands the current palette to this function, and the result decides what follows:
    // true makes the page fill its grid, names and controls again, false leaves them as they are.
    page.editPalette = [](Palette& edited) {
        int32_t id = 0;
        const PaletteColour green(UT_Colour(0, 255, 0, 255), 0.0f);
        return edited.AddColour("Green", 2, 2, id, &green).IsOk();
    };
    page.EditPalette();
    EXPECT_TRUE(page.Control(UI_ColourPropertyPage::kModeId)->isEnabled());
    EXPECT_NE(page.Grid().CellValue(2, 2), kNoSwatchValue);
    auto* names = static_cast<QComboBox*>(page.Control(UI_ColourPropertyPage::kNameId));
    EXPECT_EQ(ComboTexts(names), (QStringList{"Green", "default (Black)"}));
    EXPECT_EQ(names->currentText(), "Green");
    // Cancelled: nothing is shown again.
    page.editPalette = [](Palette&) { return false; };
    page.EditPalette();
    EXPECT_EQ(empty.Entries().Count(), 1u);
}

// The style inspector makes its pages once, before any book is open, and keeps them while books
// come and go: each load shows the colours of the palette current then.
TEST_F(ColourPropertyPageTest, ALoadShowsThePaletteCurrentThen) {
    // Kept outside the block so that the page and its window outlive the first palette. That
    // palette is destroyed at the end of the block, after it has stopped being current.
    std::optional<UI_ColourPropertyPage> page;
    {
        Palette earlier(8, 10);
        int32_t id = 0;
        const PaletteColour green(UT_Colour(0, 255, 0, 255), 0.0f);
        ASSERT_TRUE(earlier.AddColour("Green", 3, 3, id, &green).IsOk());
        SetCurrentPalette(&earlier);
        page.emplace();
        page->LoadFromStyle(nullptr);
        page->CreateWindow();
        SetCurrentPalette(nullptr);
    }
    const struct {
        const char* name;
        Palette* current;
        bool choices;
        QStringList names;
    } cases[] = {
        {"no book open", nullptr, false, {}},
        {"a book's palette", &palette, true, {"Black", "Red", "default (Black)"}},
    };
    // The cases run in order on the same page, from no palette to one with colours. CreateWindow
    // is not called again, so the load alone must refill and enable the controls that already
    // exist.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        SetCurrentPalette(each.current);
        page->LoadFromStyle(nullptr);
        EXPECT_EQ(page->Control(UI_ColourPropertyPage::kModeId)->isEnabled(), each.choices);
        EXPECT_EQ(page->Control(UI_ColourPropertyPage::kTintKindId)->isEnabled(), each.choices);
        auto* names = static_cast<QComboBox*>(page->Control(UI_ColourPropertyPage::kNameId));
        EXPECT_EQ(ComboTexts(names), each.names);
    }
}

} // namespace
