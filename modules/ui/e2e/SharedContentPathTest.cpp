// Two people share one content database on a PostgreSQL server, each in a copy of the program of
// their own, at the same time: an author (started with -A) saves a sample design as a new book
// and adds it to the design browser; the other, who only reads, finds no way to add one, takes
// Refresh Browsers, sees the new design under its tab in File New, opens it, and is refused
// when the program is asked to write. The copies wait for each other through files in a shared
// folder. Screenshots shared-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/frame/UI_AddDesignDialog.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "BasicTesting/TempFolder.h"
#include "Odbc/OdbcConnection.h"
#include "Odbc/testing/PostgresTestServer.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"
#include "make_content/ContentCollection.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kTestName = "SharedContentPath.AuthorAddsADesignTheOtherSeesItAndCannotWrite";
constexpr const char* kSyncVariable = "QM_E2E_SYNC";
constexpr const char* kContentVariable = "QM_E2E_CONTENT";
// What the author adds, from which sample, under which tab.
constexpr const char* kSharedDesign = "Harbour Gazette";
constexpr const char* kSharedTab = "Newsletter";
// Not the tab's first design, which the reader opens meanwhile: a book open in one program is
// held by it, and the other's open is refused.
constexpr const char* kSampleFile = "designs/studio-newsletter.qmk";
constexpr const char* kSharedFile = "designs/harbour-gazette.qmk";
// The files through which the two copies wait for each other.
constexpr const char* kReaderReady = "reader-ready";
constexpr const char* kDesignAdded = "design-added";

std::string SharedSyncFile(const char* name) {
    return StageValue(kSyncVariable) + "/" + name;
}

void SharedSignal(const char* name) {
    std::ofstream(SharedSyncFile(name)) << "1\n";
}

std::string SharedContentFile(const char* relative) {
    return StageValue(kContentVariable) + "/" + relative;
}

