#pragma once

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <string>

class ThumbnailView;

// What an item list follows: the tabs of a browser (a selection, or any other source of
// entries) with a current index, and, in an item list's second view, the one name shown.
class BrowserTabSource : public UT_Notifier {
public:
    virtual int32_t GetCurrentIndex() = 0;
    virtual void ShowName(const std::string& name) = 0;
    virtual void ClearName() = 0;
};

// The model a browser hands its frame for the item view: the thumbnail view, its texts for the
// side panel, and the views it can switch between. It passes its thumbnail view's events on to
// its own listeners unchanged.
class BrowserItemList : public UT_Notifier, public UT_Listener {
public:
    // Listens to the thumbnail view and to the source (not owned) and remembers the source.
    virtual void SetSelectionSource(BrowserTabSource* source);
    virtual bool HasTwoViews() { return false; }
    virtual bool GetFirstViewName(std::string& out);
    virtual bool GetSecondViewName(std::string& out);
    virtual ThumbnailView* GetThumbnailView() { return nullptr; }
    virtual bool GetCurrentText(std::string& out);
    virtual bool GetCurrentCaption(std::string& out);
    // "<count> <noun>s".
    virtual bool GetCountText(std::string& out);
    // The thumbnail view's noun; "item" without a view.
    virtual bool GetNoun(std::string& out);
    virtual void SetGridMode(bool on);
    virtual BrowserTabSource* GetSelectionSource() { return source_; }
    virtual bool CanSwitchView(bool /*second*/) { return true; }
    virtual bool ShowsSidePanel() { return true; }
    virtual bool GetSwitchName(std::string& out) { return GetCurrentCaption(out); }
    virtual bool OnSourceIndexChanged(int32_t /*index*/) { return true; }
    virtual bool BeforeSourceNotify(UT_Notifier* /*notifier*/, int32_t /*event*/) { return true; }

    // Switches the thumbnail view to its first or second view; in the second the source shows
    // only the name of what was current, in the first all its names again.
    void SwitchView(bool second);

    void OnNotify(UT_Notifier* notifier, int32_t event) override;

private:
    BrowserTabSource* source_ = nullptr;
};
