/*
 * Wraps Qt widgets as WU_Control objects with a numeric id, std::string text and integer
 * rectangles. The radio pair, framed label and paint box build their own widgets, while the other
 * controls wrap one handed to them. Private QWidget subclasses do the painting and layout that
 * depend on a widget's size, and the wrappers prompt them where Qt's resize event is not enough. A
 * click in a radio pair goes through Select first and then to the owner's notifier.
 */
#include "widgets/WU_Controls.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_QtPainterSurface.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace {

using wq::ToQRect;
using wq::ToQString;

// Where the text inside a framed label sits in the box.
constexpr int FramedTextLeft = 4;
constexpr int FramedTextTop = 15;
constexpr int FramedTextRightMargin = 4;
constexpr int FramedTextBottomMargin = 4;
// An option of a radio pair is this high.
constexpr int OptionHeight = 15;

// The text label is a child of the box, so Qt deletes it with the box. It is placed by hand and
// not by a Qt layout: a box of 200 by 100 gives it 192 by 81 pixels at (4, 15).
class FramedBox : public QGroupBox {
public:
    FramedBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
        text_ = new QLabel(QStringLiteral("EmptyLabel"), this);
        text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text_->setWordWrap(true);
    }
    QLabel* Text() const { return text_; }

    void LayOutText() {
        text_->setGeometry(FramedTextLeft, FramedTextTop,
                           width() - FramedTextLeft - FramedTextRightMargin,
                           height() - FramedTextTop - FramedTextBottomMargin);
    }

protected:
    // A hidden box gets its resize only when shown; Move lays the text out at once too.
    void resizeEvent(QResizeEvent* event) override {
        QGroupBox::resizeEvent(event);
        LayOutText();
    }

private:
    QLabel* text_ = nullptr;
};

// Keeps its whole text (text() answers it) and draws what fits of it.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;

    // Both the text and the width decide the tip, so this has to run after either changes. An
    // empty string takes the tip away once the text fits.
    void UpdateTip() {
        const int room = contentsRect().width() - 2 * margin();
        setToolTip(fontMetrics().horizontalAdvance(text()) > room ? text() : QString());
    }

protected:
    // Calls QFrame's painting and not QLabel's, which would draw the uncut text under the
    // shortened one.
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                              shown, foregroundRole());
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        UpdateTip();
    }
};

// The painter is borrowed and must outlive this widget's last repaint. It gets the whole widget,
// border included, after the frame is drawn, so it can paint over the border.
class PaintArea : public QFrame {
public:
    PaintArea(QWidget* parent, WU_BoxPainter* painter) : QFrame(parent), painter_(painter) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        if (painter_ == nullptr) {
            return;
        }
        QPainter painter(this);
        WU_QtPainterSurface surface(painter);
        painter_->Paint(surface, UT_IntRect{0, 0, width(), height()});
    }

private:
    WU_BoxPainter* painter_;
};

} // namespace

WU_PushButton::WU_PushButton(QPushButton* button, uint32_t id) : WU_Control(button, id) {}

void WU_PushButton::SetText(const std::string& text) {
    if (auto* button = qobject_cast<QPushButton*>(Widget())) {
        button->setText(ToQString(text));
    }
}

WU_RadioPair::WU_RadioPair(QWidget* parent, uint32_t id, const std::string& title,
                           const std::string& first, const std::string& second, int x, int y,
                           int width, int height)
    : WU_Control(new QGroupBox(ToQString(title), parent), id) {
    // The geometry has to be set before LayOutOptions, which reads the box's size.
    QWidget* box = Widget();
    box->setGeometry(x, y, width, height);
    first_ = new QRadioButton(ToQString(first), box);
    second_ = new QRadioButton(ToQString(second), box);
    LayOutOptions();
    // Qt emits clicked for the user's clicks but not for setChecked, so a Select from the program
    // does not reach the notifier. With box as the context, the handlers are disconnected when the
    // box goes.
    QObject::connect(first_, &QRadioButton::clicked, box, [this] { Clicked(1); });
    QObject::connect(second_, &QRadioButton::clicked, box, [this] { Clicked(2); });
    Select(1);
    box->show();
}

QRadioButton& WU_RadioPair::Option(int choice) const {
    return choice == 1 ? *first_ : *second_;
}

// Radio buttons under one parent are exclusive by default in Qt, so checking one option unchecks
// the other. A choice other than 1 means the second.
void WU_RadioPair::Select(int choice) {
    (choice == 1 ? first_ : second_)->setChecked(true);
    // The keyboard stays with the frame, not on an option.
    QWidget* focus = QApplication::focusWidget();
    if ((focus == first_ || focus == second_) && Widget()->window() != nullptr) {
        Widget()->window()->setFocus();
    }
}

int WU_RadioPair::GetChoice() const {
    return first_->isChecked() ? 1 : 2;
}

// Selecting first lets the notifier read the new choice with GetChoice. Only the low 16 bits of
// the id are sent: with a click code of 0, id 0x12345 arrives as 0x2345.
void WU_RadioPair::Clicked(int choice) {
    Select(choice);
    if (notifier_) {
        notifier_(static_cast<uint32_t>(kClicked) << 16 | (GetId() & 0xFFFFu), *this);
    }
}

