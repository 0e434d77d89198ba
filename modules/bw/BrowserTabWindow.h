#pragma once

#include "bw/BrowserWindowControl.h"

#include "Utility/UT_IntRect.h"
#include "Utility/UT_Notifier.h"

class BrowserSelection;
class BrowserTabRows;

// The tab control of a browser frame over its tab source. Its display area, under the tabs and
// inside the panel's border, holds the item view. Tabs that do not fit the width wrap into rows
// when the source asks for multi-line tabs, and scroll when it does not.
// Events to its listeners: 0 when the tabs were rebuilt (the frame lays itself out again).
class BrowserTabWindow : public BrowserWindowControl, public UT_Listener, public UT_Notifier {
public:
    static constexpr int kPanelBorder = 2;

    // The source is borrowed (none: no tabs) and must outlive the window.
    BrowserTabWindow(uint32_t id, QWidget* parent, BrowserSelection* source,
                     const UT_IntRect& rect);
    ~BrowserTabWindow() override;

    // The display area inside a tab window of that size, in its own coordinates.
    UT_IntRect DisplayRectFor(int width, int height) const;
    // The tab window's size around a display area of that size.
    void SizeForDisplay(int displayWidth, int displayHeight, int& width, int& height) const;

    // Moves to the next or previous tab; false when there is none or the source refused it.
    bool NextTab();
    bool PreviousTab();
    // The tab shown, -1 for none.
    int CurrentTab() const;
    int TabCount() const;
    BrowserTabRows& TabBar() const { return *tabBar_; }

    void OnNotify(UT_Notifier* notifier, int32_t event) override;
    // The tabs run across the whole width.
    void OnSize(int width, int height) override;

protected:
    // The user chose a tab: the source selects its entry.
    virtual void OnSelectionChanged(int tab);
    virtual void AfterSelectionChanged() {}
    virtual void RebuildTabs();

private:
    bool SelectTab(int tab);
    void ShowSourceCurrent();

    BrowserSelection* source_;
    BrowserTabRows* tabBar_ = nullptr;
    bool rebuilding_ = false;
};
