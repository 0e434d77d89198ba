/*
 * Tests the palette dialog by calling its commands directly and then comparing its working palette
 * with its swatch grid, which must agree after each edit. The fixture hands the dialog a small
 * palette, and the tests then select, drop, set, remove, save, load and import through the
 * dialog's own methods. The fake application stands in for the user: paths queued in it answer the
 * file choosers, and the messages shown collect in it. Most edits act on the selected colour, so a
 * selection comes before them.
 */
#include "Graphic/Palette.h"
#include "UtilityTesting/FakeApplication.h"
#include "dwu/ClipboardFormats.h"
#include "ui/styles/UI_PaletteColourDialog.h"
#include "widgets/WU_ClipboardData.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The working palette of a dialog opened on black (0, 0) and red (0, 1).
class PaletteColourDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        application.LoadBuiltInStrings();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a half-built
        // palette.
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        // Smaller than the dialog's grid on purpose of the first test, which expects the working
        // copy to have 8 rows and 10 columns instead of 4 and 4.
        Palette palette(4, 4);
        ASSERT_TRUE(palette.AddScheme("Basic").IsOk());
        const PaletteColour black(UT_Colour(0, 0, 0, 255), 0.0f);
        const PaletteColour red(UT_Colour(255, 0, 0, 255), 10.0f);
        // AddColour reports the new colour's id through its fourth argument; the tests use these
        // ids to find the colours again after they move.
        ASSERT_TRUE(palette.AddColour("Black", 0, 0, blackId, &black).IsOk());
        ASSERT_TRUE(palette.AddColour("Red", 0, 1, redId, &red).IsOk());
        dialog.SetPalette(palette);
    }

    // The data object is static and shared: each call replaces the payload of the one before, so a
    // result must be used before the next call.
    static const QMimeData& IndexData(int32_t index) {
        static QMimeData data;
        data.setData(UI_SwatchMimeType(SwatchDragFormat::ColourIndex), UI_SwatchPayload(index));
        return data;
    }
    // The cast is unchecked, so the id must belong to a line edit. The text is only placed in the
    // field; the tests then call accept() to have it taken over.
    void Type(uint32_t id, const char* text) {
        static_cast<QLineEdit*>(dialog.Control(id))->setText(text);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. For an unknown
    // id the test fails and a default colour comes back.
    PaletteColour Value(int32_t id) const {
        PaletteColour value;
        EXPECT_TRUE(dialog.WorkingPalette().GetValue(id, value));
        return value;
    }

    // Declared before the dialog, so it is built first and destroyed last.
    FakeApplication application;
    UI_PaletteColourDialog dialog;
    int32_t blackId = 0;
    int32_t redId = 0;
};

TEST_F(PaletteColourDialogTest, WorksOnAnEightByTenCopyWithTheChosenColour) {
    EXPECT_EQ(dialog.WorkingPalette().Rows(), 8);
    EXPECT_EQ(dialog.WorkingPalette().Columns(), 10);
    EXPECT_EQ(dialog.Grid().CellValue(0, 1), redId);
    EXPECT_FALSE(dialog.Control(UI_PaletteColourDialog::kNameId)->isEnabled());
    // With one scheme it cannot be deleted.
    EXPECT_FALSE(dialog.Control(UI_PaletteColourDialog::kDeleteSchemeId)->isEnabled());
    // Called directly, past the disabled button: the method itself must refuse to delete the last
    // scheme.
    dialog.DeleteScheme();
    EXPECT_EQ(dialog.WorkingPalette().Schemes().Count(), 1u);

    // Selecting fills the name, the percentage and the picker from the colour, and enables the
    // name field, which was disabled while nothing was selected.
    dialog.SelectColour(redId);
    EXPECT_EQ(dialog.Selected(), redId);
    EXPECT_EQ(dialog.colourName, "Red");
    EXPECT_FLOAT_EQ(dialog.percentage, 10.0f);
    EXPECT_EQ(dialog.Picker().currentColor(), QColor(255, 0, 0));
    EXPECT_TRUE(dialog.Control(UI_PaletteColourDialog::kNameId)->isEnabled());

    dialog.NewScheme();
    EXPECT_EQ(dialog.WorkingPalette().Schemes().Count(), 2u);
    EXPECT_TRUE(dialog.Control(UI_PaletteColourDialog::kDeleteSchemeId)->isEnabled());
    dialog.DeleteScheme();
    EXPECT_FALSE(dialog.Control(UI_PaletteColourDialog::kDeleteSchemeId)->isEnabled());
}

