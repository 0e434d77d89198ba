/*
 * Checks record-backed tab selections against five fixed rows, and the small record adaptors by
 * themselves. A record test builds the rows first and then a selection that refers to them, so the
 * rows have to outlive it. Names flow from the rows' cursor through the selection to the
 * expectations, and the cursor position shows how many rows were consumed. Listing all tabs once
 * is what brings the rows in before a lookup by name can find them.
 */
#include "bd/RecordSelection.h"

#include "db/BrowserRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record set over named rows that counts how far it has been read.
class NamedRows : public BrowserRecord {
public:
    struct Row {
        std::string name;
        int32_t id;
    };
    explicit NamedRows(std::vector<Row> rows) : rows_(std::move(rows)) {}

    // Steps first, then tells whether a row is there: from position 4 of five rows it goes to 5
    // and answers false.
    bool Next() override { return ++at_ < rows_.size(); }
    bool GetDescription(std::string& out) override { return GetName(out); }
    bool GetName(std::string& out) override {
        if (AtEnd()) {
            return false;
        }
        out = rows_[at_].name;
        return true;
    }
    void GetThumbnailPath(FileName&) override {}
    int32_t GetItemId() override { return AtEnd() ? -1 : rows_[at_].id; }
    bool AtEnd() override { return at_ >= rows_.size(); }
    int32_t GetCount() override { return static_cast<int32_t>(rows_.size()); }
    bool HasThumbnails() override { return false; }
    bool IsActive() override { return true; }
    bool SelectAll() override {
        at_ = 0;
        return true;
    }
    // The cursor doubles as the count, one step per row passed; SelectAll sets it back to 0.
    size_t RowsRead() const { return at_; }

private:
    std::vector<Row> rows_;
    size_t at_ = 0;
};

class RowSelection : public RecordSelection {
public:
    explicit RowSelection(NamedRows& rows) : rows_(rows) {}

protected:
    // Both sources are one object, so counting and reading share a cursor; GetCount leaves it
    // where it is.
    BrowserRecord* GetCountSource() override { return &rows_; }
    BrowserRecord* GetEntrySource() override { return &rows_; }

private:
    NamedRows& rows_;
};

class EventLog : public UT_Listener {
public:
    void OnNotify(UT_Notifier*, int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

// Ids 11 to 15 differ from the row indexes 0 to 4, so an index returned in place of an id fails
// the expectations.
NamedRows FiveFolders() {
    return NamedRows(
        {{"Animals", 11}, {"Borders", 12}, {"Clocks", 13}, {"Dragons", 14}, {"Eggs", 15}});
}

// Asks for the tabs in rising order; some tests call it only to have the rows read and drop the
// result.
std::vector<std::string> TabNames(BrowserSelection& selection) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < selection.GetTabCount(); ++i) {
        std::string name;
        EXPECT_TRUE(selection.GetTabName(i, name)) << i;
        names.push_back(name);
    }
    return names;
}

