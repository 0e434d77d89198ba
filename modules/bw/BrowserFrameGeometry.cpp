/*
 * Computes frame placement and child layout from plain numbers, with no widget involved. Cascade
 * keeps the program-wide next rectangle in one file-level variable that Take advances and Reset
 * rewinds. LayoutFor builds on TabsHeightFor, whose inverse ClientHeightForTabs uses the same two
 * margins.
 */
#include "bw/BrowserFrameGeometry.h"

namespace browser_frame {

namespace {
// The pane takes 65 pixels and its gaps another 3 from the tab window.
constexpr int kTabsMarginWithPane = 128;
constexpr int kTabsMarginWithoutPane = 60;

UT_IntRect cascade = Cascade::kFirst;
} // namespace

UT_IntRect Cascade::Take() {
    const UT_IntRect taken = cascade;
    cascade = UT_IntRect{cascade.left + kStep, cascade.top + kStep, cascade.right + kStep,
                         cascade.bottom + kStep};
    // Checked after the step, so left edges run 20, 40, 60, 80, 100, 120 and the seventh frame is
    // back at 20.
    if (cascade.left > kLastLeft) {
        cascade = kFirst;
    }
    return taken;
}

void Cascade::Reset() {
    cascade = kFirst;
}

int TabsHeightFor(int h, bool hasPane) {
    return h - (hasPane ? kTabsMarginWithPane : kTabsMarginWithoutPane);
}

int ClientHeightForTabs(int tabsHeight, bool hasPane) {
    return tabsHeight + (hasPane ? kTabsMarginWithPane : kTabsMarginWithoutPane);
}

Layout LayoutFor(int w, int h, bool hasPane, bool hasApply) {
    Layout layout;
    layout.tabs = UT_IntRect{8, 12, w - 8, 12 + TabsHeightFor(h, hasPane)};
    layout.pane = UT_IntRect{8, h - 114, w - 8, h - 114 + kPaneHeight};
    layout.label = UT_IntRect{2, h - 20, w - 2, h - 20 + kLabelHeight};
    layout.buttonY = h - 44;
    // The right-hand buttons stand 71 pixels apart, kButtonWidth plus kButtonGap: Apply, OK,
    // Cancel from left to right.
    layout.okX = w - 140;
    layout.cancelX = w - 69;
    layout.applyX = w - 211;
    layout.helpX = 9;
    layout.firstFreeLeft = 80;
    layout.lastFreeLeft = hasApply ? w - 282 : w - 211;
    return layout;
}

ButtonStates ButtonStatesFor(bool canApply) {
    return ButtonStates{canApply, canApply, canApply ? "Cancel" : "Close"};
}

} // namespace browser_frame
