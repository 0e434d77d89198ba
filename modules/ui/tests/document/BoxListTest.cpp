// Box lists of a page: the four walks over nested and empty groups, removal, the searches,
// and the document's single and multiple selection.

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_BoxMaker.h"

#include "FakeViewDocument.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "GraphicSupport/RealPoint.h"
#include "Shape/Shape.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BoxListTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        application_.LoadBuiltInStrings();
    }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }

    // A shape of that name, 1 mm square at (x, x) millimetres; owned by whoever takes it.
    static ShapeItem* NewShape(const std::string& name, double x) {
        auto* shape =
            new ShapeItem(std::make_unique<RectangleShape>(x * 1000.0, x * 1000.0, 1000.0, 1000.0));
        shape->SetName(name);
        return shape;
    }
    static PageItemInterface* NewGroup(const std::string& name, bool open) {
        PageItemInterface* group = CreateGroupItem().release();
        group->SetName(name);
        (void)group->SetGroupFlag(open ? 1 : 0);
        return group;
    }
    std::unique_ptr<UI_PageItemBox> BoxOf(PageItemInterface& item) {
        return UI_BoxMaker(document_).MakeBox(item);
    }
    static std::string Names(const UI_BoxList& list, int32_t mode) {
        std::string names;
        UI_BoxIterator walk(list, mode);
        while (UI_PageItemBox* box = walk.Next()) {
            names += (names.empty() ? "" : " ") + box->Item().GetName();
        }
        return names;
    }

    // S1, G1 (open) {S2, G2 (closed) {S3}, E (open, empty)}, S4, all on one page.
    void BuildPage() {
        items_ = {NewShape("S1", 1), NewGroup("G1", true), NewShape("S4", 4)};
        PageItemInterface* g2 = NewGroup("G2", false);
        ASSERT_TRUE(g2->AddMember(*NewShape("S3", 3), 1).IsOk());
        ASSERT_TRUE(items_[1]->AddMember(*NewShape("S2", 2), 1).IsOk());
        ASSERT_TRUE(items_[1]->AddMember(*g2, 2).IsOk());
        ASSERT_TRUE(items_[1]->AddMember(*NewGroup("E", true), 3).IsOk());
        for (PageItemInterface* item : items_) {
            ASSERT_TRUE(page_.AddItem(*item).IsOk());
            list_.Append(BoxOf(*item));
        }
    }
    PageItemInterface* Member(const std::string& name, int32_t mode = UI_BoxFilterGroupsAfter) {
        UI_BoxIterator walk(list_, mode);
        while (UI_PageItemBox* box = walk.Next()) {
            if (box->Item().GetName() == name) {
                return &box->Item();
            }
        }
        return nullptr;
    }

    FakeApplication application_;
    FakeViewDocument document_;
    PageFrame page_;
    std::vector<PageItemInterface*> items_;
    UI_BoxList list_;
};

TEST_F(BoxListTest, EachModeWalksGroupsItsOwnWay) {
    BuildPage();
    const struct {
        int32_t mode;
        const char* names;
    } cases[] = {
        {UI_BoxFilterTopLevel, "S1 G1 S4"},
        // G2 is closed and stands for itself; the open empty group gives nothing.
        {UI_BoxFilterOpenGroups, "S1 S2 G2 S4"},
        {UI_BoxFilterAllGroups, "S1 S2 S3 S4"},
        // Each group after its members, the empty one too.
        {UI_BoxFilterGroupsAfter, "S1 S2 S3 G2 E G1 S4"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(Names(list_, row.mode), row.names);
    }
    UI_BoxList empty;
    UI_BoxIterator walk(empty, UI_BoxFilterGroupsAfter);
    EXPECT_EQ(walk.Current(), nullptr);
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_EQ(walk.Next(), nullptr);
}

TEST_F(BoxListTest, RemoveFindsTheItemAtTopLevelThenInTheGroupsTheModeEnters) {
    BuildPage();
    std::unique_ptr<UI_PageItemBox> other = BoxOf(*Member("S3"));
    // Mode 1 does not enter the closed G2.
    EXPECT_EQ(list_.Remove(*other, UI_BoxFilterOpenGroups), nullptr);
    std::unique_ptr<UI_PageItemBox> taken = list_.Remove(*other, UI_BoxFilterAllGroups);
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken.get(), other.get());
    EXPECT_EQ(&taken->Item(), &other->Item());
    EXPECT_EQ(Names(list_, UI_BoxFilterGroupsAfter), "S1 S2 G2 E G1 S4");

    std::unique_ptr<UI_PageItemBox> first = BoxOf(*items_[0]);
    EXPECT_NE(list_.Remove(*first, UI_BoxFilterTopLevel), nullptr);
    EXPECT_EQ(Names(list_, UI_BoxFilterTopLevel), "G1 S4");
    // An inserted box goes to the head.
    list_.InsertAtHead(std::move(first));
    EXPECT_EQ(Names(list_, UI_BoxFilterTopLevel), "S1 G1 S4");
}

