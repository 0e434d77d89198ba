#pragma once

// The numbers of a browser frame, apart from any widget: where each new frame is placed, where
// its children go for a client size, and what its buttons show.

#include "Utility/UT_IntRect.h"

#include <string>

namespace browser_frame {

constexpr int kButtonWidth = 63;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
// The client size the children are first made for; the first resize replaces it.
constexpr int kDefaultClientWidth = 520;
constexpr int kDefaultClientHeight = 363;
constexpr int kLabelWidth = 516;
constexpr int kLabelHeight = 18;
constexpr int kPaneHeight = 65;

// The rectangle the next new frame takes: each frame 20 pixels right of and below the one before,
// from (20, 20, 540, 383), back there once the left edge would pass 120. Shared by every frame
// of the program.
class Cascade {
public:
    static UT_IntRect Take();
    // Back to the first place (tests).
    static void Reset();
    static constexpr UT_IntRect kFirst{20, 20, 540, 383};
    static constexpr int kStep = 20;
    static constexpr int kLastLeft = 120;
};

// Where the children of a frame of client size w x h go.
struct Layout {
    UT_IntRect tabs;
    UT_IntRect pane;
    UT_IntRect label;
    int buttonY = 0;
    int okX = 0;
    int cancelX = 0;
    int applyX = 0;
    int helpX = 0;
    // For the extra buttons of derived frames: the first free left edge, and the left edge of
    // the last free button place.
    int firstFreeLeft = 0;
    int lastFreeLeft = 0;
};
Layout LayoutFor(int w, int h, bool hasPane, bool hasApply);

// The tab window's height for a client height, and back.
int TabsHeightFor(int h, bool hasPane);
int ClientHeightForTabs(int tabsHeight, bool hasPane);

// OK and Apply are enabled when the browser can apply; else Cancel reads "Close".
struct ButtonStates {
    bool okEnabled = true;
    bool applyEnabled = true;
    std::string cancelText;
};
ButtonStates ButtonStatesFor(bool canApply);

} // namespace browser_frame
