/*
 * Paints small colour buttons, lets colours be dragged between them, and arranges them in grids. A
 * swatch holds only a value and asks its owner what colour that value shows and what a click or
 * drop means. A drag packs the value or the colour into four bytes under a clipboard data type,
 * and a drop unpacks them and offers the result to the receiving swatch's owner. The grid creates
 * its swatches as children of a window and tracks them through guarded pointers, because either
 * the window or the grid may delete them. A grid has no cells to address until Layout or Fit has
 * run.
 */
#include "ui/styles/UI_ColourSwatch.h"

#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

uint32_t FormatNumber(SwatchDragFormat format) {
    return ClipboardFormats()[format == SwatchDragFormat::ColourIndex
                                  ? ClipboardFormat::PrivateColourIndex
                                  : ClipboardFormat::PrivateColourRef];
}

// Red comes from the lowest byte and the top byte is dropped: 0x00FF8000 gives red 0, green 128,
// blue 255.
QColor FromColourWord(uint32_t word) {
    return QColor(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                  static_cast<int>((word >> 16) & 0xFF));
}

// Yields nothing when the format has no data type, the data lacks that type, or the payload is
// under four bytes. AcceptDrop treats all three as the format not being offered.
std::optional<uint32_t> Word(const QMimeData& data, SwatchDragFormat format) {
    const QString type = UI_SwatchMimeType(format);
    if (type.isEmpty() || !data.hasFormat(type))
        return std::nullopt;
    return UI_ReadSwatchPayload(data.data(type));
}

} // namespace

QByteArray UI_SwatchPayload(uint32_t word) {
    QByteArray bytes(4, '\0');
    // Shifting writes the lowest byte first whatever the machine's byte order: 0x00332211 becomes
    // 11 22 33 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return bytes;
}

std::optional<uint32_t> UI_ReadSwatchPayload(const QByteArray& bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    uint32_t word = 0;
    // The cast through uint8_t matters where char is signed: a byte of 0xFF would otherwise widen
    // to 0xFFFFFFFF and set every higher bit of the word. Bytes after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        word |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    return word;
}

// An empty string means the format has no number, so callers test for it before using the type.
QString UI_SwatchMimeType(SwatchDragFormat format) {
    const uint32_t number = FormatNumber(format);
    return number == 0 ? QString() : WU_ClipboardMimeType(number);
}

UI_ColourSwatch::UI_ColourSwatch(int32_t value, int32_t row, int32_t column,
                                 UI_ColourSwatchOwner* owner, int32_t id, SwatchDragFormat format,
                                 QWidget* parent)
    : QAbstractButton(parent), owner_(owner), value_(value), row_(row), column_(column), id_(id),
      format_(format) {
    // Qt sends drag and drop events only to widgets that accept drops. Without focus, clicking a
    // swatch leaves the keyboard focus where it was.
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
}

void UI_ColourSwatch::Select() {
    selected_ = true;
    update();
}

void UI_ColourSwatch::Deselect() {
    selected_ = false;
    update();
}

// The starter is one static object handed out by reference, so assigning to it changes how every
// swatch drags.
std::function<void(UI_ColourSwatch&, std::unique_ptr<QMimeData>)>& UI_ColourSwatch::DragStarter() {
    static std::function<void(UI_ColourSwatch&, std::unique_ptr<QMimeData>)> starter =
        [](UI_ColourSwatch& swatch, std::unique_ptr<QMimeData> data) {
            // Qt disposes of the QDrag once the drag is over, and setMimeData takes ownership of
            // the data, hence the release.
            auto* drag = new QDrag(&swatch);
            drag->setMimeData(data.release());
            (void)drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        };
    return starter;
}

// With no data type for the swatch's format the result is an empty QMimeData, not null. A colour
// drag asks the owner for the colour at this moment, and without an owner it carries 0, which is
// black.
std::unique_ptr<QMimeData> UI_ColourSwatch::DragData() {
    auto data = std::make_unique<QMimeData>();
    const QString type = UI_SwatchMimeType(format_);
    if (type.isEmpty())
        return data;
    // A negative index survives the trip: -1 travels as 0xFFFFFFFF and AcceptDrop casts it back to
    // -1.
    const uint32_t word = format_ == SwatchDragFormat::ColourIndex
                              ? static_cast<uint32_t>(value_)
                              : (owner_ != nullptr ? owner_->SwatchColour(id_, value_) : 0);
    data->setData(type, UI_SwatchPayload(word));
    return data;
}

// Looks only at which types are offered, not at the bytes. Data with a short payload therefore
// passes while hovering and is refused by AcceptDrop.
bool UI_ColourSwatch::CarriesColour(const QMimeData& data) {
    for (SwatchDragFormat format : {SwatchDragFormat::ColourIndex, SwatchDragFormat::ColourRef}) {
        const QString type = UI_SwatchMimeType(format);
        if (!type.isEmpty() && data.hasFormat(type))
            return true;
    }
    return false;
}

