// Workspaces: entries that count and hold their items, growth, removal by item and by index,
// copies, and the stored collection.

#include "Workspace/Workspace.h"

#include "BasicTesting/TempFolder.h"
#include "Collections/BoundsError.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "StoredFormTesting/RecordBytes.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using test_support::ReadStoredBytes;
using test_support::RecordBytes;
using test_support::StoredBytes;

namespace {

// One set shared by all the tests, which the fixture clears. Being a set, it shows two deletions
// under one name as a single entry.
std::set<std::string>& Deleted() {
    static std::set<std::string> deleted;
    return deleted;
}

// An item that notes its deletion by name.
class TrackedItem : public WorkSpaceItem {
public:
    explicit TrackedItem(std::string_view name, int32_t value = 0) {
        SetName(name);
        SetValue(value);
    }
    // Notes the name the item has at its end, not the one it was made with; the base part that
    // holds it is still alive here.
    ~TrackedItem() override { Deleted().insert(GetName()); }
};

// "A B - A": each entry's item name, "-" for an empty entry.
std::string Spelt(const WorkSpaceItemRefVector& entries) {
    std::string out;
    for (uint32_t i = 0; i < entries.GetCount(); ++i) {
        const WorkSpaceItem* item = entries.ItemAt(i);
        out += (out.empty() ? "" : " ") + (item != nullptr ? item->GetName() : std::string("-"));
    }
    return out;
}

// Clears what outlives a single test, the registries and the deleted names, and checks at the end
// that every item has gone.
class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest() {
        ObjectRegistry::ResetAllForTest();
        Deleted().clear();
    }
    ~WorkspaceTest() override { EXPECT_EQ(WorkSpaceItem::ClassRegistry().Size(), 0u); }

    // Items held by the workspace, which deletes them with itself.
    WorkSpaceItem* Add(Workspace& workspace, const char* name, int32_t value = 0) {
        // The new entry's inline hold takes over the item, so the pointer returned is only
        // borrowed and dangles once the workspace deletes the item.
        auto* item = new TrackedItem(name, value);
        workspace.AddItem(item);
        return item;
    }
};

} // namespace

TEST_F(WorkspaceTest, StartsWithRoomFor50AndGrowsTo114) {
    Workspace workspace;
    EXPECT_EQ(workspace.GetCount(), 0u);
    EXPECT_EQ(workspace.GetCapacity(), 50u);
    std::vector<WorkSpaceItem*> items;
    for (int i = 0; i < 51; ++i) {
        items.push_back(new TrackedItem("item" + std::to_string(i)));
        ASSERT_EQ(workspace.AddItemReport(items.back()), 1);
    }
    // The 51st item finds all 50 places taken, so the capacity becomes 50 + 64 = 114.
    EXPECT_EQ(workspace.GetCapacity(), 114u);
    // Growing keeps the order, the items and the inline hold of every entry.
    for (int i = 0; i < 51; ++i) {
        ASSERT_EQ(workspace.ItemAt(i), items[i]);
        ASSERT_EQ(workspace.EntryAt(i).HoldsInline(), true);
    }
}

TEST_F(WorkspaceTest, TheLaterOfTwoEntriesHoldsAnItemAddedTwice) {
    Workspace workspace;
    WorkSpaceItem* a = Add(workspace, "A");
    // The hold moves to the new entry, and the first one stays as a counted reference without it.
    workspace.AddItem(a);
    EXPECT_EQ(Spelt(workspace), "A A");
    EXPECT_FALSE(workspace.EntryAt(0).HoldsInline());
    EXPECT_TRUE(workspace.EntryAt(1).HoldsInline());
    EXPECT_EQ(workspace.CountOf(WorkSpaceItemRef(a)), 2u);
    // One for each entry; the temporary reference in the line above is already gone.
    EXPECT_EQ(a->RefCount(), 2);

    // Removing the first entry leaves the holder, and the item, alone.
    EXPECT_EQ(workspace.RemoveItem(a), 1);
    EXPECT_EQ(Spelt(workspace), "A");
    EXPECT_TRUE(Deleted().empty());
    // This entry holds the item and is its last reference, so the item goes with it.
    EXPECT_EQ(workspace.RemoveItem(a), 1);
    EXPECT_EQ(Deleted(), std::set<std::string>{"A"});
    EXPECT_EQ(workspace.GetCount(), 0u);
}

TEST_F(WorkspaceTest, RemovingAnItemThatIsNotThereLeavesItAlone) {
    Workspace workspace;
    Add(workspace, "A");
    // A local object, so the workspace must neither own nor delete it.
    TrackedItem stranger("stranger");
    EXPECT_EQ(workspace.RemoveItem(&stranger), 0);
    EXPECT_EQ(Spelt(workspace), "A");
    EXPECT_EQ(stranger.RefCount(), 0);
    EXPECT_FALSE(stranger.IsOwned());
    EXPECT_TRUE(Deleted().empty());

    // One held by another collection stays that collection's.
    Workspace other;
    WorkSpaceItem* theirs = Add(other, "theirs");
    EXPECT_EQ(workspace.RemoveItem(theirs), 0);
    EXPECT_TRUE(other.EntryAt(0).HoldsInline());
    EXPECT_TRUE(Deleted().empty());
}

