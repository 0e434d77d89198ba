// Printing two books into files, in the real program's run on a machine without printers: the
// first book, named on the command line, printed into a PDF file of the person's choosing; then
// another book opened through File Open, whose print dialog proposes the book's own name, not
// the first one's file. The person names the first file all the same: the program asks before
// replacing it, and No leaves it as it was and brings the print dialog back with that name; the
// person names another file there. Screenshots printname-<n>-<what>.png.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintCommand.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintView.h"
#include "ui/views/UI_PageView.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kFirstBookVariable = "QM_E2E_PRINTNAME_FIRST";
constexpr const char* kSecondBookVariable = "QM_E2E_PRINTNAME_SECOND";
constexpr const char* kPdfVariable = "QM_E2E_PRINTNAME_PDF";

UI_PrintDialog* PrintDialog() {
    return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
}

QMessageBox* MessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// The book of that file shown and drawn, nothing asked.
bool BookShown(const std::string& book) {
    UI_WinApp* app = App();
    if (app == nullptr || app->IsStartupPending() || app->MainFrame() == nullptr ||
        !app->MainWindow()->isVisible() || app->BookPath() != book ||
        QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    UI_PageView* view = app->MainFrame()->PageView(0);
    return view != nullptr && view->HasPage() && !view->IsMarked();
}

// A message the book's opening brings (a face the machine lacks), answered OK, then the book.
std::vector<PathStep> BookOpenedSteps(PersonPath& path, const std::string& book) {
    return {AnswerMessageIfAnyStep(path, [book] { return BookShown(book); }),
            {"book shown", [book] { return BookShown(book); },
             // No window manager gives the main window the focus back after a dialog.
             [] { App()->MainWindow()->activateWindow(); }}};
}

// The print dialog: the file is the one destination, its name field holding `proposed`; the
// person types `file` there and clicks OK.
PathStep PrintDialogStep(PersonPath& path, const std::string& proposed, const std::string& file,
                         const std::string& shot) {
    return {"print dialog", [] { return PrintDialog() != nullptr; },
            [&path, proposed, file, shot] {
                UI_PrintDialog& dialog = *PrintDialog();
                auto* destinations =
                    dynamic_cast<QComboBox*>(dialog.Control(UI_PrintDialog::kPrinter));
                auto* name = dynamic_cast<QLineEdit*>(dialog.Control(UI_PrintDialog::kFileName));
                QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
                if (destinations == nullptr || name == nullptr || ok == nullptr) {
                    path.Fail("no destination list, file name or OK button");
                    dialog.reject();
                    return;
                }
                path.Shot(dialog, shot.c_str());
                if (destinations->currentText() != UI_PrintDialog::FileDestinationText()) {
                    path.Fail("the file is not the destination");
                }
                if (name->text().toStdString() != proposed) {
                    path.Fail("the dialog proposes " + name->text().toStdString() +
                              " in place of " + proposed);
                }
                QTest::mouseClick(name, Qt::LeftButton);
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, QString::fromStdString(file));
                QTest::mouseClick(ok, Qt::LeftButton);
            }};
}

// The print ended with `outcome`.
PathStep PrintEndedStep(PersonPath& path, UI_PrintOutcome outcome) {
    return {"print ended",
            [] {
                return App() != nullptr && QApplication::activeModalWidget() == nullptr &&
                       App()->MainFrame()->PrintView().LastOutcome() != UI_PrintOutcome::Cancelled;
            },
            [&path, outcome] {
                if (App()->MainFrame()->PrintView().LastOutcome() != outcome) {
                    path.Fail("the print ended otherwise than expected");
                }
                App()->MainWindow()->activateWindow();
            }};
}

void Walk() {
    const std::string first = StageValue(kFirstBookVariable);
    const std::string second = StageValue(kSecondBookVariable);
    const std::string pdf = StageValue(kPdfVariable);
    PersonPath path;
    path.Add(BookOpenedSteps(path, first));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(PrintDialogStep(path, UI_DefaultPrintFileName(fs::path(first).stem().string()), pdf,
                             "printname-1-first-book"));
    path.Add(PrintEndedStep(path, UI_PrintOutcome::Printed));
    std::string printed;
    path.Add(
        {"first file printed", [] { return true; }, [&printed, pdf] { printed = FileBytes(pdf); }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Open"));
    path.Add(ChooseFileSteps(path, second, "printname-2-open", "Open"));
    path.Add(BookOpenedSteps(path, second));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(PrintDialogStep(path, UI_DefaultPrintFileName(fs::path(second).stem().string()), pdf,
                             "printname-3-second-book"));
    path.Add({"asked before replacing", [] { return MessageBox() != nullptr; },
              [&path, pdf] {
                  QMessageBox& box = *MessageBox();
                  path.Shot(box, "printname-4-replace");
                  QAbstractButton* no = ButtonCaptioned(box, "No");
                  if (!box.text().contains(QString::fromStdString(pdf)) || no == nullptr) {
                      path.Fail("the question reads: " + box.text().toStdString());
                      box.close();
                      return;
                  }
                  QTest::mouseClick(no, Qt::LeftButton);
              }});
    const std::string another = fs::path(pdf).parent_path().string() + "/brochure.pdf";
    path.Add(PrintDialogStep(path, pdf, another, "printname-5-back-to-the-name"));
    path.Add(PrintEndedStep(path, UI_PrintOutcome::Printed));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {first});
    EXPECT_EQ(printed.substr(0, 5), "%PDF-");
    EXPECT_EQ(FileBytes(pdf), printed);
    EXPECT_EQ(FileBytes(another).substr(0, 5), "%PDF-");
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(PrintFileNamePath, AnotherBookIsProposedItsOwnNameAndAFileThereIsAskedAbout) {
    if (InStage() == "walk") {
        Walk();
        return;
    }
    FreshUser user;
    // No printer at all: a print server that is not there.
    user.Set("CUPS_SERVER", user.Folder("no-cups") + "/cups.sock");
    const std::string first = WriteStoryBook(user, "garden", 2);
    const std::string second = WriteStoryBook(user, "brochure", 2);
    const std::string pdf = user.Folder("prints") + "/garden.pdf";
    user.Set(kFirstBookVariable, first);
    user.Set(kSecondBookVariable, second);
    user.Set(kPdfVariable, pdf);
    const FreshUser::StageRun run = user.RunStage(
        "PrintFileNamePath.AnotherBookIsProposedItsOwnNameAndAFileThereIsAskedAbout", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