bool UI_ColourSwatch::AcceptDrop(const QMimeData& data, bool copy) {
    if (owner_ == nullptr)
        return false;
    int taken = 0;
    if (const auto colour = Word(data, SwatchDragFormat::ColourRef)) {
        taken = copy ? owner_->ColourDroppedCopy(id_, value_, row_, column_, *colour)
                     : owner_->ColourDroppedMove(id_, value_, row_, column_, *colour);
    }
    // An owner that answers 0 to the colour, as the default handlers do, still gets a chance at
    // the index when the data holds both.
    if (taken == 0) {
        if (const auto index = Word(data, SwatchDragFormat::ColourIndex)) {
            const auto value = static_cast<int32_t>(*index);
            taken = copy ? owner_->IndexDroppedCopy(id_, value_, row_, column_, value)
                         : owner_->IndexDroppedMove(id_, value_, row_, column_, value);
        }
    }
    return taken != 0;
}

void UI_ColourSwatch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // The right and bottom edges are the last pixels inside.
    const int right = width() - 1;
    const int bottom = height() - 1;
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // SwatchColour receives value_ by reference, so the owner may change the swatch's value even
    // while it is being painted.
    const uint32_t word = owner_ != nullptr ? owner_->SwatchColour(id_, value_) : 0;
    painter.fillRect(rect(), FromColourWord(word));
    // Draws a ring one pixel wide, `inset` pixels in from the edge. In a swatch 20 wide, inset 1
    // runs from 1 to 18. The second colour is drawn last and so takes the top right and bottom
    // left corners.
    auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(inset, inset, right - inset, inset);
        painter.drawLine(inset, inset, inset, bottom - inset);
        painter.setPen(bottomRight);
        painter.drawLine(right - inset, inset, right - inset, bottom - inset);
        painter.drawLine(inset, bottom - inset, right - inset, bottom - inset);
    };
    // Dark above and light below makes the selected swatch look pressed in; the reverse, two rings
    // deep, makes the others look raised.
    if (selected_) {
        frame(0, shadow, light);
    } else {
        frame(0, light, shadow);
        frame(1, light, shadow);
    }
}

// A left press does not reach the base class, so the button does not go down and emits no clicked
// signal. The owner is told first and gets value_ by reference, so the test for kNoSwatchValue
// sees any value it has just set. The drag starts on the press itself, without waiting for the
// mouse to move.
void UI_ColourSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractButton::mousePressEvent(event);
        return;
    }
    if (owner_ != nullptr)
        (void)owner_->SwatchClicked(id_, value_, row_, column_);
    update();
    if (value_ == kNoSwatchValue)
        return;
    DragStarter()(*this, DragData());
}

void UI_ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // The press did the work; the button's own press-release handling is not run.
    event->accept();
}

// Qt's default handler would call mousePressEvent again, reporting another click and starting
// another drag.
void UI_ColourSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && onDoubleClick)
        onDoubleClick();
}

// Qt sends moves and the drop only after the enter event is accepted, so entering applies the same
// test as moving.
void UI_ColourSwatch::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void UI_ColourSwatch::dragMoveEvent(QDragMoveEvent* event) {
    if (!CarriesColour(*event->mimeData())) {
        event->ignore();
        return;
    }
    // Ctrl is read again at each move, so pressing or releasing it during the drag changes the
    // effect shown.
    event->setDropAction((event->modifiers() & Qt::ControlModifier) != 0 ? Qt::CopyAction
                                                                         : Qt::MoveAction);
    event->accept();
}

