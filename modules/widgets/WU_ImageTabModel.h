#pragma once

#include "Utility/UT_IntRect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What a point of the strip lies on. The numbers are those the strip has always reported.
enum class WU_TabHit { None = 0, LeftArrow = 1, RightArrow = 2, Page = 3 };

// A command the strip sends its owner: command 5000 with code 1 when a page was pressed and
// code 2 when it was double-clicked. The owner sees both in one word, command in the low half.
struct WU_TabCommand {
    static constexpr uint16_t kCommand = 5000;
    static constexpr uint16_t kPressed = 1;
    static constexpr uint16_t kDoubleClicked = 2;

    uint16_t command = kCommand;
    uint16_t code = kPressed;

    uint32_t WParam() const { return static_cast<uint32_t>(code) << 16 | command; }
    friend bool operator==(const WU_TabCommand&, const WU_TabCommand&) = default;
};

// What a mouse move in a pressed tab leads to: nothing, the press reported again, or the start
// of a drag of the tab's page.
struct WU_TabMoveResult {
    enum class Kind { Nothing, PressedAgain, BeginDrag };
    Kind kind = Kind::Nothing;
    int page = -1;
};

enum class WU_RemovePageResult { Removed, OutsideRange };

// One tab of the strip, in strip coordinates.
struct WU_ImageTab {
    UT_IntRect rect;
    UT_IntRect picture; // inside the tab, tab coordinates; empty when pictures have no size
    int page = 0;
    bool shown = false;
    bool selected = false;
};

// The page tab strip without its window: tabs laid out along the strip, the range of pages
// they show, the two scroll arrows at the right end (shown only while the pages do not all
// fit), the selected page, hit testing, and the commands a press or a double click sends. The
// window (WU_ImageTabViewer) paints it and turns mouse events into calls on it.
class WU_ImageTabModel {
public:
    // The message shown when a page outside the strip is removed.
    static constexpr std::string_view kOutsideRangeMessage =
        "Pagenumber outside range - NB send LBN_ERR";

    WU_ImageTabModel(int tabWidth, int pictureWidth, int pictureHeight);

    // Lays out the arrows and as many tabs as fit beside them; done once, when the window is
    // made at its size. The tabs are hidden until pages are added.
    void Layout(int width, int height);

    void AddPage();
    // Shows pages start.. end (at most one per tab) in the tabs from the first.
    void ShowRange(int start, int end);
    // Shows as many pages from `page` on as the tabs hold.
    void ScrollTo(int page);
    // A page outside 0..count - 1 changes nothing.
    [[nodiscard]] WU_RemovePageResult RemovePage(int page);
    void Reset();
    // Marks the tab showing `page`; a negative page changes nothing.
    void SelectPage(int page);
    // The arrows in scroll mode; false when the range cannot move that way.
    bool ScrollBack();
    bool ScrollForward();

    // The page under (x, y) with what lies there, or -1.
    int HitTest(int x, int y, WU_TabHit& kind) const;
    // The index of the shown tab under (x, y), or -1.
    int TabAt(int x, int y) const;

    // A press on the strip away from any tab: the arrows scroll, a page sends the pressed
    // command.
    std::optional<WU_TabCommand> StripPressed(int x, int y);
    // The left button went down in tab `tab` at (x, y), tab coordinates: the page is selected
    // and the pressed command is sent.
    WU_TabCommand TabPressed(int tab, int x, int y);
    WU_TabMoveResult TabMoved(int tab, int x, int y);
    void TabReleased(int tab);
    WU_TabCommand TabDoubleClicked(int tab) const;

    int PageCount() const { return pageCount_; }
    int First() const { return first_; }
    int Last() const { return last_; }
    int Selected() const { return selected_; }
    bool IsScrolling() const { return scrolling_; }
    int ArrowWidth() const { return arrowWidth_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<WU_ImageTab>& Tabs() const { return tabs_; }
    // The left and right arrows, triangles in strip coordinates.
    const std::array<UT_IntPoint, 3>& LeftArrow() const { return leftArrow_; }
    const std::array<UT_IntPoint, 3>& RightArrow() const { return rightArrow_; }

private:
    int TabCount() const { return static_cast<int>(tabs_.size()); }
    bool PagesFit() const;

    int tabWidth_;
    int pictureWidth_;
    int pictureHeight_;
    int width_ = 0;
    int height_ = 0;
    int arrowWidth_ = 0;
    int pageCount_ = 0;
    int first_ = 0;
    int last_ = 0;
    int selected_ = -1;
    bool scrolling_ = false;
    std::vector<WU_ImageTab> tabs_;
    std::array<UT_IntPoint, 3> leftArrow_{};
    std::array<UT_IntPoint, 3> rightArrow_{};
    // The tab the left button went down in, and where.
    int pressedTab_ = -1;
    UT_IntPoint pressPoint_{};
};
