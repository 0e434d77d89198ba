// The program's own start makes it able to read every kind of item a book file can hold: a book
// with a text frame, a basic frame, an image frame, a shape and a group is named when the program
// starts, in a copy of the test program that registers nothing itself, and every item comes back
// as its own kind; the embedded objects a book or the clipboard brings are made as the program's
// own kind. Screenshot kinds-1-opened.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_CntrItem.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Sections/Page.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/EmbeddedObject.h"
#include "Graphic/ImageSource.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "Shape/Shape.h"
#include "Utility/UT_FactoryTable.h"

#include <QMainWindow>

#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace person_path;

constexpr const char* kKindsBookVariable = "QM_E2E_KINDS_BOOK";

// The kinds of the items in the list, group members too.
void KindsInList(ListPageItems& items, std::multiset<int32_t>& kinds) {
    for (size_t i = 0; i < items.Count(); ++i) {
        PageItem* item = items.ItemAt(i);
        if (item == nullptr) {
            continue;
        }
        kinds.insert(item->GetKind());
        if (item->IsGroup() && item->GetMemberList() != nullptr) {
            KindsInList(*item->GetMemberList(), kinds);
        }
    }
}

std::multiset<int32_t> KindsOnFirstPage(UI_BookDoc& document) {
    std::multiset<int32_t> kinds;
    Page* page = document.GetPage(1);
    PageFrame* frame = page != nullptr ? page->GetPageFrame() : nullptr;
    if (frame != nullptr) {
        KindsInList(frame->GetItems(), kinds);
    }
    return kinds;
}

// What the factories make now, as "<kind>:<kind made>" for the item kinds and the embedded
// object's kind of the program.
std::string KindsMade() {
    std::string made;
    for (int32_t kind = 1; kind <= 5; ++kind) {
        const std::unique_ptr<PageItem> item = UT_FactoryTable<PageItem>::Shared().Create(kind);
        made +=
            std::to_string(kind) + ":" + (item ? std::to_string(item->GetKind()) : "none") + " ";
    }
    const std::unique_ptr<ImageSource> embedded =
        UT_FactoryTable<ImageSource>::Shared().Create(EmbeddedObject::kTypeCode);
    made += dynamic_cast<UI_CntrItem*>(embedded.get()) != nullptr ? "embedded:program's"
                                                                  : "embedded:other";
    return made;
}

// Nothing registered here: the program's start does it all.
void KindsWalk(const std::string& book) {
    PersonPath path;
    std::string madeAtStart;
    std::multiset<int32_t> kinds;
    path.Add({"book opened",
              [&book] {
                  UI_WinApp* app = App();
                  return app != nullptr && !app->IsStartupPending() &&
                         app->MainFrame() != nullptr && app->MainWindow()->isVisible() &&
                         app->BookPath() == book && app->MainFrame()->PageView(0) != nullptr &&
                         !app->MainFrame()->PageView(0)->IsMarked();
              },
              [&] {
                  madeAtStart = KindsMade();
                  kinds = KindsOnFirstPage(*App()->Document());
                  path.Shot(*App()->MainWindow(), "kinds-1-opened");
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(madeAtStart, "1:1 2:2 3:3 4:4 5:5 embedded:program's");
    // The story's text frame, the basic frame, the picture's frame, the group and its two
    // shapes.
    EXPECT_EQ(kinds, (std::multiset<int32_t>{1, 2, 3, 4, 4, 5}));
}

TEST(ItemKindsPath, TheProgramsStartReadsABookOfEveryItemKind) {
    if (InStage() == "kinds") {
        KindsWalk(StageValue(kKindsBookVariable));
        return;
    }
    FreshUser user;
    // Below the data folder, the search root of a first start: the book finds it.
    const std::string picture = user.Folder("data/quillmark/pictures") + "/picture.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/kinds.qmk";
    {
        print_testing::StoryBook made = print_testing::MakeStoryBook(1, picture);
        auto* basic = new BasicFrameItem;
        ASSERT_TRUE(basic->SetShape(RectangleShape(RealRect(100000, 20000, 130000, 50000))));
        ASSERT_TRUE(made.book->GetPage(1)->GetPageFrame()->AddItem(*basic).IsOk());
        StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
        ASSERT_TRUE(root.IsOk() &&
                    made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
    }
    user.Set(kKindsBookVariable, book);
    const FreshUser::StageRun run =
        user.RunStage("ItemKindsPath.TheProgramsStartReadsABookOfEveryItemKind", "kinds");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
