#pragma once

#include "br/BrowserItemInterface.h"
#include "br/OwnedPtrList.h"

#include "Utility/UT_Notifier.h"

#include <cstdint>
#include <memory>
#include <string>

class BrowserRecord;

// The model of a thumbnail grid: how many pictures, which one is current, and the caption,
// size and drawing of each. It listens to what it shows and tells its own listeners of
// ThumbnailView::kContentsChanged, kCurrentChanged and kGridModeChanged.
class ThumbnailView : public UT_Listener, public UT_Notifier {
public:
    static constexpr int32_t kContentsChanged = 0;
    static constexpr int32_t kCurrentChanged = 1;
    static constexpr int32_t kGridModeChanged = 3;

    explicit ThumbnailView(int32_t current = 0) : current_(current) {}

    // A change in what the view shows: its listeners hear kContentsChanged.
    void OnNotify(UT_Notifier* notifier, int32_t event) override;

    virtual int32_t GetCount() { return 0; }
    virtual int32_t GetCurrent() { return current_; }
    // Stores the index and tells kCurrentChanged when BeforeSetCurrent agrees; the old index.
    virtual int32_t SetCurrent(int32_t index);
    // The noun, a blank and the index.
    virtual bool GetCaption(int32_t index, std::string& out);
    virtual bool GetNoun(std::string& out);
    virtual PictureSize GetPictureSize() { return PictureSize{100, 100}; }
    virtual bool GetPictureSizeAt(int32_t index, PictureSize& out);
    virtual bool DrawPicture(int32_t /*index*/, WU_RasterTarget& /*target*/,
                             const UT_IntRect& /*rect*/) {
        return false;
    }
    virtual bool GetItemText(int32_t /*index*/, std::string& /*out*/) { return false; }
    virtual void SetGridMode(bool on);
    virtual bool IsGridMode() { return gridMode_; }
    // A view that wants the grid sized to its items gives their count and answers true.
    virtual bool GetFittedCount(int32_t& /*count*/) { return false; }
    virtual bool CanDrag() { return false; }
    virtual int32_t GetInitialIndex() { return 0; }
    virtual void StartDrag(int32_t /*index*/) {}

    // Enters the second view (saving the current index) or goes back to the first (marking
    // that index to be restored at the next reset); listeners hear kContentsChanged.
    void SetViewMode(bool second);
    bool IsSecondView() const { return secondView_; }
    // Where the current index goes after a reset.
    int32_t NextInitialIndex();

protected:
    virtual bool BeforeViewMode(bool /*second*/) { return true; }
    virtual bool BeforeNotify(UT_Notifier* /*notifier*/, int32_t /*event*/) { return true; }
    virtual bool BeforeGridMode(bool /*on*/) { return true; }
    virtual bool BeforeSetCurrent(int32_t /*oldIndex*/, int32_t /*newIndex*/) { return true; }

    // The view's own hook, run before its listeners hear the event.
    void OnNotify(int32_t /*event*/) override {}

    int32_t current_;

private:
    bool gridMode_ = true;
    bool secondView_ = false;
    int32_t savedIndex_ = 0;
    bool restorePending_ = false;
};

// Makes the items a ThumbnailListView shows.
class BrowserItemFactory {
public:
    virtual ~BrowserItemFactory() = default;
    // The item for an index; none when there are no more.
    virtual std::unique_ptr<BrowserItemInterface> CreateItem(int32_t index) = 0;
    virtual std::unique_ptr<BrowserItemInterface> CreatePlaceholder() {
        return std::make_unique<PlaceholderItem>();
    }
    // Whether positions below a requested index are filled with placeholders rather than made.
    virtual bool WantsPlaceholders() { return false; }
};

// A thumbnail view that keeps the item made for each index until its contents change.
class ThumbnailListView : public ThumbnailView {
public:
    // The factory is not owned and must outlive the view's use of it.
    explicit ThumbnailListView(BrowserItemFactory& factory, int32_t current = 0)
        : ThumbnailView(current), factory_(factory) {}

    using ThumbnailView::OnNotify;

    // The item's name, size, picture and description; false where there is no item.
    bool GetCaption(int32_t index, std::string& out) override;
    bool GetPictureSizeAt(int32_t index, PictureSize& out) override;
    bool DrawPicture(int32_t index, WU_RasterTarget& target, const UT_IntRect& rect) override;
    bool GetItemText(int32_t index, std::string& out) override;

    // The item at the index, made (with every item before it) when not cached yet; null when
    // the factory has no item that far.
    BrowserItemInterface* ItemAt(int32_t index);
    size_t CachedCount() const { return items_.Count(); }

protected:
    virtual bool BeforeReset(int32_t /*event*/) { return true; }
    // On kContentsChanged: drops every item and moves the current index to NextInitialIndex,
    // without telling kCurrentChanged.
    void OnNotify(int32_t event) override;

private:
    BrowserItemFactory& factory_;
    OwnedPtrList<BrowserItemInterface> items_;
};

// A thumbnail list view filled from a record set, one ThumbnailItem per record, made strictly
// in record order as higher indexes are asked for. After a reset the owner positions the item
// source on its first record again.
class RecordThumbnailView : private BrowserItemFactory, public ThumbnailListView {
public:
    explicit RecordThumbnailView(int32_t current = 0)
        : ThumbnailListView(static_cast<BrowserItemFactory&>(*this), current) {}

    int32_t GetCount() override;
    virtual BrowserRecord* GetCountSource() = 0;
    virtual BrowserRecord* GetItemSource() = 0;
    // The item for the item source's current record, its thumbnail to be reduced to the
    // screen's depth as measured now.
    virtual std::unique_ptr<BrowserItemInterface> CreateItem();

private:
    std::unique_ptr<BrowserItemInterface> CreateItem(int32_t index) override;
};
