#pragma once

#include <QGroupBox>

#include <array>
#include <cstdint>
#include <functional>

class QPushButton;

// The four picture buttons at the head of the pane column that open the text, image, colour
// and layout browsers, each named by its tooltip. Large buttons on a large screen, small ones
// on a small screen.
class UI_BrowserTabBar : public QGroupBox {
public:
    enum Browser { Text = 0, Image = 1, Colour = 2, Layout = 3 };
    static constexpr std::array<int, 4> kButtonIds = {1201, 1202, 1203, 1204};
    // Help topics: this base plus the button's id; the base alone beside the buttons.
    static constexpr uint32_t kHelpBase = 155172;

    UI_BrowserTabBar(bool large, QWidget* parent = nullptr);

    // Called with the browser a button asks for (the main view opens it and the document notes
    // the action for its tips).
    void SetShowBrowser(std::function<void(Browser)> show) { show_ = std::move(show); }
    void EnableButton(Browser browser, bool enabled);
    QPushButton* Button(Browser browser) const { return buttons_[browser]; }
    bool IsLarge() const { return large_; }

    // The help topic at a point of the bar: the button's there, else the base.
    uint32_t HelpContextAt(const QPoint& point) const;
    // F1: the topic of the button with the focus (the base when none has it).
    void ShowCommandHelp() const;

private:
    bool large_;
    std::array<QPushButton*, 4> buttons_{};
    std::function<void(Browser)> show_;
};
