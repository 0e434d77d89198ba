#pragma once

// A browser made in code for the window tests: named tabs, a thumbnail view of coloured squares,
// an optional pane, and counts of what the frame reported back.

#include "bd/Browser.h"
#include "bd/BrowserSelection.h"
#include "bd/InstructionsPane.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"

#include "WindowsUtility/WU_DrawingSurface.h"

#include "Utility/UT_ApplicationServices.h"

#include <string>
#include <vector>

namespace bw_test {

class Tabs : public BrowserSelection {
public:
    std::vector<std::string> names{"First", "Second", "Third"};
    int32_t GetEntryCount() override { return static_cast<int32_t>(names.size()); }
    bool GetEntryName(int32_t index, std::string& out) override {
        // An index outside the names makes at() throw, so a wrong index cannot pass unnoticed; a
        // negative one turns into a huge size_t and throws too.
        out = names.at(static_cast<size_t>(index));
        return true;
    }
};

class Squares : public ThumbnailView {
public:
    int32_t count = 10;
    PictureSize picture{100, 100};
    bool canDrag = false;
    // The index of each drag started, in order.
    std::vector<int32_t> drags;

    int32_t GetCount() override { return count; }
    PictureSize GetPictureSize() override { return picture; }
    // Ignores the index: all items share the one size that GetPictureSize reports.
    bool GetPictureSizeAt(int32_t, PictureSize& out) override {
        out = picture;
        return true;
    }
    bool GetNoun(std::string& out) override {
        // The singular form; the panel test expects the count field to read "10 Squares".
        out = "Square";
        return true;
    }
    bool GetItemText(int32_t index, std::string& out) override {
        out = "Square number " + std::to_string(index);
        return true;
    }
    bool DrawPicture(int32_t index, WU_RasterTarget& target, const UT_IntRect& rect) override {
        // Only a drawing surface has the calls used below; for another kind of target nothing is
        // drawn and the result is false.
        auto* surface = dynamic_cast<WU_DrawingSurface*>(&target);
        if (surface == nullptr) {
            return false;
        }
        // Neighbouring squares differ in shade: index 0 gives 40, index 9 gives 220, and index 10
        // starts again at 40, so the value always fits a uint8_t for indexes from 0 up.
        const uint8_t shade = static_cast<uint8_t>(40 + 20 * (index % 10));
        surface->SetPen(WU_Pen{WU_PenStyle::Null, 0.0, UT_Colour{}});
        surface->SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour{shade, 90, 160, 255}});
        surface->Rectangle(
            WU_DeviceRect{static_cast<double>(rect.left), static_cast<double>(rect.top),
                          static_cast<double>(rect.right), static_cast<double>(rect.bottom)});
        return true;
    }
    bool CanDrag() override { return canDrag; }
    void StartDrag(int32_t index) override { drags.push_back(index); }
};

class SquareList : public BrowserItemList {
public:
    Squares view;
    bool sidePanel = true;
    ThumbnailView* GetThumbnailView() override { return &view; }
    bool ShowsSidePanel() override { return sidePanel; }
};

class Pane : public InstructionsPane {
public:
    int32_t count = 3;
    bool GetInstructions(std::string& out) override {
        out = "Choose a square for the frame.";
        return true;
    }
    int32_t GetCount() override { return count; }
};

class TestBrowser : public Browser {
public:
    Tabs tabs;
    SquareList list;
    Pane pane;
    // The flags are read at each call, so a change shows the next time the frame asks; without a
    // list or pane the getter returns null.
    bool withList = true;
    bool withPane = false;
    bool hasApply = true;
    bool canApply = true;
    bool okCloses = true;
    int32_t helpContext = 0;
    int ok = 0;
    int cancel = 0;
    int apply = 0;
    int activated = 0;

    BrowserSelection* GetTabSource() override { return &tabs; }
    BrowserItemList* GetItemList() override { return withList ? &list : nullptr; }
    BrowserPane* GetPane() override { return withPane ? &pane : nullptr; }
    bool HasApplyButton() override { return hasApply; }
    bool CanApply() override { return canApply; }
    bool GetInstructions(std::string& out) override {
        out = "Double-click a square to use it.";
        return true;
    }
    bool OnOK() override {
        // Counted before answering, so an OK that the browser refuses is counted as well.
        ++ok;
        return okCloses;
    }
    bool OnCancel() override {
        ++cancel;
        return true;
    }
    bool OnApply() override {
        ++apply;
        return true;
    }
    // Returns the running count, 1 for the first activation.
    int32_t OnActivated() override { return ++activated; }
    int32_t GetHelpContext() override { return helpContext; }
};

} // namespace bw_test