TEST(RecordSelectionTest, TwoExtraEntriesAndFiveRecordsGiveSevenTabs) {
    NamedRows rows = FiveFolders();
    RowSelection selection(rows);
    ASSERT_TRUE(selection.AddExtraEntry("All Images", 0));
    ASSERT_TRUE(selection.AddExtraEntry("Recommended", 1));

    EXPECT_EQ(selection.GetTabCount(), 7);
    EXPECT_EQ(TabNames(selection),
              (std::vector<std::string>{"All Images", "Recommended", "Animals", "Borders", "Clocks",
                                        "Dragons", "Eggs"}));

    struct Case {
        int32_t tab;
        int32_t id;
    };
    // The two extras are expected to give -1. Tab 2 is row 0 with id 11, and tab 6 is row 4 with
    // id 15.
    for (Case c : {Case{0, -1}, Case{1, -1}, Case{2, 11}, Case{6, 15}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(selection.Select(c.tab));
        EXPECT_EQ(selection.GetCurrent(), c.tab);
        EXPECT_EQ(selection.GetSelectedId(), c.id);
    }
    // Past the records there is no entry, and asking does not read the rows again.
    std::string name;
    EXPECT_FALSE(selection.GetEntryName(7, name));
    ASSERT_TRUE(selection.Select(7));
    EXPECT_EQ(selection.GetSelectedId(), -1);
    // Listing the tabs left the cursor at 5; one more Next would make it 6.
    EXPECT_EQ(rows.RowsRead(), 5u);
}

TEST(RecordSelectionTest, EntriesAreReadOnlyAsFarAsAsked) {
    NamedRows rows = FiveFolders();
    RowSelection selection(rows);
    std::string name;
    ASSERT_TRUE(selection.GetEntryName(1, name));
    EXPECT_EQ(name, "Borders");
    EXPECT_EQ(rows.RowsRead(), 2u);
    // Going back to entry 0 has to be answered from what is held: a restart through SelectAll
    // would leave the cursor at 1 after one row, not 2.
    ASSERT_TRUE(selection.GetEntryName(0, name));
    EXPECT_EQ(name, "Animals");
    EXPECT_EQ(rows.RowsRead(), 2u);
}

TEST(RecordSelectionTest, FindByNameSearchesOnlyTheEntriesAlreadyRead) {
    NamedRows rows = FiveFolders();
    RowSelection selection(rows);
    ASSERT_TRUE(selection.AddExtraEntry("All Images", 0));

    // The row exists but has not been read, while the extra is found at once and in another letter
    // case.
    EXPECT_EQ(selection.FindByName("clocks"), -1);
    EXPECT_EQ(selection.FindByName("ALL IMAGES"), 0);
    EXPECT_EQ(rows.RowsRead(), 0u);

    (void)TabNames(selection);
    // One extra plus row 2 gives index 3.
    EXPECT_EQ(selection.FindByName("clocks"), 3);
    EXPECT_EQ(selection.FindByName("Clock"), -1);
    EXPECT_EQ(selection.FindByName("Unicorns"), -1);
}

TEST(RecordSelectionTest, ClearingDropsExtrasAndEntries) {
    NamedRows rows = FiveFolders();
    RowSelection selection(rows);
    ASSERT_TRUE(selection.AddExtraEntry("All Images", 0));
    (void)TabNames(selection);
    EXPECT_EQ(selection.FindByName("Eggs"), 5);

    selection.ClearEntries();
    EXPECT_EQ(selection.ExtraCount(), 0);
    // The count comes from the record set, so it stays 5 while the held names are gone.
    EXPECT_EQ(selection.GetEntryCount(), 5);
    EXPECT_EQ(selection.FindByName("Eggs"), -1);
}

TEST(BrowserSelectionTest, ShownNameIsTheOnlyChoiceUntilCleared) {
    NamedRows rows = FiveFolders();
    RowSelection selection(rows);
    EventLog log;
    selection.AddListener(&log);
    ASSERT_TRUE(selection.Select(3));

    selection.ShowName("Dragon Pages");
    EXPECT_EQ(TabNames(selection), std::vector<std::string>{"Dragon Pages"});
    EXPECT_EQ(selection.GetCurrent(), 0);
    EXPECT_FALSE(selection.Select(1));

    selection.ClearName();
    EXPECT_EQ(selection.GetTabCount(), 5);
    EXPECT_EQ(selection.GetCurrent(), 3);
    // One event each for the selection, the shown name and its clearing; the refused Select(1)
    // adds none.
    EXPECT_EQ(log.events, (std::vector<int32_t>{BrowserSelection::CurrentChanged,
                                                BrowserSelection::ChoicesChanged,
                                                BrowserSelection::ChoicesChanged}));
}

TEST(BrowserSelectionTest, BaseSelectionHasNoEntries) {
    BrowserSelection selection(2);
    std::string name = "kept";
    EXPECT_EQ(selection.GetTabCount(), 0);
    EXPECT_FALSE(selection.GetTabName(0, name));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(selection.FindByName("kept"), -1);
    // The constructor argument is reported as current although there is no tab for it.
    EXPECT_EQ(selection.GetCurrent(), 2);
    EXPECT_TRUE(selection.IsMultiLine());
}

} // namespace

namespace {

TEST(RecordAdaptorTest, NamesAndPlaceholders) {
    std::string name = "kept";
    // An empty name counts as having no name.
    EXPECT_FALSE(NamedRecordAdaptor("").GetName(name));
    EXPECT_FALSE(RecordAdaptor().GetName(name));
    EXPECT_FALSE(PlaceholderRecordAdaptor().GetName(name));
    EXPECT_TRUE(PlaceholderRecordAdaptor().IsPlaceholder());
    RecordIdAdaptor entry("Eggs", 15);
    EXPECT_TRUE(entry.GetName(name));
    EXPECT_EQ(name, "Eggs");
    EXPECT_EQ(entry.GetValue(), 15);
    EXPECT_FALSE(entry.IsPlaceholder());
}

} // namespace
