/*
 * Exercises single swatches and the grid that lays them out, with recording owners in place of a
 * real page. A swatch decides nothing itself: it asks its owner for the colour to paint and
 * reports presses and drops to it, and the owner's answer settles whether a drop is taken. Drags
 * end in a vector of the fixture through the shared starter function, and drop data is built by
 * hand and given to AcceptDrop. The clipboard formats must be registered first, because the MIME
 * types come from them.
 */
#include "dwu/ClipboardFormats.h"
#include "ui/styles/UI_ColourSwatch.h"
#include "widgets/WU_ClipboardData.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what its swatches report; answers drops as told.
struct RecordingOwner : UI_ColourSwatchOwner {
    struct Call {
        std::string what;
        int32_t id;
        int32_t value;
        int32_t row;
        int32_t column;
        // Wide enough to hold a signed index as well as an unsigned 32-bit colour without changing
        // either.
        int64_t datum;
    };
    std::vector<Call> calls;
    // The answers given to drops: 1 takes the data, 0 refuses it. Colours are refused at first, so
    // a drop carrying both kinds goes on to the index.
    int indexAnswer = 1;
    int colourAnswer = 0;

    int SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) override {
        calls.push_back({"click", id, value, row, column, 0});
        return 1;
    }
    uint32_t SwatchColour(int32_t /*id*/, int32_t& value) override {
        // Gives each value a colour of its own that a test can work out: value 5 paints
        // 0x00102035. No value gives 0, which is black.
        return value == kNoSwatchValue ? 0u : 0x00102030u + static_cast<uint32_t>(value);
    }
    int IndexDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override {
        calls.push_back({"index copy", id, value, row, column, index});
        return indexAnswer;
    }
    int IndexDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                         int32_t index) override {
        calls.push_back({"index move", id, value, row, column, index});
        return indexAnswer;
    }
    int ColourDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                          uint32_t colour) override {
        calls.push_back({"colour copy", id, value, row, column, colour});
        return colourAnswer;
    }
};

// A page-like owner: it leaves the colour drops to their default refusal.
struct IndexOnlyOwner : UI_ColourSwatchOwner {
    // Stays at kNoSwatchValue until an index arrives, so a refused drop can be told from a taken
    // one.
    int32_t taken = kNoSwatchValue;
    int SwatchClicked(int32_t, int32_t&, int32_t, int32_t) override { return 1; }
    uint32_t SwatchColour(int32_t, int32_t&) override { return 0; }
    int IndexDroppedCopy(int32_t, int32_t, int32_t, int32_t, int32_t index) override {
        taken = index;
        return 1;
    }
    int IndexDroppedMove(int32_t, int32_t, int32_t, int32_t, int32_t index) override {
        taken = index;
        return 1;
    }
};

// The button is a parameter so that a test can also send a press the swatch should ignore.
void Press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF point(5, 5);
    QMouseEvent event(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class ColourSwatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        saved_ = UI_ColourSwatch::DragStarter();
        // Keeps the data of each drag that would have started. The function holds a pointer to the
        // fixture, so TearDown must put the old one back before the fixture is gone.
        UI_ColourSwatch::DragStarter() = [this](UI_ColourSwatch&, std::unique_ptr<QMimeData> d) {
            dragged_.push_back(std::move(d));
        };
    }
    void TearDown() override { UI_ColourSwatch::DragStarter() = saved_; }

    static std::unique_ptr<QMimeData> Data(SwatchDragFormat format, uint32_t word) {
        auto data = std::make_unique<QMimeData>();
        data->setData(UI_SwatchMimeType(format), UI_SwatchPayload(word));
        return data;
    }

    std::function<void(UI_ColourSwatch&, std::unique_ptr<QMimeData>)> saved_;
    std::vector<std::unique_ptr<QMimeData>> dragged_;
};

