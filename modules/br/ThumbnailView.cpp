/*
 * Tracks a thumbnail view's current index and modes, and builds its items lazily. Changes to these
 * first pass a Before hook that can refuse them, then listeners are notified. The list view caches
 * items by index and drops them when the contents change, then takes its new current index from
 * NextInitialIndex. The record view makes an item from the source's current row and advances, so
 * its items have to be requested in row order.
 */
#include "br/ThumbnailView.h"

#include "br/BrowserItem.h"
#include "br/ScreenDepth.h"

#include "db/BrowserRecord.h"

void ThumbnailView::OnNotify(UT_Notifier* notifier, int32_t event) {
    if (BeforeNotify(notifier, event))
        NotifyListeners(kContentsChanged);
}

// The old index is returned in either case, so the result does not tell whether the hook refused.
int32_t ThumbnailView::SetCurrent(int32_t index) {
    const int32_t old = current_;
    if (BeforeSetCurrent(old, index)) {
        current_ = index;
        NotifyListeners(kCurrentChanged);
    }
    return old;
}

bool ThumbnailView::GetCaption(int32_t index, std::string& out) {
    GetNoun(out);
    out += ' ';
    out += std::to_string(index);
    return true;
}

bool ThumbnailView::GetNoun(std::string& out) {
    out = "Thumbnail";
    return false;
}

bool ThumbnailView::GetPictureSizeAt(int32_t /*index*/, PictureSize& out) {
    out = GetPictureSize();
    return true;
}

void ThumbnailView::SetGridMode(bool on) {
    if (!BeforeGridMode(on) || on == gridMode_)
        return;
    gridMode_ = on;
    NotifyListeners(kGridModeChanged);
}

void ThumbnailView::SetViewMode(bool second) {
    // Leaving the first view at index 7 saves 7; the later switch back marks it for the next
    // reset.
    if (second && !secondView_)
        savedIndex_ = current_;
    else
        restorePending_ = true;
    if (!BeforeViewMode(second))
        return;
    secondView_ = second;
    NotifyListeners(kContentsChanged);
}

int32_t ThumbnailView::NextInitialIndex() {
    if (restorePending_) {
        // Cleared on use, so the saved index is given once and later resets start from
        // GetInitialIndex.
        restorePending_ = false;
        return savedIndex_;
    }
    return GetInitialIndex();
}

BrowserItemInterface* ThumbnailListView::ItemAt(int32_t index) {
    if (index < 0)
        return nullptr;
    const auto wanted = static_cast<size_t>(index);
    while (items_.Count() <= wanted) {
        const auto position = static_cast<int32_t>(items_.Count());
        // Asking for index 3 of an empty cache fills 0 to 2 with placeholders, or with real items
        // when the factory wants none.
        auto made = factory_.WantsPlaceholders() && position < index
                        ? factory_.CreatePlaceholder()
                        : factory_.CreateItem(position);
        if (!made)
            return nullptr;
        items_.Append(made.release());
    }
    if (items_.At(wanted)->IsPlaceholder()) {
        // The real item is made before the placeholder is touched, so a failure leaves the cache
        // as it was.
        auto made = factory_.CreateItem(index);
        if (!made)
            return nullptr;
        // Replace hands the old entry back, and with it the duty to delete it.
        delete items_.Replace(wanted, made.release());
    }
    return items_.At(wanted);
}

bool ThumbnailListView::GetCaption(int32_t index, std::string& out) {
    BrowserItemInterface* item = ItemAt(index);
    return item && item->GetName(out);
}

bool ThumbnailListView::GetPictureSizeAt(int32_t index, PictureSize& out) {
    BrowserItemInterface* item = ItemAt(index);
    return item && item->GetPictureSize(out);
}

bool ThumbnailListView::DrawPicture(int32_t index, WU_RasterTarget& target,
                                    const UT_IntRect& rect) {
    BrowserItemInterface* item = ItemAt(index);
    return item && item->Draw(target, rect);
}

bool ThumbnailListView::GetItemText(int32_t index, std::string& out) {
    BrowserItemInterface* item = ItemAt(index);
    return item && item->GetDescription(out);
}

void ThumbnailListView::OnNotify(int32_t event) {
    if (event != kContentsChanged || !BeforeReset(event))
        return;
    // Pointers handed out by ItemAt end here.
    items_.Clear();
    current_ = NextInitialIndex();
}

int32_t RecordThumbnailView::GetCount() {
    BrowserRecord* source = GetCountSource();
    return source ? source->GetCount() : 0;
}

// Needs a source that stands on a row; the indexed overload checks this before calling.
std::unique_ptr<BrowserItemInterface> RecordThumbnailView::CreateItem() {
    return std::make_unique<ThumbnailItem>(*GetItemSource(), MeasureScreenDepth());
}

std::unique_ptr<BrowserItemInterface> RecordThumbnailView::CreateItem(int32_t /*index*/) {
    BrowserRecord* source = GetItemSource();
    if (!source || source->AtEnd())
        return nullptr;
    // The item reads the row before Next moves off it.
    auto item = CreateItem();
    source->Next();
    return item;
}