// The name and the percentage are stored independently: the clash costs one error message and
// leaves "Red" in place, while the tint still goes from 10 to 40 and the dialog closes as
// accepted.
TEST_F(PaletteColourDialogTest, NameClashIsShownAndTheRestStored) {
    dialog.SelectColour(redId);
    Type(UI_PaletteColourDialog::kNameId, "Black");
    Type(UI_PaletteColourDialog::kPercentId, "40");
    dialog.accept();
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_EQ(application.boxes[0].text, "Colour Name already in use.");
    EXPECT_EQ(application.boxes[0].kind, UT_MessageKind::Error);
    std::string name;
    ASSERT_TRUE(dialog.WorkingPalette().ColourName(redId, name));
    EXPECT_EQ(name, "Red");
    EXPECT_FLOAT_EQ(Value(redId).tint, 40.0f);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PaletteColourDialogTest, PercentageOutsideItsRangeKeepsTheDialogOpen) {
    dialog.SelectColour(redId);
    // One past each end of 0 to 100, then a word and no text. A refused accept() stores nothing,
    // so the same dialog serves for every text and the tint stays 10.
    for (const char* text : {"101", "-1", "ten", ""}) {
        Type(UI_PaletteColourDialog::kPercentId, text);
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << text;
        EXPECT_FLOAT_EQ(Value(redId).tint, 10.0f);
    }
}

TEST_F(PaletteColourDialogTest, CopyDropMakesAColourAndMoveDropSwaps) {
    // Copied (Ctrl) onto an empty cell: a new colour of the same value with a generated name.
    EXPECT_TRUE(dialog.Grid().Swatch(2, 3)->AcceptDrop(IndexData(redId), true));
    const int32_t copy = dialog.Grid().CellValue(2, 3);
    ASSERT_NE(copy, kNoSwatchValue);
    EXPECT_NE(copy, redId);
    EXPECT_EQ(Value(copy), Value(redId));
    std::string name;
    ASSERT_TRUE(dialog.WorkingPalette().ColourName(copy, name));
    // Black and Red are held already, and the generated name for the third colour comes out as
    // "Colour3".
    EXPECT_EQ(name, "Colour3");

    // Moved onto a filled cell: the two swap cells.
    (void)dialog.Grid().Swatch(0, 0)->AcceptDrop(IndexData(redId), false);
    EXPECT_EQ(dialog.Grid().CellValue(0, 0), redId);
    EXPECT_EQ(dialog.Grid().CellValue(0, 1), blackId);
    int32_t row = -1;
    int32_t column = -1;
    // The palette must record the move too, not just the grid: Black now reports column 1, where
    // Red was.
    ASSERT_TRUE(dialog.WorkingPalette().ColourCell(blackId, row, column));
    EXPECT_EQ(column, 1);
    // Moved onto an empty cell: the old cell empties.
    (void)dialog.Grid().Swatch(5, 5)->AcceptDrop(IndexData(blackId), false);
    // A move keeps the colour's id, so the same id turns up in the new cell.
    EXPECT_EQ(dialog.Grid().CellValue(5, 5), blackId);
    EXPECT_EQ(dialog.Grid().CellValue(0, 1), kNoSwatchValue);

    // The standard grid and "no colour" take nothing.
    EXPECT_FALSE(dialog.Grid().Swatch(3, 3)->AcceptDrop(IndexData(kNoSwatchValue), true));
}

TEST_F(PaletteColourDialogTest, DroppedOrSetColourValues) {
    QMimeData colour;
    // The colour word has red in its lowest byte and blue in its third: 0x00FF8000 is blue FF,
    // green 80, red 00, which is the UT_Colour(0x00, 0x80, 0xFF) expected below.
    colour.setData(UI_SwatchMimeType(SwatchDragFormat::ColourRef), UI_SwatchPayload(0x00FF8000u));
    EXPECT_TRUE(dialog.Grid().Swatch(1, 1)->AcceptDrop(colour, false));
    // The drop also selects the colour it made, which is how the test learns its id.
    const int32_t made = dialog.Selected();
    EXPECT_EQ(dialog.Grid().CellValue(1, 1), made);
    EXPECT_EQ(Value(made).colour, UT_Colour(0x00, 0x80, 0xFF, 255));

    dialog.Picker().setCurrentColor(QColor(1, 2, 3));
    dialog.SelectColour(redId);
    // Set again because selecting red has just loaded red's own value into the picker; without
    // this SetColour would store red unchanged.
    dialog.Picker().setCurrentColor(QColor(1, 2, 3));
    dialog.SetColour();
    EXPECT_EQ(Value(redId).colour, UT_Colour(1, 2, 3, 255));
    // Removes the colour from the palette as well as the grid, so its id no longer has a name. The
    // cell stays selected.
    dialog.RemoveColour();
    EXPECT_EQ(dialog.Grid().CellValue(0, 1), kNoSwatchValue);
    std::string gone;
    EXPECT_FALSE(dialog.WorkingPalette().ColourName(redId, gone));
    // Set colour into the now empty selected cell makes a new colour there.
    dialog.SetColour();
    EXPECT_NE(dialog.Grid().CellValue(0, 1), kNoSwatchValue);
}

