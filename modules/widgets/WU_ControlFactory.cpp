/*
 * Creates the inner controls under a given parent, places them and returns each in its own control
 * object. That object owns its widget, so the caller must keep the returned pointer for as long as
 * the control should exist. Push buttons and status labels take their visibility from the style
 * bits, while plain labels and radio buttons are shown at once. The radio pair, framed label and
 * paint box receive the parent and geometry in their constructors instead.
 */
#include "widgets/WU_ControlFactory.h"

#include "widgets/QtConversions.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using wq::ToQRect;

// Qt does not show a child added to an already visible parent until asked, so the call is needed
// even for visible controls. With the bit clear, the widget is hidden explicitly and stays so when
// its parent is shown later.
void ApplyVisibility(QWidget& widget, uint32_t style) {
    widget.setVisible((style & WU_StyleVisible) != 0);
}

std::unique_ptr<WU_Label> MakeLabel(const std::string& text, uint32_t id, QWidget* parent,
                                    const UT_IntRect& rect, Qt::Alignment alignment) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    // Callers pass just the horizontal part. Without AlignTop the text would not be pinned to the
    // rectangle's upper edge, as a QLabel centres its text vertically by default.
    label->setAlignment(alignment | Qt::AlignTop);
    label->setGeometry(ToQRect(rect));
    label->show();
    return std::make_unique<WU_Label>(label, id);
}

} // namespace

WU_ControlFactory::~WU_ControlFactory() = default;

std::unique_ptr<WU_PushButton> WU_ControlFactory::CreatePushButton(const std::string& text,
                                                                   uint32_t id, QWidget* parent,
                                                                   int x, int y, int width,
                                                                   uint32_t style) {
    // The Qt parent would delete the button as well. Either side may go first: a deleted widget
    // leaves its parent's child list, and the control's pointer turns null if the parent deletes
    // it.
    auto* button = new QPushButton(QString::fromStdString(text), parent);
    // A width of 0 asks for the standard kButtonWidth; another value is used as given. The height
    // is fixed.
    button->setGeometry(x, y, width == 0 ? kButtonWidth : width, kButtonHeight);
    button->setDefault((style & WU_StyleDefaultButton) != 0);
    ApplyVisibility(*button, style);
    return std::make_unique<WU_PushButton>(button, id);
}

std::unique_ptr<WU_RadioPair> WU_ControlFactory::CreateRadioPair(const std::string& title,
                                                                 const std::string& first,
                                                                 const std::string& second,
                                                                 uint32_t id, QWidget* parent,
                                                                 int width, int x, int y) {
    // The argument order changes here: this method takes the width before x and y, the constructor
    // after them.
    return std::make_unique<WU_RadioPair>(parent, id, title, first, second, x, y, width,
                                          kRadioPairHeight);
}

std::unique_ptr<WU_StatusLabel> WU_ControlFactory::CreateStatusLabel(const std::string& text,
                                                                     uint32_t id, QWidget* parent,
                                                                     int width, int x, int y,
                                                                     uint32_t style) {
    QLabel* label = WU_StatusLabel::NewLabel(parent);
    label->setGeometry(x, y, width, kStatusLabelHeight);
    ApplyVisibility(*label, style);
    auto control = std::make_unique<WU_StatusLabel>(label, id);
    // The text is set through the control and not on the QLabel directly, so WU_StatusLabel
    // decides how it is put into the label.
    control->SetText(text);
    return control;
}

std::unique_ptr<WU_FramedLabel> WU_ControlFactory::CreateFramedLabel(const std::string& title,
                                                                     const std::string& text,
                                                                     uint32_t id, QWidget* parent,
                                                                     const UT_IntRect& rect) {
    auto control = std::make_unique<WU_FramedLabel>(parent, id, title, rect);
    control->SetText(text);
    return control;
}

std::unique_ptr<WU_Label> WU_ControlFactory::CreateCentredLabel(const std::string& text,
                                                                uint32_t id, QWidget* parent,
                                                                const UT_IntRect& rect) {
    // Centres horizontally only; the text still starts at the top, as in CreateLabel.
    return MakeLabel(text, id, parent, rect, Qt::AlignHCenter);
}

std::unique_ptr<WU_Label> WU_ControlFactory::CreateLabel(const std::string& text, uint32_t id,
                                                         QWidget* parent, const UT_IntRect& rect) {
    return MakeLabel(text, id, parent, rect, Qt::AlignLeft);
}

std::unique_ptr<WU_PaintBox> WU_ControlFactory::CreatePaintBox(uint32_t id, QWidget* parent,
                                                               WU_BoxPainter* painter,
                                                               const UT_IntRect& rect) {
    return std::make_unique<WU_PaintBox>(parent, id, painter, rect);
}

std::unique_ptr<WU_RadioButton> WU_ControlFactory::CreateRadioButton(const std::string& text,
                                                                     uint32_t id, QWidget* parent,
                                                                     const UT_IntRect& rect) {
    // Qt makes radio buttons with the same parent exclude each other by default, so independent
    // sets need separate parents or button groups.
    auto* button = new QRadioButton(QString::fromStdString(text), parent);
    button->setGeometry(ToQRect(rect));
    button->show();
    return std::make_unique<WU_RadioButton>(button, id);
}
