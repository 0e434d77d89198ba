// A book made in the normal mode, opened by a design author: first run, a new book from the
// newsletter design, a text frame drawn with the frame tool and an RTF file imported into it, an
// image frame drawn and a picture dropped into it, and the book saved through Save As. Second
// run, the program started in authoring mode (-A): the book opened through File Open, its page
// drawn and left to render a while, then File Exit. The program must live through it all and
// end well. Screenshots author-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "PageTesting/PageTesting.h"
#include "Text/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kAuthorBookVariable = "QM_E2E_AUTHOR_BOOK";
constexpr const char* kAuthorRtfVariable = "QM_E2E_AUTHOR_RTF";
constexpr const char* kAuthorPictureVariable = "QM_E2E_AUTHOR_PICTURE";

constexpr const char* kAuthorRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n"
                                   "\\pard\\plain Seedlings and cuttings for every garden.\\par\n"
                                   "\\pard\\plain {\\b Bring a basket.}}\n";
const std::u16string kAuthorRtfText = u"Seedlings and cuttings for every garden.";

// How long the opened book is left to render before the program is ended.
constexpr qint64 kRenderMilliseconds = 2500;

// The page view is up and has drawn its page, nothing waiting.
bool AuthorPageDrawn() {
    UI_PageView* view = MainPageView();
    return view != nullptr && !App()->IsStartupPending() && App()->MainWindow()->isVisible() &&
           view->HasPage() && !view->IsMarked() && !view->RenderPosted();
}

ArticleFlowEntryInterface* AuthorStoryOf(PageItemInterface* item) {
    auto* frame = dynamic_cast<FrameItemInterface*>(item);
    return frame != nullptr ? frame->GetArticleFlow() : nullptr;
}

std::u16string AuthorStoryText(PageItemInterface* item) {
    ArticleFlowEntryInterface* story = AuthorStoryOf(item);
    return story != nullptr && story->GetText() != nullptr ? story->GetText()->ToString()
                                                           : std::u16string();
}

// A frame drawn with the frame tool of that view mode (1 text, 3 image) across the part of the
// viewport given in tenths; the new frame is selected. Null, the path failing, when none came.
PageItemInterface* AuthorDrawFrame(PersonPath& path, int left, int top, int right, int bottom) {
    UI_PageItemBox* made = DrawFrameWithTool(*MainPageView(), left, top, right, bottom);
    if (made == nullptr) {
        path.Fail("no frame drawn");
        return nullptr;
    }
    return &made->Item();
}