TEST_F(ColourSwatchTest, GridOfEightByTenInItsFrame) {
    // Cells are 20 wide with gaps of 2. Ten columns take 10 * 20 + 9 * 2 = 218 of 222, which
    // leaves 2 on each side; eight rows take 8 * 20 + 7 * 2 = 174 of 180, which leaves 3.
    const auto g = UI_ColourSwatchGrid::Measure(8, 10, 222, 180);
    EXPECT_EQ(g.cell, 20);
    EXPECT_EQ(g.marginX, 2);
    EXPECT_EQ(g.marginY, 3);

    QWidget parent;
    RecordingOwner owner;
    UI_ColourSwatchGrid grid(&owner, 0, SwatchDragFormat::ColourIndex);
    // The frame is given by its edges: from (10, 20) to (232, 200) it is 222 by 180, as measured
    // above. The first cell therefore starts at (10 + 2, 20 + 3), and each further one 22 later.
    grid.Layout(8, 10, 10, 20, 232, 200, &parent, 1050);
    ASSERT_TRUE(grid.AllCreated());
    EXPECT_EQ(grid.Swatch(0, 0)->geometry(), QRect(12, 23, 20, 20));
    EXPECT_EQ(grid.Swatch(7, 9)->geometry(), QRect(12 + 9 * 22, 23 + 7 * 22, 20, 20));
    // Ids count up row by row from 1050, so the last cell has 1050 + 7 * 10 + 9 = 1129.
    EXPECT_EQ(grid.Swatch(7, 9)->objectName(), "swatch1129");
    EXPECT_EQ(grid.CellValue(3, 4), kNoSwatchValue);

    // Cells outside the grid address cell (0, 0).
    grid.SetCell(-1, 99, 7);
    EXPECT_EQ(grid.CellValue(0, 0), 7);
    grid.SetCell(2, 3, 11);
    int row = 0;
    int column = 0;
    ASSERT_TRUE(grid.FindValue(11, row, column));
    EXPECT_EQ(row * 10 + column, 23);

    // Swatches that died with their window are not deleted again.
    grid.Layout(2, 2, 0, 0, 50, 50, &parent, 1050);
    // Deletes a swatch behind the grid's back, as a closing parent window would. The grid has to
    // notice the loss, since deleting the swatch a second time in DestroySwatches would be an
    // error.
    delete grid.Swatch(1, 1);
    EXPECT_FALSE(grid.AllCreated());
    grid.DestroySwatches();
}

// Every cell shows its owner's colour for its value: a cell no colour holds too, in the colour
// the owner gives for no value (a palette's default colour, black here), which is the colour the
// pages' "default (Black)" entry stands for. A single swatch does the same.
TEST_F(ColourSwatchTest, EveryCellShowsItsOwnersColour) {
    QWidget parent;
    parent.resize(240, 60);
    RecordingOwner owner;
    UI_ColourSwatchGrid grid(&owner, 0, SwatchDragFormat::ColourIndex);
    grid.Layout(2, 10, 0, 0, 222, 46, &parent, 1050);
    for (int32_t value : {1, 2, 3})
        grid.SetCell(0, value - 1, value);
    // An empty cell is selected as well, to show that marking the selection leaves the middle of
    // the cell in the owner's colour.
    grid.SelectCell(1, 5);
    // Renders the swatch off screen and reads its middle pixel, which keeps clear of whatever is
    // drawn along the edge.
    const auto centre = [](UI_ColourSwatch& swatch) {
        const QImage image = swatch.grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    // The window behind must not be black itself, or a cell that painted nothing would pass for a
    // black one.
    ASSERT_NE(parent.palette().color(QPalette::Window), QColor(Qt::black));
    // Cell (0, 1) holds value 2, whose colour word is 0x00102032. Red is the lowest byte, so it
    // paints as red 0x32, green 0x20 and blue 0x10.
    EXPECT_EQ(centre(*grid.Swatch(0, 1)), QColor(0x32, 0x20, 0x10));
    for (const auto& [row, column] : {std::pair{0, 3}, {0, 9}, {1, 0}, {1, 5}}) {
        SCOPED_TRACE(row * 10 + column);
        EXPECT_EQ(centre(*grid.Swatch(row, column)), QColor(Qt::black));
    }

    UI_ColourSwatch single(kNoSwatchValue, 0, 0, &owner, 9001, SwatchDragFormat::ColourIndex,
                           &parent);
    single.resize(20, 20);
    EXPECT_EQ(centre(single), QColor(Qt::black));
}

TEST_F(ColourSwatchTest, PayloadIsFourLittleEndianBytes) {
    // The length is given because the bytes contain a zero, at which a plain string would end.
    EXPECT_EQ(UI_SwatchPayload(0x00332211u), QByteArray("\x11\x22\x33\x00", 4));
    EXPECT_EQ(UI_ReadSwatchPayload(QByteArray("\xfe\xff\xff\xff", 4)), 0xFFFFFFFEu);
    // Three bytes do not make a word, and the result is empty rather than a number padded with
    // zeros.
    EXPECT_EQ(UI_ReadSwatchPayload(QByteArray("\x01\x02\x03", 3)), std::nullopt);
    EXPECT_EQ(UI_SwatchMimeType(SwatchDragFormat::ColourIndex),
              WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::PrivateColourIndex]));

    RecordingOwner owner;
    UI_ColourSwatch index(5, 0, 0, &owner, 9001, SwatchDragFormat::ColourIndex);
    UI_ColourSwatch colour(5, 0, 0, &owner, 1, SwatchDragFormat::ColourRef);
    // An index swatch carries its value; a colour swatch the colour it paints.
    EXPECT_EQ(index.DragData()->data(UI_SwatchMimeType(SwatchDragFormat::ColourIndex)),
              UI_SwatchPayload(5));
    const auto painted = colour.DragData();
    EXPECT_FALSE(painted->hasFormat(UI_SwatchMimeType(SwatchDragFormat::ColourIndex)));
    EXPECT_EQ(painted->data(UI_SwatchMimeType(SwatchDragFormat::ColourRef)),
              UI_SwatchPayload(0x00102035u));
}

