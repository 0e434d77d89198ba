#include "BookDocFixture.h"

#include "ui/document/UI_TextUndoCommand.h"

#include "Book/Items/ShapeItem.h"
#include "Shape/Shape.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_Messages.h"

#include <functional>

namespace doctest {
namespace {

class SectionCommandsTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        Place({{"A", 2}, {"B", 3}});
        doc->SetModifiedFlag(false);
    }

    static int UndoCount() { return GetUndoStack().Count(); }
};

// A design's section goes in at the page asked for; a name another section bears is replaced
// by the next free "Section n", a unique one stays, and the title keeps the design's name.
TEST_F(SectionCommandsTest, InsertedSectionsGoInAtThePlaceWithFreeNames) {
    Publish("C", 1);
    ASSERT_TRUE(doc->InsertSectionAt("C", {2, PagePlacement::AtPageNumber}));
    EXPECT_EQ(Pages(), "A1 C1 A2 B1 B2 B3");
    ASSERT_TRUE(doc->InsertSectionAt("A", {1, PagePlacement::AtPageNumber}));
    EXPECT_EQ(Pages(), "Section 11 Section 12 A1 C1 A2 B1 B2 B3");
    PageBundle* renamed = doc->GetSectionOfPage(1);
    std::string title;
    EXPECT_TRUE(renamed->GetTitle(title));
    EXPECT_EQ(title, "A");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(UndoCount(), 2);
    EXPECT_EQ(GetUndoMenuText(), "Insert Section");
    // An unknown name changes nothing and records nothing.
    EXPECT_FALSE(doc->InsertSectionAt("Nothing", {1, PagePlacement::AtPageNumber}));
    EXPECT_EQ(UndoCount(), 2);
}

// A published section of no pages cannot be found again by the book's last page: the insert
// fails and the section appended first goes again, leaving the book as it was.
TEST_F(SectionCommandsTest, AFailedInsertTakesTheAppendedSectionOutAgain) {
    Publish("Blank", 0);
    EXPECT_FALSE(doc->InsertSectionAt("Blank", {1, PagePlacement::AtPageNumber}));
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
    EXPECT_EQ(Book().GetSections()->GetCount(), 2u);
    EXPECT_EQ(doc->GetSectionOfPage(5)->GetName(), "B");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(UndoCount(), 0);
}

TEST_F(SectionCommandsTest, UndoAndRedoOfAnInsertedSection) {
    Publish("C", 1);
    doc->SetCurrentPage(4);
    ASSERT_TRUE(doc->InsertSectionAt("C", {2, PagePlacement::AtPageNumber}));
    doc->SetCurrentPage(1);
    UndoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
    EXPECT_EQ(doc->GetCurrentPage(), 4);
    EXPECT_TRUE(CanRedo());
    RedoLastCommand();
    EXPECT_EQ(Pages(), "A1 C1 A2 B1 B2 B3");
    UndoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
}

TEST_F(SectionCommandsTest, DeletingTheSectionOfTheCurrentPageAndItsUndo) {
    doc->SetCurrentPage(4);
    app.answers = {UT_MessageAnswer::No};
    ASSERT_TRUE(doc->OnCommand(32794));
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(doc->IsModified());

    app.answers = {UT_MessageAnswer::Yes};
    ASSERT_TRUE(doc->OnCommand(32794));
    EXPECT_EQ(Pages(), "A1 A2");
    EXPECT_EQ(doc->GetCurrentPage(), 2);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(GetUndoMenuText(), "Delete Section");

    UndoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
    EXPECT_EQ(doc->GetCurrentPage(), 4);
    RedoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2");
}

TEST_F(SectionCommandsTest, MovePageCommandWithUndoAndRedo) {
    EXPECT_EQ(doc->MovePageCommand(3, 3), 3);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_EQ(doc->MovePageCommand(2, 5), 4);
    EXPECT_EQ(Pages(), "A1 B1 B2 A2 B3");
    EXPECT_EQ(GetUndoMenuText(), "Move Page");
    UndoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
    EXPECT_EQ(doc->GetCurrentPage(), 2);
    RedoLastCommand();
    EXPECT_EQ(Pages(), "A1 B1 B2 A2 B3");
    EXPECT_EQ(doc->GetCurrentPage(), 4);
    UndoLastCommand();
    EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
}

TEST_F(SectionCommandsTest, AuthoringModeRecordsNoUndo) {
    MakeDocument({true, false});
    Place({{"A", 2}, {"B", 3}});
    ASSERT_TRUE(doc->InsertSectionAt("A", {2, PagePlacement::AtPageNumber}));
    EXPECT_EQ(Pages(), "A1 A1 A2 A2 B1 B2 B3");
    EXPECT_EQ(doc->MovePageCommand(1, 3), 2);
    doc->SetCurrentPage(7);
    app.answers = {UT_MessageAnswer::Yes};
    ASSERT_TRUE(doc->OnCommand(32794));
    EXPECT_EQ(doc->GetPageCount(), 4);
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_TRUE(doc->GetOutline());
}

