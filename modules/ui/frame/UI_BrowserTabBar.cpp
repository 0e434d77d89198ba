#include "ui/frame/UI_BrowserTabBar.h"

#include "ui/kit/UI_MainFrameLayout.h"

#include <QPushButton>

namespace {

// The buttons' size: the tab bitmaps' size on a large and on a small screen.
constexpr int kLargeWidth = 64;
constexpr int kLargeHeight = 48;
constexpr int kSmallWidth = 48;
constexpr int kSmallHeight = 36;

} // namespace

UI_BrowserTabBar::UI_BrowserTabBar(bool large, QWidget* parent) : QGroupBox(parent), large_(large) {
    const int width = large ? kLargeWidth : kSmallWidth;
    const int height = large ? kLargeHeight : kSmallHeight;
    const UI_TabBarGeometry geometry = UI_ComputeTabBarGeometry(large, width, height);
    setFixedSize(geometry.width, geometry.height);
    static const char* const kTexts[] = {"Text", "Images", "Colour", "Layout"};
    for (int index = 0; index < 4; ++index) {
        auto* button = new QPushButton(tr(kTexts[index]), this);
        button->setObjectName(QString("browserTab%1").arg(kButtonIds[index]));
        button->setGeometry(geometry.buttons[index].x, geometry.buttons[index].y, width, height);
        const auto browser = static_cast<Browser>(index);
        connect(button, &QPushButton::clicked, this, [this, browser] {
            if (show_) {
                show_(browser);
            }
        });
        buttons_[index] = button;
    }
}

void UI_BrowserTabBar::EnableButton(Browser browser, bool enabled) {
    buttons_[browser]->setEnabled(enabled);
}
