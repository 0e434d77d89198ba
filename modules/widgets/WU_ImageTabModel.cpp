/*
 * Works out the tab strip's geometry, visible pages and reactions to the mouse as plain numbers,
 * without drawing. Layout must come before pages are added, since it replaces the tabs with hidden
 * ones. Tabs are slots and pages are numbers: ShowRange maps a run of pages onto the slots, and
 * scrolling and removal go through it. Scroll mode starts in AddPage when the pages no longer fit
 * and ends in RemovePage or Reset.
 */
#include "widgets/WU_ImageTabModel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A move of more than this many pixels with the button down starts a drag.
constexpr int DragThreshold = 1;

// Whether the centre of pixel (x, y) lies inside the triangle (either winding).
bool InTriangle(const std::array<UT_IntPoint, 3>& corners, int x, int y) {
    // The sign of a side value tells on which side of an edge the pixel centre lies. Mixed signs
    // mean outside, whichever way the corners run; a zero does not rule the point out.
    const double px = x + 0.5;
    const double py = y + 0.5;
    auto side = [&](const UT_IntPoint& a, const UT_IntPoint& b) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    };
    const double d1 = side(corners[0], corners[1]);
    const double d2 = side(corners[1], corners[2]);
    const double d3 = side(corners[2], corners[0]);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

