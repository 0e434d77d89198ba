// Workspace items: their stored record, copies for another book, and the plain answers that
// derived items refine.

#include "Workspace/WorkSpaceItem.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "StoredFormTesting/RecordBytes.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

using test_support::ReadStoredBytes;
using test_support::RecordBytes;
using test_support::StoredBytes;

namespace {

// Starts each test with empty registries and checks at its end that no item is still registered.
// The items local to a test body are gone by then, because the body finishes before the fixture is
// destroyed.
class WorkSpaceItemTest : public ::testing::Test {
protected:
    WorkSpaceItemTest() { ObjectRegistry::ResetAllForTest(); }
    ~WorkSpaceItemTest() override { EXPECT_EQ(WorkSpaceItem::ClassRegistry().Size(), 0u); }
};

} // namespace

TEST_F(WorkSpaceItemTest, StoredAsNameThenValueAndReadBackWithoutPosition) {
    WorkSpaceItem item;
    item.SetName("Cover note");
    item.SetValue(-42);
    item.SetPosition(RealPoint(10, 20));
    const std::string bytes = StoredBytes(item);
    // After the version come the name's length, 10, its ten characters and the value -42. The
    // position (10, 20) has no bytes here, so it reads back as the default.
    EXPECT_EQ(
        bytes,
        RecordBytes().Version(0, 0).Put(uint32_t{10}).Raw("Cover note").Put(int32_t{-42}).Data());
    WorkSpaceItem back;
    ASSERT_TRUE(ReadStoredBytes(bytes, back).IsOk());
    EXPECT_EQ(back.GetName(), "Cover note");
    EXPECT_EQ(back.GetValue(), -42);
    EXPECT_EQ(back.GetPosition(), RealPoint());

    // A record cut short changes nothing.
    WorkSpaceItem untouched;
    untouched.SetName("kept");
    // The missing byte belongs to the value, so the name is read whole before the failure. That it
    // is still not taken over shows that the item changes only after both reads.
    EXPECT_FALSE(ReadStoredBytes(bytes.substr(0, bytes.size() - 1), untouched).IsOk());
    EXPECT_EQ(untouched.GetName(), "kept");

    // As a storage of its own, the record is its "Data" stream.
    test_support::TempFolder tree;
    StructuredStorage root(FileName(tree.Path() + "/items.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(item.SaveToStorage(root, "Item", false).IsOk());
    // This item was declared before root and so outlives it; it must not keep its storage until
    // its own destructor runs.
    item.ReleaseStorage();
    WorkSpaceItem loaded;
    ASSERT_TRUE(loaded.LoadFromStorage(root, "Item").IsOk());
    EXPECT_EQ(loaded.GetName(), "Cover note");
    loaded.ReleaseStorage();
}

TEST_F(WorkSpaceItemTest, ACopyStartsFreshAndAnswersForItsSource) {
    WorkSpaceItem source;
    source.SetName("typed by the user");
    source.SetValue(7);
    source.SetPosition(RealPoint(10.0, 20.0));
    UT_ReferenceResolver context;
    WorkSpaceItem copy(source, context);
    EXPECT_EQ(copy.GetName(), "");
    EXPECT_EQ(copy.GetValue(), 0);
    EXPECT_EQ(copy.GetPosition(), RealPoint());
    EXPECT_EQ(copy.RefCount(), 0);
    EXPECT_FALSE(copy.IsOwned());
    // Looking up the source's id gives the copy.
    EXPECT_EQ(context.Find(UT_Resolvable::IdOf(&source)), static_cast<UT_Resolvable*>(&copy));

    // A plain item is not cloned and stores kind 0.
    EXPECT_EQ(source.Clone(context), nullptr);
    EXPECT_EQ(source.GetKind(), 0);
    // CreateKind registers the plain kind itself, so no setup is needed first. Kind 1 has no
    // creator and gives null.
    EXPECT_EQ(PersistentRefTraits<WorkSpaceItem>::CreateKind(0)->GetKind(), 0);
    EXPECT_EQ(PersistentRefTraits<WorkSpaceItem>::CreateKind(1), nullptr);
}
