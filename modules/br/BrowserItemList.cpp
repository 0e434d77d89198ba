/*
 * Connects a thumbnail view with the tab source it follows. Texts are fetched from the view at
 * each call, and a missing view gives false or a default. View events are passed on to listeners,
 * while source events end here and can become OnSourceIndexChanged calls. SwitchView changes the
 * view first and the source afterwards.
 */
#include "br/BrowserItemList.h"

#include "br/ThumbnailView.h"

void BrowserItemList::SetSelectionSource(BrowserTabSource* source) {
    if (ThumbnailView* view = GetThumbnailView())
        view->AddListener(this);
    if (source)
        source->AddListener(this);
    source_ = source;
}

bool BrowserItemList::GetFirstViewName(std::string& out) {
    out.clear();
    return false;
}

bool BrowserItemList::GetSecondViewName(std::string& out) {
    out.clear();
    return false;
}

bool BrowserItemList::GetCurrentText(std::string& out) {
    ThumbnailView* view = GetThumbnailView();
    return view && view->GetItemText(view->GetCurrent(), out);
}

bool BrowserItemList::GetCurrentCaption(std::string& out) {
    ThumbnailView* view = GetThumbnailView();
    return view && view->GetCaption(view->GetCurrent(), out);
}

bool BrowserItemList::GetCountText(std::string& out) {
    ThumbnailView* view = GetThumbnailView();
    std::string noun;
    GetNoun(noun);
    // The answer of GetNoun is not checked, only its text used; without a view the result is "0
    // items".
    out = std::to_string(view ? view->GetCount() : 0) + ' ' + noun + 's';
    return true;
}

bool BrowserItemList::GetNoun(std::string& out) {
    if (ThumbnailView* view = GetThumbnailView())
        return view->GetNoun(out);
    out = "item";
    return true;
}

void BrowserItemList::SetGridMode(bool on) {
    if (ThumbnailView* view = GetThumbnailView())
        view->SetGridMode(on);
}

void BrowserItemList::SwitchView(bool second) {
    if (!HasTwoViews() || !CanSwitchView(second))
        return;
    std::string name;
    // Fetched before SetViewMode, whose notification can lead to another current item.
    const bool named = GetSwitchName(name);
    if (ThumbnailView* view = GetThumbnailView())
        view->SetViewMode(second);
    if (!source_)
        return;
    if (!second)
        source_->ClearName();
    else if (named)
        source_->ShowName(name);
}

void BrowserItemList::OnNotify(UT_Notifier* notifier, int32_t event) {
    // The null test matters while source_ is null too: the two would compare equal and source_
    // would be dereferenced below.
    if (notifier != nullptr && notifier == source_) {
        if (BeforeSourceNotify(notifier, event))
            OnSourceIndexChanged(source_->GetCurrentIndex());
        return;
    }
    NotifyListeners(event);
}
