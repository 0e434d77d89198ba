// The main window's commands on the frame a person selects, in the real program's run on a
// fresh user's folders. First, outside authoring mode, a book whose story adds pages as its text
// grows: text applied from the text browser takes the story over more pages, and the status
// pane, the page tabs and Next Page show them at once. Then, in authoring mode on a book of a
// story, a picture and a frame of no flow: Browse All Images with the picture's frame selected
// opens that frame's own image editor, and with nothing selected asks the image server, which
// this user has not; Render into Memory Buffer turns over with its check mark and is saved at
// exit; and the frame of a second story joins the design's flow "story" from the frame
// information bar, so that the first story runs on into it. Screenshots shell-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_ImageEditorImageWnd.h"
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_ZoomBar.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "ScreenTesting/QtWindowShot.h"
#include "Shape/ShapeKinds.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Unit/MeasureUnit.h"
#include "rd/BackgroundRenderTask.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace person_path;

constexpr const char* kShellBookVariable = "QM_E2E_SHELL_BOOK";
constexpr uint32_t kMemoryBufferCommand = 33006;
constexpr uint32_t kNextPageCommand = 101;

// One paragraph the person types; copied over and over it fills some pages.
const QString kShellParagraph =
    "The river walk opens again this spring, from the old mill to the footbridge, with new "
    "benches under the willows and a map of the birds that nest along the bank.";

UI_PageView* ShellView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

bool ShellBookShown(const std::string& book) {
    UI_PageView* view = ShellView();
    return view != nullptr && !App()->IsStartupPending() && App()->MainWindow()->isVisible() &&
           App()->BookPath() == book && view->HasPage() && !view->IsMarked() &&
           !view->RenderPosted();
}

QString StatusPagePosition() {
    return App()->MainFrame()->StatusPaneText(3);
}

int PageTabCount() {
    UI_PageTabList* strip = App()->MainFrame()->PageTabView()->Strip();
    return strip != nullptr ? strip->Model().PageCount() : -1;
}

// The first box of the page view's list that the test picks.
template <typename Pick>
UI_PageItemBox* ShellBox(Pick pick) {
    UI_PageView* view = ShellView();
    if (view == nullptr) {
        return nullptr;
    }
    UI_BoxIterator walk(view->BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (pick(*box)) {
            return box;
        }
    }
    return nullptr;
}

UI_PageItemBox* ImageFrame() {
    return ShellBox([](UI_PageItemBox& box) { return dynamic_cast<UI_ImageFrameBox*>(&box); });
}

// The text frame that is not the story's (the notes' frame, which may have joined the story since).
UI_PageItemBox* NotesFrame(const PageItemInterface* storyFrame) {
    return ShellBox([storyFrame](UI_PageItemBox& box) {
        return dynamic_cast<UI_TextFrameBox*>(&box) != nullptr && &box.Item() != storyFrame;
    });
}

QPoint CentreOf(UI_PageView& view, UI_PageItemBox& box) {
    const UT_IntRect rect = view.DeviceRectOf(box);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// A person's click on the page. A press on a frame may start a drag of it at once, which runs
// until the button comes up; these events do not pass through the window system, so while a
// drag runs the release is sent from a timer inside the drag's loop.
void ClickPage(UI_PageView& view, const QPoint& point) {
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (QApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget()) {
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, point);
        }
    });
    release.start(100);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
}

// The page view's area on the screen: the share of it that is ink.
double InkIn(UI_PageView& view, const QRect& area) {
    QWidget& window = *App()->MainWindow();
    QScreen* screen = window.screen();
    const QRect onWindow = area.translated(view.viewport()->mapTo(&window, QPoint(0, 0)));
    return screen != nullptr ? InkOf(screen->grabWindow(window.winId()).toImage().copy(onWindow))
                             : 0.0;
}

QRect AreaOf(UI_PageView& view, UI_PageItemBox& box) {
    const UT_IntRect rect = view.DeviceRectOf(box);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)
        .adjusted(3, 3, -3, -3);
}

QMessageBox* OpenMessage() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The window closed, and No to the question whether to save the changes.
std::vector<PathStep> CloseWithoutSavingSteps(PersonPath& path) {
    std::vector<PathStep> steps;
    steps.push_back({"window closed",
                     [] { return OpenMenu() == nullptr && OpenMessage() == nullptr; },
                     [] { App()->MainWindow()->close(); }});
    steps.push_back({"changes given up", [] { return OpenMessage() != nullptr; },
                     [&path] {
                         QAbstractButton* no = ButtonCaptioned(*OpenMessage(), "No");
                         if (no == nullptr) {
                             path.Fail("no No button");
                             OpenMessage()->close();
                             return;
                         }
                         QTest::mouseClick(no, Qt::LeftButton);
                     }});
    return steps;
}

