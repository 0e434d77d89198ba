/*
 * Turns the tip number in a notification into a string id and shows the loaded text in a
 * word-wrapped label that covers the panel.
 */
#include "ui/frame/UI_PaneContainerWnd.h"

#include "Utility/UT_Messages.h"

#include <QLabel>

#include <array>

namespace {

// Indexed by tip number, so the order matters: tips 5 and 6 are 20019 and 20020, and tip 7 goes
// back to 20006.
constexpr std::array<uint32_t, 20> kTipStrings = {20001, 20002, 20003, 20004, 20005, 20019, 20020,
                                                  20006, 20007, 20008, 20009, 20010, 20011, 20012,
                                                  20013, 20014, 20015, 20016, 20017, 20018};

} // namespace

UI_PaneContainerWnd::UI_PaneContainerWnd(QWidget* parent)
    : QWidget(parent), text_(new QLabel(this)) {
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::optional<uint32_t> UI_PaneContainerWnd::TipString(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(kTipStrings.size())) {
        return std::nullopt;
    }
    return kTipStrings[static_cast<size_t>(n)];
}

void UI_PaneContainerWnd::OnNotify(UT_Notifier* /*notifier*/, int32_t n) {
    const std::optional<uint32_t> id = TipString(n);
    if (!id) {
        return;
    }
    if (const std::optional<std::string> tip = FormatResourceString(*id)) {
        text_->setText(QString::fromStdString(*tip));
    }
}

void UI_PaneContainerWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label is in no layout, so it has to be fitted to the panel at each resize.
    text_->setGeometry(rect());
}