// The width an option's indicator and text take, without the style's outer margins.
static int OptionWidth(const QRadioButton& option) {
    const QStyle* style = option.style();
    return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, &option) +
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, &option) +
           option.fontMetrics().horizontalAdvance(option.text()) + 2;
}

// Each option takes half the box, unless the first one's text needs more and both still fit:
// then the second starts where the first one's text ends, so neither label is cut.
void WU_RadioPair::LayOutOptions() {
    // Worked through for a 200 by 40 box: both options start at y 17 and the first gets 93 pixels
    // by default. If it needs 110 and the second 60, the room is 130, so it gets 110, and the
    // second starts at 117 with 80 left.
    const QRect box = Widget()->geometry();
    const int top = box.height() / 2 - 3;
    const int half = box.width() / 2;
    int firstWidth = half - 3 - 4;
    const int needed = OptionWidth(*first_);
    const int room = box.width() - 4 - 3 - 3 - OptionWidth(*second_);
    if (needed > firstWidth) {
        firstWidth = std::min(needed, room);
    }
    const int secondX = std::max(4 + half, 4 + firstWidth + 3);
    first_->setGeometry(4, top, firstWidth, OptionHeight);
    second_->setGeometry(secondX, top, box.width() - secondX - 3, OptionHeight);
}

void WU_RadioPair::SetFont(const QFont* font, bool redraw) {
    for (QRadioButton* option : {first_, second_}) {
        option->setFont(font != nullptr ? *font : QFont());
        if (redraw) {
            option->update();
        }
    }
    // Option widths are measured with their fonts, so a new font calls for a new layout.
    LayOutOptions();
}

void WU_RadioPair::SetFrameFont(const QFont* font, bool redraw) {
    // The options keep their own font: fixed before the box's changes, it is not inherited.
    first_->setFont(first_->font());
    second_->setFont(second_->font());
    WU_Control::SetFont(font, redraw);
}

WU_StatusLabel::WU_StatusLabel(QLabel* label, uint32_t id) : WU_Control(label, id) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void WU_StatusLabel::SetText(const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(Widget())) {
        label->setText(ToQString(text));
        // A plain QLabel is accepted too and just gets no tip update. The tip is refreshed here
        // because new text at an unchanged size brings no resize event.
        if (auto* eliding = dynamic_cast<ElidingLabel*>(label)) {
            eliding->UpdateTip();
        }
    }
}

// ElidingLabel is private to this source, so callers get one here to pass to the constructor.
QLabel* WU_StatusLabel::NewLabel(QWidget* parent) {
    return new ElidingLabel(parent);
}

WU_FramedLabel::WU_FramedLabel(QWidget* parent, uint32_t id, const std::string& title,
                               const UT_IntRect& rect)
    : WU_Control(nullptr, id) {
    // The box is made here and not in the base initializer, so its text pointer can be taken while
    // its exact type is at hand. The label reads EmptyLabel until SetText is called.
    auto* box = new FramedBox(ToQString(title), parent);
    SetWidget(box);
    text_ = box->Text();
    box->setGeometry(ToQRect(rect));
    box->LayOutText();
    box->show();
}

void WU_FramedLabel::Move(int x, int y, int width, int height) {
    WU_Control::Move(x, y, width, height);
    static_cast<FramedBox*>(Widget())->LayOutText();
}

void WU_FramedLabel::SetText(const std::string& text) {
    text_->setText(ToQString(text));
}

void WU_FramedLabel::SetFont(const QFont* font, bool redraw) {
    text_->setFont(font != nullptr ? *font : QFont());
    if (redraw) {
        text_->update();
    }
}

void WU_FramedLabel::SetFrameFont(const QFont* font, bool redraw) {
    const QFont inner = text_->font();
    WU_Control::SetFont(font, redraw);
    text_->setFont(inner);
}

WU_Label::WU_Label(QLabel* label, uint32_t id) : WU_Control(label, id) {}

void WU_Label::SetText(const std::string& text) {
    if (auto* label = qobject_cast<QLabel*>(Widget())) {
        label->setText(ToQString(text));
    }
}

WU_BoxPainter::~WU_BoxPainter() = default;

WU_PaintBox::WU_PaintBox(QWidget* parent, uint32_t id, WU_BoxPainter* painter,
                         const UT_IntRect& rect)
    : WU_Control(new PaintArea(parent, painter), id) {
    Widget()->setGeometry(ToQRect(rect));
    Widget()->show();
}

WU_RadioButton::WU_RadioButton(QRadioButton* button, uint32_t id) : WU_CheckControl(button, id) {
    // Checked only by the program, as a plain radio button is.
    button->setAutoExclusive(false);
}

void WU_RadioButton::SetText(const std::string& text) {
    if (auto* button = qobject_cast<QRadioButton*>(Widget())) {
        button->setText(ToQString(text));
    }
}

// Unchecking works because the constructor turned exclusivity off; Qt refuses to uncheck the
// checked button of an exclusive group. The result is 1 even when there was no radio button to
// change.
int WU_RadioButton::SetCheck(int flag) {
    if (auto* button = qobject_cast<QRadioButton*>(Widget())) {
        button->setChecked(flag != 0);
    }
    return 1;
}

int WU_RadioButton::GetCheck() const {
    const auto* button = qobject_cast<const QRadioButton*>(Widget());
    return button != nullptr && button->isChecked() ? 1 : 0;
}
