#pragma once

#include "Utility/UT_Notifier.h"

#include <string>

class BrowserSelection;
class ThumbnailView;

// The list of things a browser offers, which the frame's item view shows through its thumbnail
// view. It follows a selection source (the browser's tabs), which it does not own.
class BrowserItemList : public UT_Notifier, public UT_Listener {
public:
    // Listens to its thumbnail view and to `source` (which may be null) and remembers it.
    virtual bool SetSelectionSource(BrowserSelection* source);
    virtual ThumbnailView* GetThumbnailView() { return nullptr; }
    // What one item is called ("Color Scheme"); "item" without a thumbnail view.
    virtual bool GetNoun(std::string& out);
    // "<count> <noun>s", counting the thumbnail view's entries (0 without one).
    virtual bool GetCountText(std::string& out);
    virtual BrowserSelection* GetSelectionSource() { return source_; }

private:
    BrowserSelection* source_ = nullptr;
};
