/*
 * Subscribes a list to the two things it follows, its thumbnail view and a selection source, and
 * builds its texts from the view's noun and count.
 */
#include "bd/BrowserItemList.h"

#include "bd/BrowserSelection.h"
#include "bd/ThumbnailView.h"

bool BrowserItemList::SetSelectionSource(BrowserSelection* source) {
    if (ThumbnailView* view = GetThumbnailView()) {
        view->AddListener(this);
    }
    if (source != nullptr) {
        source->AddListener(this);
    }
    source_ = source;
    return true;
}

bool BrowserItemList::GetNoun(std::string& out) {
    if (ThumbnailView* view = GetThumbnailView()) {
        return view->GetNoun(out);
    }
    // Without a view the noun is never empty, so the count text reads "0 items".
    out = "item";
    return true;
}

bool BrowserItemList::GetCountText(std::string& out) {
    ThumbnailView* view = GetThumbnailView();
    std::string noun;
    (void)GetNoun(noun);
    out = std::to_string(view != nullptr ? view->GetCount() : 0) + " " + noun + "s";
    return true;
}
