/*
 * Answers the frame's questions by asking the browser's item list and that list's thumbnail view,
 * with fixed fallbacks where either is absent.
 */
#include "bd/Browser.h"

#include "bd/BrowserSelection.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"

void Browser::ConnectParts() {
    BrowserItemList* list = GetItemList();
    if (list == nullptr) {
        return;
    }
    BrowserSelection* source = GetTabSource();
    list->SetSelectionSource(source);
    if (!TabSourceFollowsList() || source == nullptr) {
        return;
    }
    if (ThumbnailView* view = list->GetThumbnailView()) {
        source->AddListener(view);
    }
}

bool Browser::GetTitle(std::string& out) {
    std::string noun;
    if (BrowserItemList* list = GetItemList()) {
        (void)list->GetNoun(noun);
    }
    // A view may answer with an empty noun, which gives "Browser" rather than a lone "s"; "Design"
    // gives "Designs".
    out = noun.empty() ? std::string("Browser") : noun + "s";
    return true;
}

int32_t Browser::CurrentItemCount() {
    BrowserItemList* list = GetItemList();
    ThumbnailView* view = list != nullptr ? list->GetThumbnailView() : nullptr;
    return view != nullptr ? view->GetCount() : 0;
}