void UI_ColourSwatch::dropEvent(QDropEvent* event) {
    const bool copy = (event->modifiers() & Qt::ControlModifier) != 0;
    if (AcceptDrop(*event->mimeData(), copy)) {
        event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

UI_ColourSwatchGrid::UI_ColourSwatchGrid(UI_ColourSwatchOwner* owner, int32_t id,
                                         SwatchDragFormat format)
    : owner_(owner), id_(id), format_(format) {}

UI_ColourSwatchGrid::~UI_ColourSwatchGrid() {
    DestroySwatches();
}

// A row of n cells has n - 1 gaps of 2, so n * cell + 2 * (n - 1) must fit the width; the height
// works alike and the smaller cell wins. For 4 rows and 8 columns in 100 x 60, the width allows 86
// / 8 = 10 and the height 54 / 4 = 13, so cells are 10. The margins are (102 - 96) / 2 = 3 and (62
// - 48) / 2 = 7. Zero rows or columns give all zeros, and a rectangle too small gives cells of 0.
UI_ColourSwatchGrid::Geometry UI_ColourSwatchGrid::Measure(int rows, int columns, int width,
                                                           int height) {
    Geometry g;
    if (rows <= 0 || columns <= 0)
        return g;
    g.cell =
        std::max(0, std::min((width - 2 * columns + 2) / columns, (height - 2 * rows + 2) / rows));
    g.marginX = (width + 2 - columns * (g.cell + 2)) / 2;
    g.marginY = (height + 2 - rows * (g.cell + 2)) / 2;
    return g;
}

void UI_ColourSwatchGrid::Layout(int rows, int columns, int left, int top, int right, int bottom,
                                 QWidget* parent, int firstControlId) {
    // The old swatches go first, since resizing the vector would drop the pointers to them. The
    // counts are set before the loop because Index depends on them.
    DestroySwatches();
    rows_ = std::max(0, rows);
    columns_ = std::max(0, columns);
    parent_ = parent;
    const Geometry g = Measure(rows_, columns_, right - left, bottom - top);
    swatches_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), nullptr);
    int controlId = firstControlId;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            auto* swatch = new UI_ColourSwatch(kNoSwatchValue, r, c, owner_, id_, format_, parent);
            swatch->setObjectName(QStringLiteral("swatch%1").arg(controlId++));
            swatch->setGeometry(left + g.marginX + c * (g.cell + 2),
                                top + g.marginY + r * (g.cell + 2), g.cell, g.cell);
            // A child created after its parent is already visible stays hidden until shown.
            swatch->show();
            swatches_[Index(r, c)] = swatch;
        }
    }
}

void UI_ColourSwatchGrid::Fit(int rows, int columns, int left, int top, int right, int bottom,
                              QWidget* parent, int firstControlId) {
    // Only the counts are compared. While they match, the swatches keep their values, selection
    // and position, and the other arguments are not used.
    if (rows_ == rows && columns_ == columns && AllCreated()) {
        RepaintAll();
    } else {
        Layout(rows, columns, left, top, right, bottom, parent, firstControlId);
    }
}

// A pointer whose swatch died with its window is null, and deleting null does nothing. The counts
// keep their old values, so an empty vector is the sign that there are no swatches.
void UI_ColourSwatchGrid::DestroySwatches() {
    for (auto& swatch : swatches_)
        delete swatch.data();
    swatches_.clear();
}

// With 8 columns, row 2 and column 3 give 2 * 8 + 3 = 19. Callers must check for an empty vector
// first, as even the fallback 0 is no valid index then.
size_t UI_ColourSwatchGrid::Index(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return 0;
    return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
}

// Null when nothing is laid out or the swatch has been deleted with its window, so callers test
// the result.
UI_ColourSwatch* UI_ColourSwatchGrid::Swatch(int row, int column) {
    if (swatches_.empty())
        return nullptr;
    return swatches_[Index(row, column)].data();
}

void UI_ColourSwatchGrid::SetCell(int row, int column, int32_t value) {
    if (UI_ColourSwatch* swatch = Swatch(row, column)) {
        swatch->SetValue(value);
        // SetValue only stores the number; the repaint has to be asked for.
        swatch->update();
    }
}

void UI_ColourSwatchGrid::RepaintCell(int row, int column) {
    if (UI_ColourSwatch* swatch = Swatch(row, column))
        swatch->update();
}

void UI_ColourSwatchGrid::RepaintAll() {
    for (auto& swatch : swatches_) {
        if (swatch != nullptr)
            swatch->update();
    }
}

void UI_ColourSwatchGrid::SelectCell(int row, int column) {
    if (UI_ColourSwatch* swatch = Swatch(row, column))
        swatch->Select();
}

void UI_ColourSwatchGrid::DeselectCell(int row, int column) {
    if (UI_ColourSwatch* swatch = Swatch(row, column))
        swatch->Deselect();
}

// The reference points into the swatch and ends with it. Writing through it does not repaint, so
// follow with RepaintCell. With no swatch it refers to none_, reset at each such call so that an
// earlier write is not read back.
int32_t& UI_ColourSwatchGrid::CellValue(int row, int column) {
    if (UI_ColourSwatch* swatch = Swatch(row, column))
        return swatch->Value();
    none_ = kNoSwatchValue;
    return none_;
}

// On failure row and column are left as they were. Searching for kNoSwatchValue finds the first
// cell without a value.
bool UI_ColourSwatchGrid::FindValue(int32_t value, int& row, int& column) const {
    if (swatches_.empty())
        return false;
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columns_; ++c) {
            const UI_ColourSwatch* swatch = swatches_[Index(r, c)].data();
            if (swatch != nullptr && swatch->Value() == value) {
                row = r;
                column = c;
                return true;
            }
        }
    }
    return false;
}