bool Inside(const UT_IntRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

// The tab width is kept at 1 or more because Layout and AddPage divide by it.
WU_ImageTabModel::WU_ImageTabModel(int tabWidth, int pictureWidth, int pictureHeight)
    : tabWidth_(std::max(1, tabWidth)), pictureWidth_(pictureWidth), pictureHeight_(pictureHeight) {
}

void WU_ImageTabModel::Layout(int width, int height) {
    width_ = width;
    height_ = height;
    // For a strip of 300 by 30 with tabs 50 wide: a is 10, the arrows take 21 pixels and (300 -
    // 21) / 50 leaves 5 tabs, starting at 0, 49, 98, 147 and 196.
    const int a = height / 3;
    arrowWidth_ = 2 * a + 1;
    const int tip = height - height / 6 - 4;
    leftArrow_ = {UT_IntPoint{width - 2 * a - 1, tip}, UT_IntPoint{width - a - 1, height - a - 4},
                  UT_IntPoint{width - a - 1, height - 5}};
    rightArrow_ = {UT_IntPoint{width, tip}, UT_IntPoint{width - a, height - a - 4},
                   UT_IntPoint{width - a, height - 5}};
    const int count = std::max(0, (width - arrowWidth_) / tabWidth_);
    tabs_.assign(static_cast<size_t>(count), WU_ImageTab{});
    for (int i = 0; i < count; ++i) {
        WU_ImageTab& tab = tabs_[static_cast<size_t>(i)];
        // Neighbouring tabs share their edge pixel.
        const int left = i * (tabWidth_ - 1);
        tab.rect = UT_IntRect{left, 0, left + tabWidth_, height};
        if (pictureWidth_ > 0 && pictureHeight_ > 0) {
            const int x = (tabWidth_ - pictureWidth_) / 2;
            const int y = (height - pictureHeight_) / 2;
            tab.picture = UT_IntRect{x, y, x + pictureWidth_, y + pictureHeight_};
        }
    }
}

bool WU_ImageTabModel::PagesFit() const {
    // The product is 64 bits wide so that a large page count cannot overflow it. With 279 pixels
    // beside the arrows and tabs 50 wide, 5 pages (250) fit and 6 (300) do not.
    return static_cast<int64_t>(pageCount_) * tabWidth_ <= width_ - arrowWidth_;
}

void WU_ImageTabModel::AddPage() {
    ++pageCount_;
    if (scrolling_) {
        return;
    }
    if (!PagesFit()) {
        // The slots already show the pages that fit, so only the mode and last_ change. Pages
        // added later are just counted until scrolling brings them in.
        scrolling_ = true;
        last_ = first_ + (width_ - arrowWidth_) / tabWidth_ - 1;
        return;
    }
    const int page = pageCount_ - 1;
    if (page < TabCount()) {
        WU_ImageTab& tab = tabs_[static_cast<size_t>(page)];
        tab.page = page;
        tab.shown = true;
        tab.selected = page == selected_;
    }
    last_ = page;
}

void WU_ImageTabModel::ShowRange(int start, int end) {
    // The range is cut to the slots: with 5 tabs, 3 to 20 becomes 3 to 7. An end below start hides
    // all tabs, as when the last page is removed and the range is 0 to -1. start is used as given,
    // so the caller keeps it within the pages.
    end = std::min(end, start + TabCount() - 1);
    for (WU_ImageTab& tab : tabs_) {
        tab.selected = false;
    }
    // Tabs past the range are hidden, so none goes on showing a page from before.
    for (int i = 0; i < TabCount(); ++i) {
        WU_ImageTab& tab = tabs_[static_cast<size_t>(i)];
        const int page = start + i;
        tab.shown = page <= end;
        tab.page = page;
        tab.selected = tab.shown && page == selected_;
    }
    first_ = start;
    last_ = end;
}

WU_RemovePageResult WU_ImageTabModel::RemovePage(int page) {
    if (page < 0 || page >= pageCount_) {
        return WU_RemovePageResult::OutsideRange;
    }
    --pageCount_;
    if (!PagesFit()) {
        // Still scrolling; a range that now runs past the last page moves back onto it.
        if (last_ > pageCount_ - 1) {
            // One step back is enough because one page went: with 3 to 7 of 8 pages showing, a
            // removal leaves pages 0 to 6 and the range becomes 2 to 6.
            ShowRange(first_ - 1, last_ - 1);
        }
        return WU_RemovePageResult::Removed;
    }
    scrolling_ = false;
    ShowRange(0, pageCount_ - 1);
    return WU_RemovePageResult::Removed;
}

void WU_ImageTabModel::Reset() {
    for (WU_ImageTab& tab : tabs_) {
        tab.shown = false;
        tab.selected = false;
    }
    pageCount_ = first_ = last_ = 0;
    selected_ = -1;
    scrolling_ = false;
    pressedTab_ = -1;
}

void WU_ImageTabModel::SelectPage(int page) {
    if (page < 0) {
        return;
    }
    // A page out of view is still remembered, and ShowRange marks it when it scrolls in. The old
    // mark is cleared first, so selecting the same page again leaves it marked.
    for (WU_ImageTab& tab : tabs_) {
        if (tab.shown && tab.page == selected_) {
            tab.selected = false;
        }
        if (tab.shown && tab.page == page) {
            tab.selected = true;
        }
    }
    selected_ = page;
}

void WU_ImageTabModel::ScrollTo(int page) {
    ShowRange(page, std::min(page + TabCount() - 1, pageCount_ - 1));
}

bool WU_ImageTabModel::ScrollBack() {
    if (!scrolling_ || first_ <= 0) {
        return false;
    }
    ShowRange(first_ - 1, last_ - 1);
    return true;
}

bool WU_ImageTabModel::ScrollForward() {
    if (!scrolling_ || last_ >= pageCount_ - 1) {
        return false;
    }
    ShowRange(first_ + 1, last_ + 1);
    return true;
}

int WU_ImageTabModel::TabAt(int x, int y) const {
    // Where two tabs share a pixel, the left one has it.
    for (int i = 0; i < TabCount(); ++i) {
        const WU_ImageTab& tab = tabs_[static_cast<size_t>(i)];
        if (tab.shown && Inside(tab.rect, x, y)) {
            return i;
        }
    }
    return -1;
}

int WU_ImageTabModel::HitTest(int x, int y, WU_TabHit& kind) const {
    // The arrows count only in scroll mode and are tested before the tabs, the right one first.
    if (scrolling_ && InTriangle(rightArrow_, x, y)) {
        kind = WU_TabHit::RightArrow;
        return -1;
    }
    if (scrolling_ && InTriangle(leftArrow_, x, y)) {
        kind = WU_TabHit::LeftArrow;
        return -1;
    }
    const int tab = TabAt(x, y);
    if (tab < 0) {
        kind = WU_TabHit::None;
        return -1;
    }
    kind = WU_TabHit::Page;
    return tabs_[static_cast<size_t>(tab)].page;
}

std::optional<WU_TabCommand> WU_ImageTabModel::StripPressed(int x, int y) {
    WU_TabHit kind = WU_TabHit::None;
    HitTest(x, y, kind);
    switch (kind) {
    case WU_TabHit::LeftArrow:
        ScrollBack();
        return std::nullopt;
    case WU_TabHit::RightArrow:
        ScrollForward();
        return std::nullopt;
    case WU_TabHit::Page:
        return WU_TabCommand{WU_TabCommand::kCommand, WU_TabCommand::kPressed};
    case WU_TabHit::None:
        break;
    }
    return std::nullopt;
}

WU_TabCommand WU_ImageTabModel::TabPressed(int tab, int x, int y) {
    pressedTab_ = tab;
    pressPoint_ = UT_IntPoint{x, y};
    if (tab >= 0 && tab < TabCount()) {
        // The page is selected before the command goes back, so an owner that handles it already
        // sees the new selection.
        SelectPage(tabs_[static_cast<size_t>(tab)].page);
    }
    return WU_TabCommand{WU_TabCommand::kCommand, WU_TabCommand::kPressed};
}

WU_TabMoveResult WU_ImageTabModel::TabMoved(int tab, int x, int y) {
    if (tab != pressedTab_ || tab < 0 || tab >= TabCount()) {
        return {};
    }
    const int page = tabs_[static_cast<size_t>(tab)].page;
    // After a press at (10, 10), a move to (11, 11) only repeats the press, while (12, 10) starts
    // a drag. Forgetting the pressed tab keeps one press from starting a second drag.
    if (std::abs(x - pressPoint_.x) > DragThreshold ||
        std::abs(y - pressPoint_.y) > DragThreshold) {
        pressedTab_ = -1;
        return WU_TabMoveResult{WU_TabMoveResult::Kind::BeginDrag, page};
    }
    SelectPage(page);
    return WU_TabMoveResult{WU_TabMoveResult::Kind::PressedAgain, page};
}

void WU_ImageTabModel::TabReleased(int tab) {
    if (tab == pressedTab_) {
        pressedTab_ = -1;
    }
}

// The command does not name the page, and this call leaves the selection alone.
WU_TabCommand WU_ImageTabModel::TabDoubleClicked(int) const {
    return WU_TabCommand{WU_TabCommand::kCommand, WU_TabCommand::kDoubleClicked};
}
