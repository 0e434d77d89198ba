/*
 * Tests UT_QtApplicationServices without a user: functions installed as hooks receive each message
 * box or file dialog, note how it was set up and supply the reply. The hooks write into locals
 * captured by reference, so a test can check both what the dialog held and what the caller got
 * back. Strings, status panes and help are checked through their return values, including the
 * results when nothing suitable has been set.
 */
#include "widgets/UT_QtApplicationServices.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// One message box to try: `kind` is asked for, `icon` and `buttons` are what the box must then
// show, `press` is the button the hook reports, and `answer` is what the caller must receive for
// it.
struct BoxCase {
    UT_MessageKind kind;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton press;
    UT_MessageAnswer answer;
};

TEST(QtApplicationServices, MessageBoxKindsShowTheirButtonsAndGiveTheirAnswers) {
    const BoxCase cases[] = {
        {UT_MessageKind::Information, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok,
         UT_MessageAnswer::Ok},
        {UT_MessageKind::Error, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         UT_MessageAnswer::Ok},
        {UT_MessageKind::OkCancel, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, UT_MessageAnswer::Cancel},
        {UT_MessageKind::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, UT_MessageAnswer::Yes},
        {UT_MessageKind::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, UT_MessageAnswer::No},
        {UT_MessageKind::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         UT_MessageAnswer::Cancel},
        // A button the box does not have cannot be pressed.
        {UT_MessageKind::Information, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Yes,
         UT_MessageAnswer::None},
    };
    UT_QtApplicationServices services("Quillmark");
    for (const BoxCase& c : cases) {
        // Fresh for each case, so a box that never reached the hook fails the title and text
        // checks and cannot pass on values left from the case before.
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        services.SetMessageBoxAnswerer([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            icon = box.icon();
            buttons = box.standardButtons();
            return c.press;
        });
        // The umlaut checks that the text is read as UTF-8 on its way into the box.
        EXPECT_EQ(services.ShowMessageBox(c.kind, "Über 12 Seiten"), c.answer);
        // The title is the name the services were constructed with.
        EXPECT_EQ(title, "Quillmark");
        EXPECT_EQ(text, QString::fromUtf8("Über 12 Seiten"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons);
    }
}

TEST(QtApplicationServices, NumberedStringsComeFromTheLoadedTable) {
    UT_QtApplicationServices services("Quillmark");
    // The program's own strings until others are given.
    EXPECT_EQ(services.LoadString(10018), "Ready");
    services.SetStrings({{2006, "Printing"}});
    EXPECT_EQ(services.LoadString(2006), "Printing");
    // A number missing from the given table yields no value, not an empty string.
    EXPECT_EQ(services.LoadString(2007), std::nullopt);
}

TEST(QtApplicationServices, StatusPanesOfTheMainWindowOrAnotherOne) {
    QMainWindow main;
    // Three panes are numbered 0 to 2, which makes pane 3 below the first one out of range.
    UT_AddStatusPanes(*main.statusBar(), 3);
    QMainWindow other;
    UT_AddStatusPanes(*other.statusBar(), 1);
    // Its statusBar() is deliberately not called in this test, since QMainWindow creates a status
    // bar on the first call.
    QMainWindow bare;
    UT_QtApplicationServices services("Quillmark");
    // A null window means the main window, and none has been set yet.
    EXPECT_FALSE(services.SetStatusPaneText(nullptr, 0, "none yet"));
    services.SetMainWindow(&main);

    EXPECT_TRUE(services.SetStatusPaneText(nullptr, 2, "Page 3"));
    EXPECT_TRUE(services.SetStatusPaneText(&other, 0, "Ready"));
    EXPECT_FALSE(services.SetStatusPaneText(&main, 3, "no such pane"));
    EXPECT_FALSE(services.SetStatusPaneText(&bare, 0, "no status bar"));
    // The address of a plain int serves as a window handle that belongs to no window; it must be
    // refused.
    int unknown = 0;
    EXPECT_FALSE(services.SetStatusPaneText(&unknown, 0, "not a window"));

    QStringList mainTexts;
    for (QLabel* label : main.statusBar()->findChildren<QLabel*>()) {
        mainTexts << label->text();
    }
    EXPECT_TRUE(mainTexts.contains("Page 3"));
    // Text sent to the other window must not turn up in this one.
    EXPECT_FALSE(mainTexts.contains("Ready"));
    EXPECT_EQ(other.statusBar()->findChild<QLabel*>()->text(), "Ready");
}

// The file dialog is built for the kind of choice and its extension, and its answer (or a
// cancel) is what the caller gets; help goes to the handler the help viewer installs.
TEST(QtApplicationServices, FileDialogsAndHelpGoThroughTheirHooks) {
    UT_QtApplicationServices services("Quillmark");
    // The values are copied while the hook runs, as the checks come only after ChooseFile has
    // returned.
    struct Seen {
        QFileDialog::AcceptMode mode;
        QFileDialog::FileMode fileMode;
        QString title;
        QString suffix;
        QStringList filters;
    };
    std::vector<Seen> seen;
    std::optional<std::string> answer = "/home/ann/Autumn.qmp";
    // `answer` is captured by reference, so resetting it below turns the same hook into one that
    // cancels.
    services.SetFileDialogAnswerer([&](QFileDialog& dialog) {
        seen.push_back({dialog.acceptMode(), dialog.fileMode(), dialog.windowTitle(),
                        dialog.defaultSuffix(), dialog.nameFilters()});
        return answer;
    });
    EXPECT_EQ(services.ChooseFile(UT_FileChoice::Save, "qmp", "Save Palette"),
              "/home/ann/Autumn.qmp");
    answer.reset();
    EXPECT_EQ(services.ChooseFile(UT_FileChoice::Open, "qmk", ""), std::nullopt);
    // An assertion that ends the test, since the lines below index into `seen`.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].mode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen[0].title, "Save Palette");
    EXPECT_EQ(seen[0].suffix, "qmp");
    // With no filter given, the list is made from the extension, followed by an entry for all
    // files.
    EXPECT_EQ(seen[0].filters, (QStringList{"*.qmp (*.qmp)", "* (*)"}));
    EXPECT_EQ(seen[1].mode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen[1].fileMode, QFileDialog::ExistingFile);

    // A save chooser starts where the caller proposes, with the proposed name filled in and
    // the caller's filter first.
    const QString folder = QDir::tempPath();
    const std::string proposed = (folder + "/Book.qmk").toStdString();
    const std::string filter[] = {"Quillmark Books (*.qmk)"};
    QString startFolder;
    QStringList startFiles;
    // Replaces the first hook but adds to the same list, so this dialog is seen[2]. It cancels, as
    // only the way the dialog was set up matters here.
    services.SetFileDialogAnswerer([&](QFileDialog& dialog) {
        seen.push_back({dialog.acceptMode(), dialog.fileMode(), dialog.windowTitle(),
                        dialog.defaultSuffix(), dialog.nameFilters()});
        startFolder = dialog.directory().absolutePath();
        startFiles = dialog.selectedFiles();
        return std::optional<std::string>();
    });
    EXPECT_EQ(services.ChooseSaveFile(proposed, "qmk", filter), std::nullopt);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].mode, QFileDialog::AcceptSave);
    // The caller's filter stands alone here; no entries made from the extension are added.
    EXPECT_EQ(seen[2].filters, QStringList{"Quillmark Books (*.qmk)"});
    // Both sides go through QDir so that the paths are compared in the same absolute form.
    EXPECT_EQ(startFolder, QDir(folder).absolutePath());
    EXPECT_EQ(startFiles, QStringList{QDir(folder).absoluteFilePath("Book.qmk")});

    // Without a handler, help reports failure.
    EXPECT_FALSE(services.ShowHelp(UT_HelpCommand::Context, 0x70));
    std::vector<uint32_t> asked;
    services.SetHelpHandler([&](UT_HelpCommand, uint32_t context) {
        asked.push_back(context);
        // The handler's result is what ShowHelp returns: true for 0x70, false for 0x71.
        return context == 0x70;
    });
    EXPECT_TRUE(services.ShowHelp(UT_HelpCommand::Context, 0x70));
    EXPECT_FALSE(services.ShowHelp(UT_HelpCommand::Context, 0x71));
    // Two entries, not three: the request made before the handler was installed is not passed on
    // later.
    EXPECT_EQ(asked, (std::vector<uint32_t>{0x70, 0x71}));
}

} // namespace
