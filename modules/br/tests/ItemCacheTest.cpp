/*
 * Tests the thumbnail views that make their items on demand, the BrowserItemList that shows such a
 * view, and the owning pointer list. Fake record sets and factories count what is read or made, so
 * a test can tell a cached answer from a fresh one. The event logs record what listeners hear and
 * in which order. A record view reads its source strictly forwards, so a test that wants items
 * again after a reset has to rewind the records itself.
 */
#include "br/BrowserItemList.h"
#include "br/OwnedPtrList.h"
#include "br/ThumbnailView.h"

#include "db/BrowserRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows of names read one at a time, counting every read.
class FakeRecords : public BrowserRecord {
public:
    explicit FakeRecords(std::vector<std::string> names) : names_(std::move(names)) {}

    // Counts every call, including the one that steps past the last row. The row stops at
    // names_.size(), which is the end position AtEnd reports.
    bool Next() override {
        ++nexts;
        if (row_ < names_.size())
            ++row_;
        return row_ < names_.size();
    }
    // The checked at() throws at the end position, so a view that read past the last record would
    // fail the test instead of getting an empty text.
    bool GetDescription(std::string& out) override {
        out = "about " + names_.at(row_);
        return true;
    }
    bool GetName(std::string& out) override {
        ++reads;
        out = names_.at(row_);
        return true;
    }
    void GetThumbnailPath(FileName&) override {}
    int32_t GetItemId() override { return static_cast<int32_t>(row_) + 100; }
    bool AtEnd() override { return row_ >= names_.size(); }
    int32_t GetCount() override { return static_cast<int32_t>(names_.size()); }
    bool HasThumbnails() override { return false; }
    bool IsActive() override { return true; }
    bool SelectAll() override { return true; }
    void Rewind() { row_ = 0; }

    int nexts = 0;
    int reads = 0;

private:
    std::vector<std::string> names_;
    size_t row_ = 0;
};

class RecordView : public RecordThumbnailView {
public:
    explicit RecordView(FakeRecords& records) : records_(records) {}
    BrowserRecord* GetCountSource() override { return &records_; }
    BrowserRecord* GetItemSource() override { return &records_; }

private:
    FakeRecords& records_;
};

