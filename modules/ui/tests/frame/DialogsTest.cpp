/*
 * Checks the about, build-information, start-up and splash windows by reading their widgets back
 * and by clicking them. Controls are looked up by Qt object name, which is the control's number in
 * decimal, so renumbering a control breaks the lookups. The start-up dialog is run modally with
 * its clicks queued beforehand, and one dialog object goes through several runs so that its choice
 * carries over. The splash test writes its own bitmaps into a temporary folder.
 */
#include "ui/frame/UI_SplashWindow.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/kit/UI_AboutDialog.h"
#include "ui/kit/UI_BuildInfo.h"
#include "ui/kit/UI_BuildInfoDialog.h"

#include "BasicTesting/TempFolder.h"
#include "UtilityTesting/FakeApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A missing control gives a text that names it, so the comparison fails with the number in its
// message instead of dereferencing null.
std::string LabelText(const QWidget& dialog, int control) {
    const auto* label = dialog.findChild<QLabel*>(QString::number(control));
    return label != nullptr ? label->text().toStdString()
                            : "<no control " + std::to_string(control) + ">";
}

// Runs the start-up dialog, choosing `choice` (or leaving the buttons as they are, -1) and
// pressing the button `button` ("1" OK, "2" Cancel) once it shows.
int RunStartup(UI_StartupDialog& dialog, int choice, const char* button) {
    // Queued before exec() because exec() blocks: the zero timer fires once the dialog's event
    // loop runs. With the dialog as context, the clicks are dropped if it is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, choice, button] {
        if (choice >= 0) {
            // The radio buttons are numbered upwards from 1228 by choice value, so choice 1 clicks
            // "1229".
            dialog.findChild<QRadioButton*>(QString::number(1228 + choice))->click();
        }
        dialog.findChild<QPushButton*>(button)->click();
    });
    return dialog.exec();
}

} // namespace

TEST(ApplicationDialogs, AboutAndBuildInformationShowTheirTextsInTheirControls) {
    FakeApplication app;
    // Must be set before the dialog is built, since its labels are read without it ever being
    // shown.
    app.strings = {{5078, "Quillmark"}, {10, "Version 1.0"}};
    const UI_AboutDialog about;
    EXPECT_EQ(LabelText(about, 1038), "Quillmark Version 1.0");
    EXPECT_EQ(LabelText(about, 1073), UI_BuildRevisionDate());
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(UI_BuildRevisionDate().rfind("Date: ", 0), 0u);

    const UI_BuildInfoDialog info;
    for (const UI_BuildInfoDialog::Field& field : info.Fields()) {
        SCOPED_TRACE(field.control);
        EXPECT_EQ(LabelText(info, field.control), field.text);
        EXPECT_EQ(field.text.find('$'), std::string::npos);
    }
    EXPECT_EQ(LabelText(info, 1072), "Quillmark");
    EXPECT_EQ(LabelText(info, 1038).rfind("Revision: ", 0), 0u);

    // Both signs go, but the blank before the closing one stays.
    EXPECT_EQ(UI_StripKeywordSigns("$Revision: 1.162 $"), "Revision: 1.162 ");
    EXPECT_EQ(UI_StripKeywordSigns(std::string(300, 'x')).size(), 199u);
}

// The title is whole in a title bar: the dialog is at least as wide as the title needs, also
// once shown at the size its layout asks for.
TEST(ApplicationDialogs, StartupDialogIsWideEnoughForItsTitle) {
    UI_StartupDialog dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Welcome to Quillmark");
    const int needed = UI_StartupDialogTitleWidth(dialog.windowTitle());
    // The needed width has to exceed the bare text, leaving room for the rest of the title bar.
    EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(dialog.windowTitle()));
    EXPECT_GE(dialog.width(), needed);
    EXPECT_GE(UI_StartupDialogTitleWidth("A much longer title of a welcome to Quillmark"),
              needed + 100);
}

TEST(ApplicationDialogs, StartupDialogKeepsTheLastChoiceAndCancelLeavesIt) {
    UI_StartupDialog dialog(nullptr);
    EXPECT_EQ(dialog.findChild<QWidget*>("1237")->font().family(), "MS Sans Serif");
    EXPECT_EQ(dialog.findChild<QWidget*>("1")->font().pointSize(), 8);

    ASSERT_EQ(RunStartup(dialog, UI_StartupDialog::kOpenBook, "1"), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice(), UI_StartupDialog::kOpenBook);
    // Shown again (after an open that failed), it comes up with the same choice.
    ASSERT_EQ(RunStartup(dialog, -1, "1"), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice(), UI_StartupDialog::kOpenBook);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("1229")->isChecked());
    // Cancel changes nothing.
    EXPECT_EQ(RunStartup(dialog, UI_StartupDialog::kNewBook, "2"), QDialog::Rejected);
    // "New book" was clicked before Cancel, so the choice is taken over on OK and not on the
    // click.
    EXPECT_EQ(dialog.Choice(), UI_StartupDialog::kOpenBook);
    ASSERT_EQ(RunStartup(dialog, UI_StartupDialog::kNewBook, "1"), QDialog::Accepted);
    EXPECT_EQ(dialog.Choice(), UI_StartupDialog::kNewBook);
}

TEST(ApplicationDialogs, SplashNeedsAReadableBitmapAndCentresEvenWhenTooLarge) {
    FakeApplication app;
    test_support::TempFolder temp("qm-splash");
    EXPECT_FALSE(UI_SplashWnd(temp.Path("missing.bmp").string()).HasWindow());
    EXPECT_FALSE(UI_SplashWnd(temp.File("broken.bmp", "BM not a bitmap")).HasWindow());

    QImage picture(120, 80, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    const std::string path = temp.Path("spl256.bmp").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    UI_SplashWnd splash(path);
    ASSERT_TRUE(splash.HasWindow());
    EXPECT_EQ(splash.Window()->size(), QSize(120, 80));
    EXPECT_EQ(splash.Window()->grab().toImage().pixelColor(60, 40), QColor(Qt::darkCyan));
    splash.Update();

    EXPECT_EQ(UI_SplashWnd::CentredOrigin({800, 600}, {120, 80}), QPoint(340, 260));
    // A picture larger than the screen gets a negative origin: (800 - 1001) / 2 is -100, rounded
    // towards zero, and (600 - 700) / 2 is -50.
    EXPECT_EQ(UI_SplashWnd::CentredOrigin({800, 600}, {1001, 700}), QPoint(-100, -50));
}