QMessageBox* SharedMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Answers the message box the program shows: its text must hold `expected`.
PathStep SharedAnswerStep(PersonPath& path, const std::string& name, const QString& expected,
                          const char* shot) {
    return {name, [] { return SharedMessageBox() != nullptr; },
            [&path, expected, shot] {
                QMessageBox& box = *SharedMessageBox();
                path.Shot(box, shot);
                if (!box.text().contains(expected)) {
                    path.Fail("the message reads: " + box.text().toStdString());
                }
                QAbstractButton* ok = ButtonCaptioned(box, "OK");
                if (ok == nullptr) {
                    path.Fail("no OK in the message");
                    box.close();
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            }};
}

// Once the dialog or message is gone and `done` holds, the main window takes the keyboard
// again: without a window manager a closed dialog hands the focus to no one, where a person
// would click on the window.
PathStep SharedBackToWindowStep(const std::string& name, std::function<bool()> done) {
    return {name, [done] { return QApplication::activeModalWidget() == nullptr && done(); },
            [] {
                QMainWindow& window = *App()->MainWindow();
                QTest::mouseClick(window.statusBar(), Qt::LeftButton);
                window.activateWindow();
            }};
}

bool SharedPagesShown(const std::string& book) {
    return App() != nullptr && App()->BookPath() == book && App()->MainFrame() != nullptr &&
           App()->MainWindow()->isVisible() && App()->MainFrame()->PageView(0) != nullptr &&
           App()->MainFrame()->PageView(0)->HasPage() &&
           !App()->MainFrame()->PageView(0)->IsMarked();
}

// The author: the sample opened at the start, saved below the content folder under a name of
// its own, added to the design browser under the tab, and closed.
void WalkAuthor() {
    const std::string sample = SharedContentFile(kSampleFile);
    const std::string book = SharedContentFile(kSharedFile);
    PersonPath path;
    path.Add({"the sample design shown", [&] { return SharedPagesShown(sample); },
              [&] {
                  QWidget& window = *App()->MainWindow();
                  window.resize(1000, 760);
                  if (PageInkOnScreen(*App()->MainFrame()->PageView(0), window) <= kPageInk) {
                      path.Fail("the sample's first page is not drawn");
                  }
                  path.Shot(window, "shared-3-author-sample");
              }});
    // The reader looks at the designs as they were before the author adds one.
    path.Add(
        {"the reader has started", [] { return fs::exists(SharedSyncFile(kReaderReady)); }, [] {}});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Save As"));
    path.Add(ChooseFileSteps(path, book, "shared-3-author-save-as", "Save"));
    path.Add(SharedBackToWindowStep(
        "saved", [&] { return App()->BookPath() == book && !App()->Document()->IsModified(); }));
    path.Add(MenuStep(Qt::Key_F));
    path.Add({"add to the design browser", [] { return OpenMenu() != nullptr; },
              [&] {
                  path.Shot(*OpenMenu(), "shared-4-author-file-menu");
                  if (!ClickMenuEntry(*OpenMenu(), "Add to Design Browser")) {
                      path.Fail("no Add to Design Browser in the author's File menu");
                  }
              }});
    path.Add(
        {"name and tab of the design",
         [] {
             return dynamic_cast<UI_AddDesignDialog*>(QApplication::activeModalWidget()) != nullptr;
         },
         [&] {
             auto& dialog = *dynamic_cast<UI_AddDesignDialog*>(QApplication::activeModalWidget());
             QLineEdit& name = *dialog.NameEdit();
             name.selectAll();
             QTest::keyClick(&name, Qt::Key_Delete);
             QTest::keyClicks(&name, kSharedDesign);
             // A combo box takes the typed start of an entry.
             QTest::keyClicks(dialog.CategoryList(), kSharedTab);
             path.Shot(dialog, "shared-5-author-add-dialog");
             if (dialog.CategoryList()->currentText() != kSharedTab ||
                 dialog.Name() != kSharedDesign) {
                 path.Fail("the dialog shows " + dialog.Name() + " under " +
                           dialog.CategoryList()->currentText().toStdString());
             }
             QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
         }});
    path.Add(SharedAnswerStep(path, "the design added", "was added to the design browser",
                              "shared-6-author-added"));
    path.Add(SharedBackToWindowStep("back from the message", [] { return true; }));
    // The book is closed, so that the reader may open it.
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Close"));
    path.Add({"tell the reader",
              [] {
                  return SharedMessageBox() == nullptr && OpenMenu() == nullptr &&
                         App()->BookPath().empty();
              },
              [] { SharedSignal(kDesignAdded); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));

    const int code = RunProgramWalking(path, {"-A", sample});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

DesignBrowserFrame* SharedDesignFrame() {
    return App() != nullptr ? App()->GetDesignBrowserFrame() : nullptr;
}

ThumbnailView& SharedDesigns() {
    return *App()->GetDesignBrowser()->GetItemList()->GetThumbnailView();
}

bool SharedDesignListed() {
    ThumbnailView& designs = SharedDesigns();
    for (int32_t i = 0; i < designs.GetCount(); ++i) {
        std::string caption;
        if (designs.GetCaption(i, caption) && caption == kSharedDesign) {
            return true;
        }
    }
    return false;
}

// The reader: a book from a sample design, then, once the author has added theirs, the designs
// read again and the new one opened; a write through the program refused.
void WalkReader() {
    PersonPath path;
    path.Add(NewBookFromDesignSteps(path, kSharedTab, "shared-1"));
    path.Add(MenuStep(Qt::Key_F));
    path.Add({"no way to add a design", [] { return OpenMenu() != nullptr; },
              [&] {
                  QMenu& menu = *OpenMenu();
                  path.Shot(menu, "shared-2-reader-file-menu");
                  for (QAction* action : menu.actions()) {
                      if (action->text().remove('&').startsWith("Add to Design Browser")) {
                          path.Fail("the reader's File menu offers to add a design");
                      }
                  }
                  QTest::keyClick(&menu, Qt::Key_Escape);
                  SharedSignal(kReaderReady);
              }});
    path.Add({"the author has added the design",
              [] { return OpenMenu() == nullptr && fs::exists(SharedSyncFile(kDesignAdded)); },
              [] {}});
    path.Add(MenuCommandSteps(path, Qt::Key_B, "Refresh Browsers"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "New"));
    path.Add({"the new design listed",
              [] {
                  DesignBrowserFrame* frame = SharedDesignFrame();
                  return frame != nullptr && frame->Window()->isVisible() &&
                         frame->Window()->isActiveWindow() && SharedDesignListed();
              },
              [&] {
                  QWidget& window = *SharedDesignFrame()->Window();
                  path.Shot(window, "shared-7-reader-refreshed");
                  // It came last under its tab.
                  QTest::keyClick(&window, Qt::Key_End);
              }});
    path.Add({"the new design highlighted",
              [] {
                  std::string caption;
                  ThumbnailView& designs = SharedDesigns();
                  return designs.GetCaption(designs.GetCurrent(), caption) &&
                         caption == kSharedDesign;
              },
              [&] {
                  QAbstractButton* ok = ButtonCaptioned(*SharedDesignFrame()->Window(), "OK");
                  if (ok == nullptr) {
                      path.Fail("no OK button");
                      return;
                  }
                  QTest::mouseClick(ok, Qt::LeftButton);
              }});
    // A book made from a design is a new book: untitled, the design's file left alone.
    path.Add({"the author's book opened", [] { return SharedPagesShown(""); },
              [&] {
                  QWidget& window = *App()->MainWindow();
                  if (PageInkOnScreen(*App()->MainFrame()->PageView(0), window) <= kPageInk) {
                      path.Fail("the author's book is not drawn");
                  }
                  path.Shot(window, "shared-8-reader-opened");
              }});
    // The reader's menus have no such command; asked all the same, the program refuses.
    path.Add({"a write asked for", [] { return SharedMessageBox() == nullptr; },
              [] { (void)App()->RunCommand(UI_WinApp::kAddDesignCommand); }});
    path.Add(SharedAnswerStep(path, "the write refused", "only reads the content database",
                              "shared-9-reader-refused"));
    path.Add(SharedBackToWindowStep("back from the refusal", [] { return true; }));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The user's settings: the shared server, and the content folder as the search root and the
// home of the thumbnails.
void SharedSettings(FreshUser& user, const PostgresTestServer& server, const std::string& database,
                    const std::string& role, const std::string& readerRole,
                    const std::string& content) {
    const std::string folder = user.Folder("config") + "/quillmark";
    fs::create_directories(folder);
    std::ofstream(folder + "/settings.ini")
        << "[Content Database]\nServer=" << server.SocketFolder() << "\nPort=" << server.Port()
        << "\nDatabase=" << database << "\nUser=" << role << "\nReader=" << readerRole
        << "\n[Settings]\nThumbnail Path=" << content << "/thumbnls\n[Preferences]\n"
        << "Number of Search Paths=1\nSearch Path1=" << content << "\n";
}

int64_t SharedCount(OdbcConnection& connection, const std::string& sql) {
    OdbcRows rows;
    const OdbcStatus status = connection.Query(sql, {std::string(kSharedDesign)}, rows);
    EXPECT_TRUE(status.Ok()) << status.Text();
    return rows.Empty() ? -1 : rows.Field(0).AsInteger();
}

TEST(SharedContentPath, AuthorAddsADesignTheOtherSeesItAndCannotWrite) {
    const std::string stage = InStage();
    if (stage == "author") {
        WalkAuthor();
        return;
    }
    if (stage == "reader") {
        WalkReader();
        return;
    }
    std::string error;
    PostgresTestServer* server = PostgresTestServer::Shared(error);
    if (server == nullptr) {
        if (error.starts_with("skip:")) {
            GTEST_SKIP() << error;
        }
        FAIL() << error;
    }
    std::string database;
    ASSERT_EQ(server->CreateDatabase(database), "");
    test_support::TempFolder shared{"qm-e2e-shared"};
    const std::string content = shared.Folder("content");
    ASSERT_EQ(content_collection::LoadIntoDatabase(server->AuthorConnectionString(database),
                                                   content, content + "/thumbnls"),
              "");

    // The author knows both roles; the other only the one that reads.
    FreshUser author;
    FreshUser reader;
    SharedSettings(author, *server, database, PostgresTestServer::kAuthorRole,
                   PostgresTestServer::kReaderRole, content);
    SharedSettings(reader, *server, database, PostgresTestServer::kReaderRole,
                   PostgresTestServer::kReaderRole, content);
    for (FreshUser* user : {&author, &reader}) {
        user->Set(kSyncVariable, shared.Folder("sync"));
        user->Set(kContentVariable, content);
    }
    FreshUser::StageRun readerRun;
    std::thread readerThread([&] { readerRun = reader.RunStage(kTestName, "reader"); });
    const FreshUser::StageRun authorRun = author.RunStage(kTestName, "author");
    readerThread.join();
    if (authorRun.skipped || readerRun.skipped) {
        GTEST_SKIP() << authorRun.message << readerRun.message;
    }
    EXPECT_TRUE(authorRun.passed) << authorRun.message;
    EXPECT_TRUE(readerRun.passed) << readerRun.message;

    // One design of that name, filed under the tab, lying in the author's file.
    OdbcConnection check;
    ASSERT_TRUE(
        check.OpenConnectionString(server->AuthorConnectionString(database), OdbcAccess::ReadOnly)
            .Ok());
    EXPECT_EQ(SharedCount(check, "SELECT COUNT(*) FROM Item WHERE ItemType = 3 AND Name = ?"), 1);
    EXPECT_EQ(SharedCount(check, std::string("SELECT COUNT(*) FROM ParentChildLink"
                                             " JOIN Item Tab ON Tab.ItemId = ParentId"
                                             " JOIN Item Design ON Design.ItemId = ChildId"
                                             " WHERE Design.Name = ? AND Tab.Name = '") +
                                     kSharedTab + "'"),
              1);
    EXPECT_EQ(SharedCount(check, std::string("SELECT COUNT(*) FROM Item"
                                             " JOIN ItemLocationLink USING (ItemId)"
                                             " JOIN Location USING (LocationId)"
                                             " WHERE Name = ? AND Path = '[image]/") +
                                     kSharedFile + "'"),
              1);
    // The server itself refuses the reader's role a write, whatever a program claims.
    OdbcConnection asReader;
    ASSERT_TRUE(
        asReader
            .OpenConnectionString(server->ReaderConnectionString(database), OdbcAccess::ReadWrite)
            .Ok());
    const OdbcStatus write = asReader.Execute("UPDATE Item SET Name = ? WHERE Name = ?",
                                              {std::string("Taken"), std::string(kSharedDesign)});
    EXPECT_FALSE(write.Ok());
    EXPECT_NE(write.Text().find("permission denied"), std::string::npos) << write.Text();
    check.Close();
    asReader.Close();
    EXPECT_EQ(server->DropDatabase(database), "");
}

} // namespace