TEST_F(BoxListTest, NextAfterSelectedWrapsAndStartsAtTheFirst) {
    BuildPage();
    const struct {
        const char* selected;
        const char* next;
    } cases[] = {{nullptr, "S1"}, {"S1", "S2"}, {"S3", "S4"}, {"S4", "S1"}, {"G1", "S1"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.selected != nullptr ? row.selected : "none");
        PageItemInterface* selected = row.selected != nullptr ? Member(row.selected) : nullptr;
        UI_PageItemBox* next = UI_NextBoxAfter(list_, selected, UI_BoxFilterAllGroups);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Item().GetName(), row.next);
    }
    EXPECT_EQ(UI_NextBoxAfter(UI_BoxList{}, items_[0], UI_BoxFilterAllGroups), nullptr);
}

TEST_F(BoxListTest, SearchesFollowTheWalk) {
    BuildPage();
    // Group G1 is found only by a walk that returns groups.
    EXPECT_EQ(UI_FindBoxOfItem(list_, items_[1], UI_BoxFilterAllGroups), nullptr);
    ASSERT_NE(UI_FindBoxOfItem(list_, items_[1], UI_BoxFilterGroupsAfter), nullptr);
    EXPECT_EQ(UI_FindBoxOfItem(list_, nullptr, UI_BoxFilterAllGroups), nullptr);
    PageItemInterface* s3 = Member("S3");
    UI_PageItemBox* byGuid = UI_FindBoxByGuid(list_, s3->GetGuid(), UI_BoxFilterAllGroups);
    ASSERT_NE(byGuid, nullptr);
    EXPECT_EQ(&byGuid->Item(), s3);
    // Hit tests: shapes are editable in authoring mode only; 3.5 mm lies in S3.
    EXPECT_EQ(UI_FindBoxAt(list_, RealPoint{3500.0, 3500.0}, UI_BoxFilterAllGroups), nullptr);
    document_.authoring = true;
    UI_PageItemBox* hit = UI_FindBoxAt(list_, RealPoint{3500.0, 3500.0}, UI_BoxFilterAllGroups);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Item().GetName(), "S3");
    EXPECT_EQ(UI_FindBoxAt(list_, RealPoint{9000.0, 9000.0}, UI_BoxFilterAllGroups), nullptr);
}

TEST_F(BoxListTest, MultipleSelectionKeepsOneOwner) {
    BuildPage();
    PageFrame otherPage;
    ShapeItem* elsewhere = NewShape("X", 7);
    ASSERT_TRUE(otherPage.AddItem(*elsewhere).IsOk());
    UI_BoxMaker maker(document_);
    UI_BoxSelection selection;
    const auto entries = [&] { return Names(selection.SelectionList(), UI_BoxFilterTopLevel); };
    std::unique_ptr<UI_PageItemBox> s1 = BoxOf(*items_[0]);
    std::unique_ptr<UI_PageItemBox> s4 = BoxOf(*items_[2]);

    selection.SelectItem(items_[0]);
    EXPECT_TRUE(selection.IsSelectedBox(s1.get()));
    // Toggling a second box makes the single selection the first entry.
    selection.ToggleInSelection(s4.get(), maker);
    EXPECT_EQ(entries(), "S1 S4");
    EXPECT_EQ(selection.SelectedItem(), nullptr);
    // Toggling an entry only takes it out.
    selection.ToggleInSelection(s1.get(), maker);
    EXPECT_EQ(entries(), "S4");
    selection.AddToSelection(*s4);
    EXPECT_EQ(entries(), "S4");
    // An item of another page starts the list anew.
    selection.AddToSelection(*BoxOf(*elsewhere));
    EXPECT_EQ(entries(), "X");
    EXPECT_FALSE(selection.IsInSelection(*s4));
    // The entries are copies: the view's boxes may go.
    list_.DeleteAll();
    EXPECT_EQ(entries(), "X");
    selection.ForgetItem(*elsewhere);
    EXPECT_EQ(entries(), "");
    selection.SelectItem(items_[0]);
    selection.SetEditedItem(items_[0]);
    selection.ForgetItem(*items_[0]);
    EXPECT_EQ(selection.SelectedItem(), nullptr);
    EXPECT_EQ(selection.EditedItem(), nullptr);
    selection.ToggleInSelection(nullptr, maker);
    EXPECT_EQ(entries(), "");
}

} // namespace