TEST_F(WorkspaceTest, RemovalByEntryAndByIndex) {
    Workspace workspace;
    WorkSpaceItem* a = Add(workspace, "A");
    Add(workspace, "B");
    workspace.AddItem(a);
    WorkSpaceItem* c = Add(workspace, "C");
    workspace.AddItem(nullptr);
    EXPECT_EQ(Spelt(workspace), "A B A C -");
    // An empty reference matches the empty entry, the last of five, at index 4.
    EXPECT_EQ(workspace.IndexOf(WorkSpaceItemRef()), 4);
    EXPECT_EQ(workspace.IndexOf(WorkSpaceItemRef(c)), 3);

    // Takes the entries at 0 and 2. The later one held A, so A is deleted as well.
    EXPECT_EQ(workspace.RemoveAll(WorkSpaceItemRef(a)), 2u);
    EXPECT_EQ(Spelt(workspace), "B C -");
    EXPECT_EQ(Deleted(), std::set<std::string>{"A"});
    // Removes the only empty entry, so the same call finds nothing the second time.
    EXPECT_EQ(workspace.Remove(WorkSpaceItemRef()), 1);
    EXPECT_EQ(workspace.Remove(WorkSpaceItemRef()), 0);

    {
        // The hold comes out with the entry, so B lives as long as this local reference and is
        // deleted at the end of the block.
        WorkSpaceItemRef first = workspace.RemoveAt(0);
        EXPECT_EQ(first->GetName(), "B");
        EXPECT_TRUE(first.HoldsInline());
        EXPECT_EQ(Spelt(workspace), "C");
    }
    EXPECT_EQ(Deleted(), (std::set<std::string>{"A", "B"}));
    // Only C is left, at index 0, so index 1 equals the count and is already out of range.
    EXPECT_THROW((void)workspace.RemoveAt(1), coll::BoundsError);
    EXPECT_EQ(Spelt(workspace), "C");
}

TEST_F(WorkspaceTest, ACopiedEntrySharesAPlainItem) {
    Workspace source;
    WorkSpaceItem* a = Add(source, "A", 3);
    Workspace copy;
    {
        UT_ReferenceResolver context;
        // TrackedItem does not override Clone, which therefore gives null, and the new entry
        // refers to the source's own item. The hold stays with the source entry.
        ASSERT_TRUE(copy.AppendCopy(source.EntryAt(0), context).IsOk());
    }
    EXPECT_EQ(copy.ItemAt(0), a);
    EXPECT_FALSE(copy.EntryAt(0).HoldsInline());
    EXPECT_TRUE(source.EntryAt(0).HoldsInline());
}

TEST_F(WorkspaceTest, StoredWithVersionCountAndEntriesAndReadBackInOrder) {
    {
        NamedWorkspace empty("Bk_WorkSpace");
        // The version 1.0 comes from NamedWorkspace; the name passed in leaves no trace in the
        // bytes.
        EXPECT_EQ(StoredBytes(empty), RecordBytes().Version(1, 0).Put(uint32_t{0}).Data());
    }
    std::string bytes;
    {
        NamedWorkspace workspace("Bk_WorkSpace");
        Add(workspace, "first", 1);
        Add(workspace, "second", -2);
        bytes = StoredBytes(workspace);
        // Eight bytes: two 16-bit version numbers, then the 32-bit count of 2.
        EXPECT_EQ(bytes.substr(0, 8), RecordBytes().Version(1, 0).Put(uint32_t{2}).Data());
    }
    NamedWorkspace back("Bk_WorkSpace");
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(back.MajorVersion(), 1);
    ASSERT_EQ(Spelt(back), "first second");
    EXPECT_EQ(back.ItemAt(0)->GetValue(), 1);
    EXPECT_EQ(back.ItemAt(1)->GetValue(), -2);
    EXPECT_TRUE(back.EntryAt(1).HoldsInline());
    // Writing the loaded workspace again must give the same bytes, which also covers parts of the
    // record not checked one by one above.
    EXPECT_EQ(StoredBytes(back), bytes);

    // An entry that fails to read stops the reading; the entries before it stay.
    NamedWorkspace partial("Bk_WorkSpace");
    // The cut falls in the second entry. The stored count still says 2, but only the first entry
    // arrives whole.
    EXPECT_FALSE(ReadStoredBytes(bytes.substr(0, bytes.size() - 3), partial).IsOk());
    EXPECT_EQ(Spelt(partial), "first");
}

TEST_F(WorkspaceTest, SavedAsTheWorkspaceStream) {
    test_support::TempFolder tree;
    StructuredStorage root(FileName(tree.Path() + "/book.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(root.IsOk());
    {
        Workspace workspace;
        Add(workspace, "kept", 5);
        ASSERT_TRUE(workspace.WriteToStorage(root, false).IsOk());
        // The workspace and its item end with this block, so what is read below can only come from
        // the storage.
        workspace.ReleaseStorage();
    }
    Workspace back;
    ASSERT_TRUE(back.ReadFromStorage(root).IsOk());
    back.ReleaseStorage();
    ASSERT_EQ(Spelt(back), "kept");
    EXPECT_EQ(back.ItemAt(0)->GetValue(), 5);
}