// Where a story stands in a face of the design that the machine lacks, the first use of the face
// (the import, or the render of a book opened) says which face stands in for it, and a person
// answers OK. The step passes without a message once `done` answers true.
PathStep AuthorFontMessageStep(PersonPath& path, std::function<bool()> done, const char* shot) {
    return {"font message answered",
            [done] {
                return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr ||
                       done();
            },
            [&path, shot] {
                QWidget* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                path.Shot(*box, shot);
                QAbstractButton* ok = ButtonCaptioned(*box, "OK");
                if (ok == nullptr) {
                    path.Fail("no OK button");
                    box->close();
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            }};
}

// First run, in the normal mode.
void AuthorWalkMakeBook(const std::string& book, const std::string& rtf,
                        const std::string& picture) {
    PersonPath path;
    PageItemInterface* text = nullptr;
    PageItemInterface* image = nullptr;
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "author-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"text frame drawn", [] { return MainPageView()->GetViewMode() == 1; },
              [&] {
                  text = AuthorDrawFrame(path, 3, 4, 6, 6);
                  if (text != nullptr && !text->IsTextFrame()) {
                      path.Fail("the frame drawn is no text frame");
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Import File into Frame"));
    path.Add(ChooseFileSteps(path, rtf, "author-2-import", "Open"));
    path.Add(AuthorFontMessageStep(
        path, [&] { return AuthorStoryText(text).find(kAuthorRtfText) != std::u16string::npos; },
        "author-3-font"));
    path.Add({"rtf imported",
              [&] {
                  return AuthorStoryText(text).find(kAuthorRtfText) != std::u16string::npos &&
                         AuthorPageDrawn();
              },
              [&] {
                  path.Shot(*App()->MainWindow(), "author-4-imported");
                  // Back to the main window for its View menu.
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Image Frame"));
    path.Add({"image frame drawn", [] { return MainPageView()->GetViewMode() == 3; },
              [&] {
                  image = AuthorDrawFrame(path, 5, 7, 7, 8);
                  if (image == nullptr) {
                      return;
                  }
                  if (!image->IsImageFrame()) {
                      path.Fail("the frame drawn is no image frame");
                      return;
                  }
                  UI_PageView& view = *MainPageView();
                  const UT_IntRect area = view.DeviceRectOf(*view.GetSelectedBox());
                  const QPoint centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
                  if (!DropFileOnView(view, centre, picture)) {
                      path.Fail("the drawn image frame did not take the picture");
                  }
              }});
    path.Add({"picture in its frame",
              [&] {
                  ArticleFlowEntryInterface* story = AuthorStoryOf(image);
                  return story != nullptr && story->GetImage() != nullptr && AuthorPageDrawn();
              },
              [&] { path.Shot(*App()->MainWindow(), "author-5-picture"); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "author-6-save-as", "Save"));
    path.Add({"saved", [&book] { return fs::exists(book) && App()->BookPath() == book; },
              [] { App()->MainWindow()->activateWindow(); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// Second run, in authoring mode.
void AuthorWalkOpen(const std::string& book) {
    PersonPath path;
    auto rendering = std::make_shared<QElapsedTimer>();
    path.Add({"empty book up",
              [] {
                  return App() != nullptr && App()->MainFrame() != nullptr &&
                         App()->MainWindow()->isVisible() && !App()->IsStartupPending();
              },
              [] { App()->MainWindow()->resize(1000, 760); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Open"));
    path.Add(ChooseFileSteps(path, book, "author-7-open", "Open"));
    path.Add(AuthorFontMessageStep(
        path, [&book] { return App()->BookPath() == book && AuthorPageDrawn(); }, "author-8-font"));
    path.Add({"book drawn", [&book] { return App()->BookPath() == book && AuthorPageDrawn(); },
              [&path, rendering] {
                  if (PageInkOnScreen(*MainPageView(), *App()->MainWindow()) <= kPageInk) {
                      path.Fail("the opened book's page is not drawn");
                  }
                  path.Shot(*App()->MainWindow(), "author-9-opened");
                  rendering->start();
              }});
    path.Add({"left to render", [rendering] { return rendering->elapsed() > kRenderMilliseconds; },
              [&path] {
                  path.Shot(*App()->MainWindow(), "author-10-rendered");
                  // Back to the main window for its File menu, after the message.
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {"-A"});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(AuthoringOpenPath, ABookMadeInTheNormalModeOpensAndRendersInAuthoringMode) {
    const std::string stage = InStage();
    if (stage == "make") {
        AuthorWalkMakeBook(StageValue(kAuthorBookVariable), StageValue(kAuthorRtfVariable),
                           StageValue(kAuthorPictureVariable));
        return;
    }
    if (stage == "open") {
        AuthorWalkOpen(StageValue(kAuthorBookVariable));
        return;
    }
    FreshUser user;
    const std::string rtf = user.Folder("documents") + "/plants.rtf";
    {
        std::ofstream out(rtf, std::ios::binary);
        out << kAuthorRtf;
        ASSERT_TRUE(out.good()) << rtf;
    }
    // Below the data folder, the search root of a first start: the reopened book finds it.
    const std::string picture = user.Folder("data/quillmark/pictures") + "/garden.bmp";
    page_testing::WritePicture(picture, 160, 120);
    const std::string book = user.Folder("books") + "/garden.qmk";
    user.Set(kAuthorBookVariable, book);
    user.Set(kAuthorRtfVariable, rtf);
    user.Set(kAuthorPictureVariable, picture);
    const char* test = "AuthoringOpenPath.ABookMadeInTheNormalModeOpensAndRendersInAuthoringMode";
    const FreshUser::StageRun made = user.RunStage(test, "make");
    if (made.skipped) {
        GTEST_SKIP() << made.message;
    }
    ASSERT_TRUE(made.passed) << made.message;
    ASSERT_TRUE(fs::exists(book));
    const FreshUser::StageRun opened = user.RunStage(test, "open");
    ASSERT_TRUE(opened.passed) << opened.message;
}

} // namespace