class EventLog : public UT_Listener {
public:
    void OnNotify(UT_Notifier*, int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

// ItemAt(5) makes Alpha, Beta and Gamma and then runs out of records: three names read and three
// calls of Next, the last of which answers false. The same totals at the end of the test prove
// that the later questions, even those for index 5, were answered without touching the records.
TEST(RecordThumbnailView, ItemsAreMadeInRecordOrderOnceAndAnIndexPastTheEndReadsNothingAgain) {
    FakeRecords records({"Alpha", "Beta", "Gamma"});
    RecordView view(records);
    EXPECT_EQ(view.GetCount(), 3);

    EXPECT_EQ(view.ItemAt(5), nullptr);
    EXPECT_EQ(view.CachedCount(), 3u);
    EXPECT_EQ(records.nexts, 3);
    EXPECT_EQ(records.reads, 3);

    std::string text;
    EXPECT_FALSE(view.GetCaption(5, text));
    EXPECT_FALSE(view.GetCaption(-1, text));
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int32_t index = 0; index < 3; ++index) {
        ASSERT_TRUE(view.GetCaption(index, text));
        EXPECT_EQ(text, names[index]);
    }
    ASSERT_TRUE(view.GetItemText(1, text));
    EXPECT_EQ(text, "about Beta");
    EXPECT_EQ(records.nexts, 3);
    EXPECT_EQ(records.reads, 3);
}

// The view has to run its own reset before it tells its listeners, or they would ask a cache that
// still holds items of the old contents. The watcher therefore samples CachedCount at the moment
// it is told.
TEST(RecordThumbnailView, ContentsChangedEmptiesTheCacheBeforeListenersHearAndRestoresTheIndex) {
    FakeRecords records({"Alpha", "Beta", "Gamma"});
    RecordView view(records);
    ASSERT_NE(view.ItemAt(2), nullptr);

    struct CacheWatch : UT_Listener {
        RecordView* view = nullptr;
        // Starts at a count the cache of three records cannot reach, so that a 0 afterwards proves
        // the listener was called.
        size_t cachedWhenTold = 99;
        void OnNotify(UT_Notifier*, int32_t) override { cachedWhenTold = view->CachedCount(); }
    } watch;
    watch.view = &view;
    view.AddListener(&watch);

    view.SetCurrent(2);
    view.SetViewMode(true); // the second view starts at the view's initial index
    EXPECT_EQ(watch.cachedWhenTold, 0u);
    EXPECT_EQ(view.GetCurrent(), 0);

    // Making item 2 moved the source on to Gamma at least, and the reset does not move it back.
    // Without the rewind the new cache would not begin with Alpha.
    records.Rewind();
    view.SetViewMode(false); // back in the first view, the index saved on leaving it
    EXPECT_EQ(view.GetCurrent(), 2);
    std::string name;
    ASSERT_TRUE(view.GetCaption(0, name));
    EXPECT_EQ(name, "Alpha");
}

// A factory that asks for placeholders below the requested index.
class PlaceholderFactory : public BrowserItemFactory {
public:
    std::unique_ptr<BrowserItemInterface> CreateItem(int32_t index) override {
        made.push_back(index);
        return std::make_unique<BrowserItemInterface>();
    }
    bool WantsPlaceholders() override { return true; }
    std::vector<int32_t> made;
};

TEST(ThumbnailListView, PlaceholdersStandBelowTheRequestAndAreReplacedWhenAskedFor) {
    PlaceholderFactory factory;
    ThumbnailListView view(factory);
    // Only index 2 is asked of the factory; positions 0 and 1 are filled with placeholders, so the
    // cache holds three entries after one call of CreateItem.
    ASSERT_NE(view.ItemAt(2), nullptr);
    EXPECT_EQ(factory.made, (std::vector<int32_t>{2}));
    // Asking for position 0 itself makes the real item and puts it where the placeholder stood.
    // The count stays at 3, and position 1 is never made.
    EXPECT_FALSE(view.ItemAt(0)->IsPlaceholder());
    EXPECT_EQ(factory.made, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(view.CachedCount(), 3u);
}

// Uses the base class alone, whose answers come from its defaults: the caption is the noun, a
// blank and the index, and the size is 100 by 100 for an index of 7 although the view counts no
// items.
TEST(ThumbnailView, BaseAnswersAndTheEventsItTells) {
    ThumbnailView view(4);
    EventLog log;
    view.AddListener(&log);

    std::string caption;
    EXPECT_TRUE(view.GetCaption(3, caption));
    EXPECT_EQ(caption, "Thumbnail 3");
    PictureSize size;
    EXPECT_TRUE(view.GetPictureSizeAt(7, size));
    EXPECT_EQ(size, (PictureSize{100, 100}));

    EXPECT_EQ(view.SetCurrent(6), 4);
    view.SetGridMode(true); // no change: nothing told
    view.SetGridMode(false);
    UT_Notifier shown;
    shown.AddListener(&view);
    // The number 42 is arbitrary: whatever event the view hears from what it shows, its own
    // listeners are told kContentsChanged.
    shown.NotifyListeners(42);
    EXPECT_EQ(log.events,
              (std::vector<int32_t>{ThumbnailView::kCurrentChanged, ThumbnailView::kGridModeChanged,
                                    ThumbnailView::kContentsChanged}));
    EXPECT_FALSE(view.IsGridMode());
}

class Tabs : public BrowserTabSource {
public:
    int32_t GetCurrentIndex() override { return 3; }
    void ShowName(const std::string& name) override { calls.push_back("show " + name); }
    void ClearName() override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

// A list whose HasTwoViews answers true, which SwitchView needs before it does anything. It also
// records each index the list passes on from its selection source.
class TwoViewList : public BrowserItemList {
public:
    explicit TwoViewList(ThumbnailView& view) : view_(view) {}
    bool HasTwoViews() override { return true; }
    ThumbnailView* GetThumbnailView() override { return &view_; }
    bool OnSourceIndexChanged(int32_t index) override {
        sourceIndexes.push_back(index);
        return true;
    }
    std::vector<int32_t> sourceIndexes;

private:
    ThumbnailView& view_;
};

TEST(BrowserItemList, WithoutAViewCountsNoItems) {
    BrowserItemList list;
    std::string text;
    EXPECT_TRUE(list.GetNoun(text));
    EXPECT_EQ(text, "item");
    EXPECT_TRUE(list.GetCountText(text));
    EXPECT_EQ(text, "0 items");
    EXPECT_FALSE(list.GetCurrentCaption(text));
    list.SwitchView(true); // one view only: nothing happens
}

// Follows one trip into the second view and back, with the list between the view, the tabs and a
// listening panel.
TEST(BrowserItemList, SwitchingViewsShowsOneTabNameAndPassesEventsOn) {
    FakeRecords records({"Alpha", "Beta", "Gamma"});
    RecordView view(records);
    TwoViewList list(view);
    Tabs tabs;
    list.SetSelectionSource(&tabs);
    EventLog panel;
    list.AddListener(&panel);

    std::string text;
    ASSERT_TRUE(list.GetCountText(text));
    EXPECT_EQ(text, "3 Thumbnails");

    view.SetCurrent(1);
    // The tab gets the name of item 1, the one current before the switch, although entering the
    // second view moves the current index to 0. Coming back clears the name and restores index 1.
    list.SwitchView(true);
    list.SwitchView(false);
    EXPECT_EQ(tabs.calls, (std::vector<std::string>{"show Beta", "clear"}));
    EXPECT_EQ(view.GetCurrent(), 1);
    // The one kCurrentChanged comes from SetCurrent(1). The index also moves on both switches, but
    // a reset does this silently, so each switch adds just one kContentsChanged.
    EXPECT_EQ(panel.events,
              (std::vector<int32_t>{ThumbnailView::kCurrentChanged, ThumbnailView::kContentsChanged,
                                    ThumbnailView::kContentsChanged}));

    // On this event the list asks the source for its current index, here 3, and hands it to
    // OnSourceIndexChanged.
    tabs.NotifyListeners(1);
    EXPECT_EQ(list.sourceIndexes, (std::vector<int32_t>{3}));
}

// Adds to the caller's counter when destroyed, so a test can see how often the list deletes and
// not only that it does.
struct Counted {
    explicit Counted(int& deaths) : deaths_(deaths) {}
    virtual ~Counted() { ++deaths_; }
    int& deaths_;
};

// The list may hold the same pointer several times. The steps run a, b, a; then b, a after
// RemoveFirst; then b, a, a; and RemoveAll leaves b alone. Removing gives the object back without
// deleting it, which is why a can be appended again afterwards.
TEST(OwnedPtrList, RemovingAndClearing) {
    int deaths = 0;
    auto* a = new Counted(deaths);
    auto* b = new Counted(deaths);
    {
        OwnedPtrList<Counted> list;
        list.Append(a);
        list.Append(b);
        list.Append(a);
        EXPECT_EQ(list.IndexOf(b), 1);
        EXPECT_EQ(list.CountOf(a), 2u);
        EXPECT_EQ(list.RemoveFirst(a), a);
        EXPECT_EQ(list.CountOf(a), 1u);
        EXPECT_EQ(list.IndexOf(a), 1);
        EXPECT_EQ(list.RemoveFirst(nullptr), nullptr);
        list.Append(a);
        EXPECT_EQ(list.RemoveAll(a), 2u);
        EXPECT_EQ(list.IndexOf(a), -1);
        list.Append(a);
        list.Append(a);
        // One b, two a and these 70 make 73 entries, more than the 64 the list starts with, so the
        // capacity doubles to 128.
        for (int i = 0; i < 70; ++i)
            list.Append(b);
        EXPECT_EQ(list.Capacity(), 128u);
        // Clear deletes each distinct object once, however often it is listed: 73 entries but only
        // 2 deaths. It also brings the capacity back to 64.
        list.Clear();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(list.Capacity(), 64u);
    }
    // The list was already empty when it went out of scope, so its destructor deletes nothing
    // more.
    EXPECT_EQ(deaths, 2);
}

TEST(BrowserItemInterface, EveryAnswerIsFalseAndPlaceholdersSayWhatTheyAre) {
    BrowserItemInterface item;
    // The outputs start with recognisable values to show that an answer of false leaves them
    // untouched.
    std::string text = "kept";
    PictureSize size{7, 8};
    EXPECT_FALSE(item.IsPlaceholder());
    EXPECT_FALSE(item.GetName(text));
    EXPECT_FALSE(item.GetDescription(text));
    EXPECT_FALSE(item.GetPictureSize(size));
    EXPECT_FALSE(item.LoadPicture());
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(size, (PictureSize{7, 8}));
    EXPECT_TRUE(PlaceholderItem().IsPlaceholder());
}

} // namespace