// A press on the picker's current colour drags that colour out as a colour word; dropped with
// Ctrl on an empty cell of the palette grid it becomes a new colour there.
TEST_F(PaletteColourDialogTest, ThePickersColourDragsIntoTheGrid) {
    ASSERT_NE(dialog.PickerColourField(), nullptr);
    dialog.Picker().setCurrentColor(QColor(10, 120, 230));
    std::unique_ptr<QMimeData> dragged;
    // The starter is a static shared by every dialog. It is swapped for one that just keeps the
    // data, so no real drag begins, and is put back before the next ASSERT can leave the test.
    auto& starter = UI_PaletteColourDialog::PickerDragStarter();
    const auto program = starter;
    starter = [&dragged](QWidget&, std::unique_ptr<QMimeData> data) { dragged = std::move(data); };
    QWidget& field = *dialog.PickerColourField();
    const QPointF at(field.width() / 2, field.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, field.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the dragged data can be checked straight
    // away.
    QApplication::sendEvent(&field, &press);
    starter = program;
    ASSERT_NE(dragged, nullptr);
    // In the colour word 230 is E6, 120 is 78 and 10 is 0A, with blue highest and red lowest:
    // 0x00E6780A.
    EXPECT_EQ(dragged->data(UI_SwatchMimeType(SwatchDragFormat::ColourRef)),
              UI_SwatchPayload(0x00E6780Au));
    ASSERT_EQ(dialog.Grid().CellValue(2, 3), kNoSwatchValue);
    EXPECT_TRUE(dialog.Grid().Swatch(2, 3)->AcceptDrop(*dragged, true));
    const int32_t made = dialog.Grid().CellValue(2, 3);
    ASSERT_NE(made, kNoSwatchValue);
    EXPECT_EQ(Value(made).colour, UT_Colour(10, 120, 230, 255));
}

TEST_F(PaletteColourDialogTest, PaletteFileSavedAndLoadedBackEqual) {
    // A writable array, since mkdtemp replaces the X characters in place with the name of the
    // folder it made.
    char folder[] = "/tmp/qm-palette-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/colours.qmp";
    application.files.push_back(path);
    dialog.SavePalette();
    EXPECT_TRUE(application.boxes.empty());

    // A second dialog that was never given a palette, so whatever it holds after loading came from
    // the file.
    UI_PaletteColourDialog other;
    application.files.push_back(path);
    other.LoadPalette();
    EXPECT_TRUE(application.boxes.empty());
    const Palette& a = dialog.WorkingPalette();
    const Palette& b = other.WorkingPalette();
    // Equal counts, together with each entry of the first being found in the second, rule out
    // extra colours as well as missing ones.
    EXPECT_EQ(b.Entries().Count(), a.Entries().Count());
    for (const auto& [id, entry] : a.Entries()) {
        std::string name;
        ASSERT_TRUE(b.ColourName(id, name));
        EXPECT_EQ(name, entry.name);
        PaletteColour x;
        PaletteColour y;
        ASSERT_TRUE(a.GetValue(id, x));
        ASSERT_TRUE(b.GetValue(id, y));
        EXPECT_EQ(x, y);
    }
    EXPECT_EQ(other.Grid().CellValue(0, 1), redId);

    // Importing a scheme of the file adds it; the chooser is asked with the file's names. A
    // scheme of a name already held is not taken over.
    std::vector<std::string> offered;
    auto chooseBasic = [&](const std::vector<std::string>& names, uint32_t, uint32_t) {
        offered = names;
        return std::optional<std::string>("Basic");
    };
    dialog.chooseScheme = chooseBasic;
    application.files.push_back(path);
    // This dialog still holds "Basic", so the import is refused with a message.
    dialog.ImportScheme();
    EXPECT_EQ(offered, std::vector<std::string>{"Basic"});
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_EQ(application.boxes[0].text, "The colour scheme could not be taken over.");

    auto* schemes = static_cast<QComboBox*>(other.Control(UI_PaletteColourDialog::kSchemeId));
    schemes->setEditText("Mine");
    // Renames the loaded "Basic" to "Mine". The file's "Basic" then clashes with nothing, and the
    // import below brings the schemes to two without a further message.
    other.ApplyTypedRename();
    other.chooseScheme = chooseBasic;
    application.files.push_back(path);
    other.ImportScheme();
    EXPECT_EQ(other.WorkingPalette().Schemes().Count(), 2u);
    EXPECT_EQ(schemes->count(), 2);
    EXPECT_EQ(application.boxes.size(), 1u);

    // A file that cannot be read.
    std::filesystem::remove_all(folder);
    application.files.push_back(path);
    dialog.LoadPalette();
    ASSERT_EQ(application.boxes.size(), 2u);
    EXPECT_EQ(application.boxes[1].text, "The palette file could not be read.");
}

// No path is queued, so each of the four commands asks once for a file and gets none. They must
// then stop without a message, without offering schemes and with the palette unchanged.
TEST_F(PaletteColourDialogTest, CancelledFileChoosersAreSilent) {
    dialog.chooseScheme = [](const std::vector<std::string>&, uint32_t, uint32_t) {
        ADD_FAILURE() << "no scheme is offered after a cancelled chooser";
        return std::optional<std::string>();
    };
    dialog.LoadPalette();
    dialog.SavePalette();
    dialog.ImportScheme();
    dialog.LoadStandardColours();
    EXPECT_EQ(application.fileRequests.size(), 4u);
    EXPECT_TRUE(application.boxes.empty());
    EXPECT_EQ(dialog.Grid().CellValue(0, 1), redId);
}

} // namespace