// A left press is reported for an empty cell too, but only a cell with a value starts a drag. The
// right button does neither, so three presses give two calls and one drag.
TEST_F(ColourSwatchTest, ClickReportsAndDragsOnlyAValue) {
    QWidget parent;
    RecordingOwner owner;
    UI_ColourSwatchGrid grid(&owner, 0, SwatchDragFormat::ColourIndex);
    grid.Layout(2, 3, 0, 0, 70, 46, &parent, 1050);
    grid.SetCell(1, 2, 42);
    parent.show();

    Press(grid.Swatch(0, 1));
    Press(grid.Swatch(1, 2));
    Press(grid.Swatch(1, 2), Qt::RightButton);
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0].value, kNoSwatchValue);
    EXPECT_EQ(owner.calls[0].column, 1);
    EXPECT_EQ(owner.calls[1].value, 42);
    EXPECT_EQ(owner.calls[1].row, 1);
    // The empty cell starts no drag.
    ASSERT_EQ(dragged_.size(), 1u);
    EXPECT_EQ(dragged_[0]->data(UI_SwatchMimeType(SwatchDragFormat::ColourIndex)),
              UI_SwatchPayload(42));
}

// The order matters when data carries both kinds: the index is offered only after the owner has
// refused the colour. The swatch passes its own id, value, row and column along, so one owner can
// serve many swatches.
TEST_F(ColourSwatchTest, DropsAskColourFirstThenIndex) {
    RecordingOwner owner;
    UI_ColourSwatch swatch(3, 2, 4, &owner, 0, SwatchDragFormat::ColourIndex);

    auto both = Data(SwatchDragFormat::ColourRef, 0x00FF0000u);
    both->setData(UI_SwatchMimeType(SwatchDragFormat::ColourIndex), UI_SwatchPayload(7));
    // The colour is refused, so the index is offered next.
    EXPECT_TRUE(swatch.AcceptDrop(*both, true));
    ASSERT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(owner.calls[0].what, "colour copy");
    EXPECT_EQ(owner.calls[0].datum, 0x00FF0000);
    EXPECT_EQ(owner.calls[1].what, "index copy");
    EXPECT_EQ(owner.calls[1].datum, 7);
    EXPECT_EQ(owner.calls[1].row, 2);
    EXPECT_EQ(owner.calls[1].column, 4);

    owner.calls.clear();
    owner.colourAnswer = 1;
    EXPECT_TRUE(swatch.AcceptDrop(*both, true));
    // One call only: once the colour is taken, the index must not be offered as well.
    EXPECT_EQ(owner.calls.size(), 1u);

    owner.calls.clear();
    owner.indexAnswer = 0;
    // False asks for a move, so the owner's move function is called. Its answer of 0 becomes the
    // result of AcceptDrop.
    EXPECT_FALSE(swatch.AcceptDrop(*Data(SwatchDragFormat::ColourIndex, 7), false));
    EXPECT_EQ(owner.calls.at(0).what, "index move");

    // Data of neither kind, or too short to hold a word, reaches no owner.
    owner.calls.clear();
    QMimeData text;
    text.setText("7");
    EXPECT_FALSE(UI_ColourSwatch::CarriesColour(text));
    EXPECT_FALSE(swatch.AcceptDrop(text, true));
    QMimeData shortData;
    shortData.setData(UI_SwatchMimeType(SwatchDragFormat::ColourIndex), QByteArray("\x07", 1));
    EXPECT_FALSE(swatch.AcceptDrop(shortData, true));
    EXPECT_TRUE(owner.calls.empty());
}

// The owner here does not override the functions for colour drops, so the refusal comes from the
// base class. Both drops are moves, and only the index reaches the owner's field.
TEST_F(ColourSwatchTest, PageOwnerTakesIndexesAndRefusesPlainColours) {
    IndexOnlyOwner owner;
    UI_ColourSwatch swatch(kNoSwatchValue, 0, 0, &owner, 9001, SwatchDragFormat::ColourIndex);
    EXPECT_FALSE(swatch.AcceptDrop(*Data(SwatchDragFormat::ColourRef, 0x0000FF00u), false));
    EXPECT_EQ(owner.taken, kNoSwatchValue);
    EXPECT_TRUE(swatch.AcceptDrop(*Data(SwatchDragFormat::ColourIndex, 12), false));
    EXPECT_EQ(owner.taken, 12);
}

} // namespace