// Clearing the book empties the undo history, whose commands hold the book's sections.
TEST_F(SectionCommandsTest, ANewBookForgetsTheUndoHistory) {
    app.answers = {UT_MessageAnswer::Yes};
    doc->SetCurrentPage(1);
    ASSERT_TRUE(doc->OnCommand(32794));
    ASSERT_EQ(UndoCount(), 1);
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(UndoCount(), 0);
    EXPECT_FALSE(CanRedo());
}

// A change that records no undo of its own leaves no older command to run on the book it
// changed: deleting the current page or the selected item, inserting a section from the page
// menu and laying a section onto a page empty both stacks. Declined or failed, they keep them;
// showing the page's next layout keeps every object an older command names, and the history.
TEST_F(SectionCommandsTest, ChangesWithoutUndoLeaveNoOlderCommandBehind) {
    const auto addShape = [this] {
        auto* shape = new ShapeItem(std::make_unique<RectangleShape>(0.0, 0.0, 1000.0, 1000.0));
        ASSERT_TRUE(doc->GetPage(1)->GetPageFrame()->AddItem(*shape).IsOk());
        doc->SelectItem(shape);
    };
    struct Case {
        const char* change;
        std::function<void()> run;
        bool clears;
    };
    const std::vector<Case> cases = {
        {"page deleted",
         [this] {
             app.answers = {UT_MessageAnswer::Yes};
             ASSERT_TRUE(doc->OnCommand(32831));
         },
         true},
        {"page kept",
         [this] {
             app.answers = {UT_MessageAnswer::No};
             ASSERT_TRUE(doc->OnCommand(32831));
         },
         false},
        {"item deleted",
         [&] {
             addShape();
             app.answers = {UT_MessageAnswer::Yes};
             ASSERT_TRUE(doc->OnCommand(107));
             EXPECT_EQ(doc->GetPage(1)->GetPageFrame()->GetItemCount(), 0u);
         },
         true},
        {"item kept",
         [&] {
             addShape();
             app.answers = {UT_MessageAnswer::No};
             ASSERT_TRUE(doc->OnCommand(107));
         },
         false},
        {"section inserted here",
         [this] {
             frame.sectionName = "C";
             ASSERT_TRUE(doc->OnCommand(32803));
         },
         true},
        {"section laid onto the page", [this] { ASSERT_TRUE(doc->CopyPageTo("C", 1)); }, true},
        {"nothing laid", [this] { EXPECT_FALSE(doc->CopyPageTo("Nothing", 1)); }, false},
        {"next layout of the page",
         [this] {
             ASSERT_TRUE(doc->GetPage(1)->AddFrame(*new PageFrame, 2).IsOk());
             ASSERT_TRUE(doc->OnCommand(32802));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        MakeDocument({});
        Place({{"A", 2}, {"B", 3}});
        Publish("C", 1);
        doc->SetCurrentPage(1);
        // A page move to undo and one to redo.
        ASSERT_EQ(doc->MovePageCommand(4, 6), 5);
        ASSERT_EQ(doc->MovePageCommand(3, 1), 1);
        UndoLastCommand();
        ASSERT_TRUE(CanUndo() && CanRedo());
        doc->SetCurrentPage(1);
        c.run();
        EXPECT_EQ(CanUndo(), !c.clears);
        EXPECT_EQ(CanRedo(), !c.clears);
        // The history kept still undoes as it did.
        while (CanUndo()) {
            UndoLastCommand();
        }
        if (!c.clears) {
            EXPECT_EQ(Pages(), "A1 A2 B1 B2 B3");
        }
    }
}

// Authoring records no undo for section inserts and deletes and page moves: each empties the
// history of what came before, as the page numbers older commands hold no longer match.
TEST_F(SectionCommandsTest, AuthoringsSectionAndPageChangesLeaveNoOlderCommandBehind) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"section inserted",
         [this] {
             ASSERT_TRUE(doc->InsertSectionAt("A", {2, PagePlacement::AtPageNumber}));
         }},
        {"section deleted",
         [this] {
             app.answers = {UT_MessageAnswer::Yes};
             ASSERT_TRUE(doc->OnCommand(32794));
         }},
        {"page moved", [this] { EXPECT_EQ(doc->MovePageCommand(1, 3), 2); }},
    };
    for (const auto& [change, run] : changes) {
        SCOPED_TRACE(change);
        MakeDocument({.authoring = true});
        Place({{"A", 2}, {"B", 3}});
        doc->SetCurrentPage(1);
        new UI_TextUndoCommand(*doc, 1, {"A", "Main", "story"}, nullptr, "Change Text", 0);
        ASSERT_TRUE(CanUndo());
        run();
        EXPECT_FALSE(CanUndo());
    }
}

} // namespace
} // namespace doctest
