#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QByteArray;
class QMimeData;

// What a swatch stands for; colour words are packed 0x00BBGGRR (red in the lowest byte).
inline constexpr int32_t kNoSwatchValue = -99;

// The owner of swatches (a colour page or the palette dialog): it says what colour a value
// shows and what a click or a drop on one of its swatches means. A non-zero answer to a drop
// means the drop was taken. `id` is the swatch's id (9001 and 9002 for single swatches, the
// grid's id for grid swatches).
class UI_ColourSwatchOwner {
public:
    virtual ~UI_ColourSwatchOwner() = default;
    virtual int SwatchClicked(int32_t id, int32_t& value, int32_t row, int32_t column) = 0;
    virtual uint32_t SwatchColour(int32_t id, int32_t& value) = 0;
    virtual int IndexDroppedCopy(int32_t id, int32_t value, int32_t row, int32_t column,
                                 int32_t index) = 0;
    virtual int IndexDroppedMove(int32_t id, int32_t value, int32_t row, int32_t column,
                                 int32_t index) = 0;
    virtual int ColourDroppedCopy(int32_t /*id*/, int32_t /*value*/, int32_t /*row*/,
                                  int32_t /*column*/, uint32_t /*colour*/) {
        return 0;
    }
    virtual int ColourDroppedMove(int32_t /*id*/, int32_t /*value*/, int32_t /*row*/,
                                  int32_t /*column*/, uint32_t /*colour*/) {
        return 0;
    }
};

// What a swatch carries when it is dragged: its value as a palette colour index, or the colour
// it shows.
enum class SwatchDragFormat { ColourIndex, ColourRef };

// The four bytes a swatch drag carries (little-endian), and their reading back: nothing when
// the data is shorter than a word.
QByteArray UI_SwatchPayload(uint32_t word);
std::optional<uint32_t> UI_ReadSwatchPayload(const QByteArray& bytes);
// The data type each drag format travels as (the clipboard formats must be registered).
QString UI_SwatchMimeType(SwatchDragFormat format);

// A small painted button showing one colour. Pressing it reports the click to the owner and
// then, unless it stands for nothing, drags its value or colour away; dropping either kind of
// colour data on it asks the owner whether to take it (Ctrl held: copy, else move).
class UI_ColourSwatch : public QAbstractButton {
public:
    UI_ColourSwatch(int32_t value, int32_t row, int32_t column, UI_ColourSwatchOwner* owner,
                    int32_t id, SwatchDragFormat format, QWidget* parent = nullptr);

    int32_t& Value() { return value_; }
    int32_t Value() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }
    int32_t Row() const { return row_; }
    int32_t Column() const { return column_; }
    int32_t Id() const { return id_; }
    bool IsSelected() const { return selected_; }
    void Select();
    void Deselect();

    // The data a drag from this swatch carries.
    std::unique_ptr<QMimeData> DragData();
    // Offers dropped data to the owner, COLORREF data first, then a colour index; true when the
    // owner took it. `copy` is the drop's effect (false: move).
    bool AcceptDrop(const QMimeData& data, bool copy);
    // Whether data offers either kind of colour.
    static bool CarriesColour(const QMimeData& data);

    // Runs a drag of the data from the swatch; by default Qt's modal drag loop with copy, move
    // and link allowed. Tests replace it to see what would be dragged.
    static std::function<void(UI_ColourSwatch&, std::unique_ptr<QMimeData>)>& DragStarter();

    // Called on a double click (a single swatch may open a colour dialog).
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    UI_ColourSwatchOwner* owner_;
    int32_t value_;
    int32_t row_;
    int32_t column_;
    int32_t id_;
    SwatchDragFormat format_;
    bool selected_ = false;
};

// Rows x columns of swatches laid out in a rectangle of a window: square cells with gaps of 2,
// the block centred. Cell (row, column) is swatch row x columns + column; a cell outside the
// grid addresses cell (0, 0).
class UI_ColourSwatchGrid {
public:
    UI_ColourSwatchGrid(UI_ColourSwatchOwner* owner, int32_t id, SwatchDragFormat format);
    ~UI_ColourSwatchGrid();
    UI_ColourSwatchGrid(const UI_ColourSwatchGrid&) = delete;
    UI_ColourSwatchGrid& operator=(const UI_ColourSwatchGrid&) = delete;

    // The cell size and margins of a grid in a rectangle of that width and height.
    struct Geometry {
        int cell = 0;
        int marginX = 0;
        int marginY = 0;
    };
    static Geometry Measure(int rows, int columns, int width, int height);

    // Makes rows x columns swatches (value -99) as children of the parent, named "swatch" and a
    // control number counted from the first (apart from the names of the parent's own controls).
    void Layout(int rows, int columns, int left, int top, int right, int bottom, QWidget* parent,
                int firstControlId);
    // Lays the grid out as Layout does, unless it already has that many rows and columns with all
    // its swatches, when it only repaints them.
    void Fit(int rows, int columns, int left, int top, int right, int bottom, QWidget* parent,
             int firstControlId);
    bool AllCreated() const { return !swatches_.empty() && swatches_.back() != nullptr; }
    void DestroySwatches();
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    void SetCell(int row, int column, int32_t value);
    void RepaintCell(int row, int column);
    void RepaintAll();
    void SelectCell(int row, int column);
    void DeselectCell(int row, int column);
    int32_t& CellValue(int row, int column);
    UI_ColourSwatch* Swatch(int row, int column);
    // The first cell holding the value in reading order.
    bool FindValue(int32_t value, int& row, int& column) const;

private:
    size_t Index(int row, int column) const;

    UI_ColourSwatchOwner* owner_;
    int32_t id_;
    SwatchDragFormat format_;
    int rows_ = 0;
    int columns_ = 0;
    QWidget* parent_ = nullptr;
    // Swatches die with their parent window too; the grid deletes those still alive.
    std::vector<QPointer<UI_ColourSwatch>> swatches_;
    int32_t none_ = kNoSwatchValue;
};
