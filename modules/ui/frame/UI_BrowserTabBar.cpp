/*
 * Builds a fixed-size bar of four icon buttons and forwards each click to the callback set with
 * SetShowBrowser. One index from 0 to 3 ties together the Browser value, the button id, the text,
 * the picture and the geometry slot, so these lists must keep the same order. Help topics are
 * worked out from the same ids, by position or by keyboard focus.
 */
#include "ui/frame/UI_BrowserTabBar.h"

#include "ui/frame/UI_BrowserTabBarIcons.h"
#include "ui/kit/UI_MainFrameLayout.h"

#include "Utility/UT_ApplicationServices.h"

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
    static constexpr UI_BrowserTabPicture kPictures[] = {
        UI_BrowserTabPicture::Text, UI_BrowserTabPicture::Images, UI_BrowserTabPicture::Colour,
        UI_BrowserTabPicture::Layout};
    // The picture leaves the button's edge and its pressed look room around it.
    const QSize picture(width - width / 4, height - height / 4);
    for (int index = 0; index < 4; ++index) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString("browserTab%1").arg(kButtonIds[index]));
        button->setIcon(UI_BrowserTabIcon(kPictures[index], picture));
        // A large button of 64 by 48 gets a picture of 48 by 36, a small one of 48 by 36 gets 36
        // by 27.
        button->setIconSize(picture);
        button->setToolTip(tr(kTexts[index]));
        button->setAccessibleName(tr(kTexts[index]));
        button->setGeometry(geometry.buttons[index].x, geometry.buttons[index].y, width, height);
        const auto browser = static_cast<Browser>(index);
        // The browser is captured by value because the click comes after the loop has ended. show_
        // is read at click time, so it may be set or changed after construction.
        connect(button, &QPushButton::clicked, this, [this, browser] {
            if (show_) {
                show_(browser);
            }
        });
        buttons_[index] = button;
    }
}

void UI_BrowserTabBar::EnableButton(Browser browser, bool enabled) {
    // The enum value is the array index, so only the four named values are valid.
    buttons_[browser]->setEnabled(enabled);
}

uint32_t UI_BrowserTabBar::HelpContextAt(const QPoint& point) const {
    for (size_t index = 0; index < buttons_.size(); ++index) {
        if (buttons_[index]->geometry().contains(point)) {
            // The second button has id 1202, so its topic is 155172 + 1202 = 156374.
            return kHelpBase + static_cast<uint32_t>(kButtonIds[index]);
        }
    }
    return kHelpBase;
}

void UI_BrowserTabBar::ShowCommandHelp() const {
    uint32_t context = kHelpBase;
    // At most one widget has the focus, so at most one id is added to the base.
    for (size_t index = 0; index < buttons_.size(); ++index) {
        if (buttons_[index]->hasFocus()) {
            context += static_cast<uint32_t>(kButtonIds[index]);
        }
    }
    (void)UT_ShowHelp(UT_HelpCommand::Context, context);
}