QWidget* TextBrowserWindow() {
    return App() != nullptr && App()->Browsers() != nullptr
               ? App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kText)
               : nullptr;
}

QTextEdit* TextEditor() {
    QWidget* window = TextBrowserWindow();
    return window != nullptr && window->isVisible() ? window->findChild<QTextEdit*>() : nullptr;
}

// What the first stage saw.
struct PagesSeen {
    QString positionBefore;
    int tabsBefore = 0;
    QString positionAfter;
    int tabsAfter = 0;
    int32_t pagesAfter = 0;
    bool nextPageEnabled = false;
};

void WalkPagesAdded(const std::string& book, PagesSeen& seen) {
    PersonPath path;
    path.Add({"book opened", [&book] { return ShellBookShown(book); },
              [] { App()->MainWindow()->resize(1000, 760); }});
    path.Add({"text button", [&book] { return ShellBookShown(book) && PageTabCount() > 0; },
              [&] {
                  seen.positionBefore = StatusPagePosition();
                  seen.tabsBefore = PageTabCount();
                  path.Shot(*App()->MainWindow(), "shell-1-one-page");
                  QAbstractButton* text = ButtonCaptioned(*App()->MainWindow(), "Text");
                  if (text == nullptr || !text->isEnabled()) {
                      path.Fail("no enabled Text button in the pane column");
                      return;
                  }
                  QTest::mouseClick(text, Qt::LeftButton);
              }});
    path.Add({"paragraph typed", [] { return TextEditor() != nullptr; },
              [] {
                  QWidget& window = *TextBrowserWindow();
                  window.raise();
                  window.activateWindow();
                  QTextEdit& editor = *TextEditor();
                  QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
                  QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
                  QTest::keyClicks(&editor, kShellParagraph);
                  QTest::keyClick(&editor, Qt::Key_Return);
              }});
    // Copied after itself five times: thirty-two paragraphs, some pages of text.
    path.Add({"paragraph copied",
              [] {
                  return TextEditor() != nullptr &&
                         TextEditor()->toPlainText().startsWith(kShellParagraph);
              },
              [] {
                  QTextEdit& editor = *TextEditor();
                  for (int round = 0; round < 5; ++round) {
                      QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
                      QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
                      QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
                  }
              }});
    path.Add({"applied with OK",
              [] {
                  return TextEditor() != nullptr &&
                         TextEditor()->toPlainText().count(kShellParagraph) >= 32;
              },
              [&path] {
                  QWidget& window = *TextBrowserWindow();
                  path.Shot(window, "shell-2-typed");
                  QAbstractButton* ok = ButtonCaptioned(window, "OK");
                  if (ok == nullptr) {
                      path.Fail("no OK button");
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add({"pages shown",
              [] {
                  return App()->Document()->GetPageCount() > 1 && !ShellView()->IsMarked() &&
                         !ShellView()->RenderPosted();
              },
              [&] {
                  App()->MainWindow()->activateWindow();
                  App()->MainFrame()->UpdateCommandUI();
                  seen.positionAfter = StatusPagePosition();
                  seen.tabsAfter = PageTabCount();
                  seen.pagesAfter = App()->Document()->GetPageCount();
                  QAction* next = App()->MainFrame()->Action(kNextPageCommand);
                  seen.nextPageEnabled = next != nullptr && next->isEnabled();
                  path.Shot(*App()->MainWindow(), "shell-3-pages-added");
              }});
    path.Add(CloseWithoutSavingSteps(path));
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// What the second stage saw.
struct AuthorSeen {
    bool editorOpened = false;
    QString serverMessage;
    bool memoryBefore = false;
    bool checkedAfter = false;
    bool renderTaskAfter = false;
    std::vector<std::string> flowsListed;
    std::string joinedFlow;
    bool storyRunsIntoIt = false;
    double inkBefore = 0.0;
    double inkAfter = 0.0;
};

PathStep ClickFrameStep(PersonPath& path, const char* name,
                        std::function<UI_PageItemBox*()> frame) {
    return {name, [frame] { return App()->MainWindow()->isActiveWindow() && frame() != nullptr; },
            [&path, frame] {
                UI_PageView& view = *ShellView();
                UI_PageItemBox* box = frame();
                ClickPage(view, CentreOf(view, *box));
                if (view.GetSelectedBox() == nullptr ||
                    &view.GetSelectedBox()->Item() != &box->Item()) {
                    path.Fail("the click did not select the frame");
                }
            }};
}

void WalkAuthorCommands(const std::string& book, AuthorSeen& seen) {
    PersonPath path;
    const PageItemInterface* storyFrame = nullptr;
    path.Add({"told the picture is missing",
              [] { return OpenMessage() != nullptr && OpenMessage()->text().contains("mill.bmp"); },
              [&path] {
                  QAbstractButton* ok = ButtonCaptioned(*OpenMessage(), "OK");
                  if (ok == nullptr) {
                      path.Fail("no OK button");
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add({"book opened", [&book] { return ShellBookShown(book); },
              [] { App()->MainWindow()->resize(1000, 760); }});
    path.Add({"book drawn", [&book] { return ShellBookShown(book) && ImageFrame() != nullptr; },
              [&] {
                  // The story's frame is the text frame in the flow "story".
                  UI_PageItemBox* story = ShellBox([](UI_PageItemBox& box) {
                      return dynamic_cast<UI_TextFrameBox*>(&box) != nullptr &&
                             box.GetFlowName() == "story";
                  });
                  storyFrame = story != nullptr ? &story->Item() : nullptr;
                  if (storyFrame == nullptr || NotesFrame(storyFrame) == nullptr ||
                      NotesFrame(storyFrame)->GetFlowName() != "notes") {
                      path.Fail("the book's frames are not on its page");
                  }
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(ClickFrameStep(path, "picture's frame selected", ImageFrame));
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Browse All Images"));
    path.Add({"frame's own image editor",
              [] {
                  UI_ImageEditorPane* editor = App()->MainFrame()->ImageEditor();
                  return editor->ImageWindow() != nullptr && editor->ImageWindow()->isVisible() &&
                         editor->GetScalePanel() != nullptr && editor->GetScalePanel()->isVisible();
              },
              [&] {
                  seen.editorOpened = ShellView()->IsEditing();
                  path.Shot(*App()->MainWindow(), "shell-4-image-editor");
                  QTest::keyClick(App()->MainFrame()->ImageEditor()->GetScalePanel(),
                                  Qt::Key_Return);
              }});
    // A click beside the page's frames: nothing is selected.
    path.Add({"nothing selected",
              [] {
                  UI_ImageEditorPane* editor = App()->MainFrame()->ImageEditor();
                  return editor->GetScalePanel() == nullptr && !ShellView()->IsMarked();
              },
              [&path] {
                  App()->MainWindow()->activateWindow();
                  UI_PageView& view = *ShellView();
                  ClickPage(view, QPoint(view.viewport()->width() - 4, 4));
                  if (view.GetSelectedBox() != nullptr) {
                      path.Fail("a frame is still selected");
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Browse All Images"));
    path.Add({"image server missing", [] { return OpenMessage() != nullptr; },
              [&] {
                  QMessageBox& box = *OpenMessage();
                  seen.serverMessage = box.text();
                  path.Shot(box, "shell-5-no-image-server");
                  QAbstractButton* ok = ButtonCaptioned(box, "OK");
                  if (ok == nullptr) {
                      path.Fail("no OK button");
                      box.close();
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    path.Add({"memory buffer as started", [] { return OpenMessage() == nullptr; },
              [&] {
                  App()->MainWindow()->activateWindow();
                  seen.memoryBefore = BackgroundRenderTask::UsesMemoryBuffer();
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Render into Memory Buffer"));
    path.Add(MenuStep(Qt::Key_V));
    path.Add({"check mark shown", [] { return OpenMenu() != nullptr; },
              [&] {
                  QAction* memory = App()->MainFrame()->Action(kMemoryBufferCommand);
                  seen.checkedAfter = memory != nullptr && memory->isChecked();
                  seen.renderTaskAfter = BackgroundRenderTask::UsesMemoryBuffer();
                  path.Shot(*OpenMenu(), "shell-6-memory-buffer");
                  QTest::keyClick(OpenMenu(), Qt::Key_Escape);
              }});
    path.Add(ClickFrameStep(path, "notes' frame selected", [&] { return NotesFrame(storyFrame); }));
    // The bar shows the frame in its flow; its list offers the page's own text flows after the
    // defaults.
    path.Add({"flow list opened",
              [] {
                  UI_FrameInfoBar* bar = App()->MainFrame()->FrameInfoBar();
                  return OpenMenu() == nullptr && bar->isVisible() && bar->FlowList()->isEnabled();
              },
              [&] {
                  UI_PageView& view = *ShellView();
                  seen.inkBefore = InkIn(view, AreaOf(view, *NotesFrame(storyFrame)));
                  QComboBox& flows = *App()->MainFrame()->FrameInfoBar()->FlowList();
                  for (int i = 0; i < flows.count(); ++i) {
                      seen.flowsListed.push_back(flows.itemText(i).toStdString());
                  }
                  path.Shot(*App()->MainWindow(), "shell-7-notes-frame");
                  // Its y is the frame's top edge, measured down from the page's top (the
                  // model's y runs up from the page's foot).
                  const QRectF bounds = ItemBounds(NotesFrame(storyFrame)->Item());
                  const double top =
                      App()->Document()->ViewDocument().GetPageHeight() - bounds.bottom();
                  const std::string y =
                      App()->MainFrame()->FrameInfoBar()->YEdit()->text().toStdString();
                  if (std::abs(MeasureUnit(MeasureUnit::Millimetre).Parse(y) - top) > 100.0) {
                      path.Fail("the bar's y is " + y + ", the frame's top stands " +
                                std::to_string(top / 1000.0) + " mm down the page");
                  }
                  // The arrow at the list's right end opens it.
                  QTest::mouseClick(&flows, Qt::LeftButton, {},
                                    QPoint(flows.width() - 6, flows.height() / 2));
              }});
    path.Add({"design's flow chosen",
              [] {
                  QComboBox& flows = *App()->MainFrame()->FrameInfoBar()->FlowList();
                  return flows.view()->isVisible();
              },
              [&path] {
                  QAbstractItemView& list = *App()->MainFrame()->FrameInfoBar()->FlowList()->view();
                  // Typing a name's first letters goes to it, as in every list.
                  QTest::keyClicks(&list, "st");
                  path.Shot(*list.window(), "shell-8-flow-list");
                  QTest::keyClick(&list, Qt::Key_Return);
              }});
    path.Add({"story runs into the frame",
              [&] {
                  UI_PageItemBox* loose = NotesFrame(storyFrame);
                  return loose != nullptr && loose->GetFlowName() == "story" &&
                         !ShellView()->IsMarked() && !ShellView()->RenderPosted();
              },
              [&] {
                  UI_PageView& view = *ShellView();
                  UI_PageItemBox& loose = *NotesFrame(storyFrame);
                  seen.joinedFlow = loose.GetFlowName();
                  const FrameItemInterface* framed = loose.Item().GetFrameItem();
                  seen.storyRunsIntoIt = framed != nullptr && framed->GetArticleFlow() != nullptr &&
                                         framed->GetArticleFlow()->NameRef() == "story";
                  (void)screen_testing::ProcessEventsUntil([&] {
                      seen.inkAfter = InkIn(view, AreaOf(view, loose));
                      return seen.inkAfter > seen.inkBefore + 0.01;
                  });
                  path.Shot(*App()->MainWindow(), "shell-9-joined");
              }});
    path.Add(CloseWithoutSavingSteps(path));
    const int code = RunProgramWalking(path, {"-A", book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// A book of one page: the story's column and a picture's frame, as the program makes them; the
// story adds pages as its text grows. With `notes` the column is shorter and a frame of a
// second story, "notes", stands under it.
void MakeShellBook(const std::string& book, const std::string& picture, bool notes) {
    print_testing::StoryBook made = print_testing::MakeStoryBook(1, picture);
    (void)made.story->SetAutoAddPages(notes ? 0 : 1);
    if (notes) {
        PageFrame& frame = *made.book->GetPage(1)->GetPageFrame();
        ListPageItems& items = frame.GetItems();
        for (size_t i = 0; i < items.Count(); ++i) {
            if (auto* column = dynamic_cast<TextFrameItem*>(items.ItemAt(i))) {
                ASSERT_TRUE(
                    column->SetShape(RectangleShape(RealRect(15000, 15000, 133000, 60000))));
            }
        }
        auto* loose = new TextFrameItem;
        ASSERT_TRUE(loose->SetShape(RectangleShape(RealRect(15000, 70000, 133000, 150000))));
        ASSERT_TRUE(frame.AddFlow(std::make_unique<PageFlowEntry>("notes")).IsOk());
        ASSERT_TRUE(frame.AddFrameToFlowByName(*loose, "notes", -1).IsOk());
        PageBundle& section = made.book->GetPage(1)->GetSection()->GetBundle();
        auto story = std::make_unique<ArticleFlowEntry>("notes");
        ASSERT_TRUE(story->AddFlowPair(*section.GetSetRefAt(0), "notes", -1).IsOk());
        ArticleFlowEntry& placed = *story;
        ASSERT_TRUE(section.GetArticles().At(0)->AddFlow(std::move(story)).IsOk());
        placed.AdoptPageFlows();
        (void)placed.SetText(std::make_unique<Text>(u"Notes."));
        // The shorter column shows what it holds now (the rest is left over).
        (void)made.story->Relayout();
    }
    StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
    ASSERT_TRUE(root.IsOk() &&
                made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                root.Commit().IsOk());
}

std::string SettingsText(const FreshUser& user) {
    std::ifstream in(user.Environment().at("XDG_CONFIG_HOME") + "/quillmark/settings.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShellCommandsPath, TextThatAddsPagesShowsThemAtOnce) {
    if (InStage() == "pages") {
        PagesSeen seen;
        WalkPagesAdded(StageValue(kShellBookVariable), seen);
        EXPECT_EQ(seen.positionBefore.toStdString(), "Page 1 of 1");
        EXPECT_EQ(seen.tabsBefore, 1);
        ASSERT_GT(seen.pagesAfter, 1);
        EXPECT_EQ(seen.positionAfter.toStdString(), "Page 1 of " + std::to_string(seen.pagesAfter));
        EXPECT_EQ(seen.tabsAfter, seen.pagesAfter);
        EXPECT_TRUE(seen.nextPageEnabled);
        return;
    }
    FreshUser user;
    // Below the data folder, the search root of a first start: the book finds it.
    const std::string picture = user.Folder("data/quillmark/pictures") + "/mill.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/river.qmk";
    MakeShellBook(book, picture, false);
    user.Set(kShellBookVariable, book);
    const FreshUser::StageRun run =
        user.RunStage("ShellCommandsPath.TextThatAddsPagesShowsThemAtOnce", "pages");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

TEST(ShellCommandsPath, AuthorsCommandsActOnTheSelectedFrame) {
    if (InStage() == "author") {
        AuthorSeen seen;
        WalkAuthorCommands(StageValue(kShellBookVariable), seen);
        EXPECT_TRUE(seen.editorOpened) << "Browse All Images did not run the frame's command";
        EXPECT_EQ(seen.serverMessage.toStdString(), "The image server is not available.");
        // A fresh user's preference is off; the command turned it on, check mark and all.
        EXPECT_FALSE(seen.memoryBefore);
        EXPECT_TRUE(seen.checkedAfter);
        EXPECT_TRUE(seen.renderTaskAfter);
        ASSERT_EQ(seen.flowsListed.size(), 32u);
        EXPECT_EQ(seen.flowsListed.front(), "Article  1");
        EXPECT_EQ(std::set<std::string>(seen.flowsListed.begin() + 30, seen.flowsListed.end()),
                  (std::set<std::string>{"notes", "story"}));
        EXPECT_EQ(seen.joinedFlow, "story");
        EXPECT_TRUE(seen.storyRunsIntoIt);
        EXPECT_GT(seen.inkAfter, seen.inkBefore + 0.01) << "the frame shows no more text";
        return;
    }
    FreshUser user;
    // Below no search root: the opened book says its picture cannot be found.
    const std::string picture = user.Folder("documents") + "/mill.bmp";
    page_testing::WritePicture(picture, 64, 48);
    const std::string book = user.Folder("books") + "/river-design.qmk";
    MakeShellBook(book, picture, true);
    user.Set(kShellBookVariable, book);
    const FreshUser::StageRun run =
        user.RunStage("ShellCommandsPath.AuthorsCommandsActOnTheSelectedFrame", "author");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
    // The exit saved the preference the command left.
    EXPECT_NE(SettingsText(user).find("Use MemBuffer for Rendara=True"), std::string::npos)
        << SettingsText(user);
}

} // namespace
