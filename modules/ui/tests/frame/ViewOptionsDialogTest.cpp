// The view options dialog's display quality buttons and the list picker that edits the search
// roots, and both dialogs' help on their controls.

#include "ui/frame/UI_ListPickerDialog.h"
#include "ui/frame/UI_ViewOptionsDialog.h"
#include "ui/kit/UI_HelpTable.h"

#include "UtilityTesting/FakeApplication.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ViewOptionsDialog, DisplayQualityToItsButtonAndBack) {
    struct Case {
        int value, index, back;
    };
    const Case cases[] = {{0, 2, 0}, {1, 1, 1}, {2, 0, 2}, {3, 0, 2}};
    UI_ViewOptionsDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(UI_ViewOptionsDialog::QualityIndexOf(UT_EnumValue(c.value)), c.index);
        dialog.SetDisplayQuality(UT_EnumValue(c.value));
        EXPECT_EQ(dialog.GetDisplayQuality().GetValue(), c.back);
    }
    dialog.SetCropMarksOutside(1);
    EXPECT_EQ(dialog.CropMarksOutside(), 1);
    dialog.SetCropMarksOutside(0);
    EXPECT_EQ(dialog.CropMarksOutside(), 0);
}

TEST(ListPickerDialog, AddRemoveAndCorrect) {
    UI_ListPickerDialog picker;
    UT_StringList roots;
    ASSERT_TRUE(roots.Append("/srv/images").IsOk());
    picker.SetList(roots);
    EXPECT_FALSE(picker.AddButton()->isEnabled());
    EXPECT_FALSE(picker.RemoveButton()->isEnabled());

    // Removing the last entry disables Remove; typing enables Add.
    picker.ListBox()->setCurrentRow(0);
    EXPECT_TRUE(picker.RemoveButton()->isEnabled());
    picker.RemoveButton()->click();
    EXPECT_EQ(picker.ListBox()->count(), 0);
    EXPECT_FALSE(picker.RemoveButton()->isEnabled());
    picker.Edit()->setText("/srv/imagez");
    EXPECT_TRUE(picker.AddButton()->isEnabled());
    EXPECT_TRUE(picker.AddButton()->isDefault());
    picker.AddButton()->click();
    EXPECT_TRUE(picker.Edit()->text().isEmpty());

    // A double click takes the entry back into the field for correction.
    picker.ListBox()->setCurrentRow(0);
    emit picker.ListBox()->itemDoubleClicked(picker.ListBox()->item(0));
    EXPECT_EQ(picker.ListBox()->count(), 0);
    EXPECT_EQ(picker.Edit()->text().toStdString(), "/srv/imagez");
    picker.Edit()->setText("/srv/images2");
    EXPECT_TRUE(picker.AddButton()->isDefault());
    picker.AddButton()->click();

    // Cancel keeps the list as it was; OK takes the shown entries.
    picker.reject();
    ASSERT_EQ(picker.GetList().Count(), 1u);
    EXPECT_EQ(*picker.GetList().begin(), "/srv/images");
    picker.accept();
    ASSERT_EQ(picker.GetList().Count(), 1u);
    EXPECT_EQ(*picker.GetList().begin(), "/srv/images2");
}

} // namespace

namespace {

// Both dialogs' controls carry their ids as names; What's This on one, or F1 while it has the
// focus, asks for the pop-up topic of the dialog's base plus the id, which has a text.
TEST(ViewOptionsDialog, ControlsAreNamedAndExplainThemselves) {
    FakeApplication app;
    UI_ViewOptionsDialog options;
    UI_ListPickerDialog picker;
    struct Case {
        QDialog* dialog;
        uint32_t base;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {&options,
         UI_ViewOptionsDialog::kHelpBase,
         {1, 2, 1091, 1139, 1140, 1191, 1194, 1251, 1252, 1253, 1303, 1304}},
        {&picker, UI_ListPickerDialog::kHelpBase, {1, 2, 3, 4, 1000, 1001}},
    };
    for (const Case& c : cases) {
        for (const int id : c.ids) {
            SCOPED_TRACE(testing::Message() << c.dialog->windowTitle().toStdString() << " " << id);
            auto* control = c.dialog->findChild<QWidget*>(QStringLiteral("control%1").arg(id));
            ASSERT_NE(control, nullptr);
            const uint32_t topic = c.base + static_cast<uint32_t>(id);
            EXPECT_TRUE(UI_HelpPopupText(topic).has_value());

            app.helpRequests.clear();
            QHelpEvent asked(QEvent::WhatsThis, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(control, &asked);
            ASSERT_EQ(app.helpRequests.size(), 1u);
            EXPECT_EQ(app.helpRequests[0].command, UT_HelpCommand::ContextPopup);
            EXPECT_EQ(app.helpRequests[0].context, topic);
        }
    }
    // F1 asks about the control with the focus: a key the dialog takes, not its parent.
    options.show();
    options.activateWindow();
    for (int wait = 0; wait < 100 && !options.isActiveWindow(); ++wait) {
        QApplication::processEvents();
    }
    options.Control(UI_ViewOptionsDialog::kCropOutside)->setFocus();
    app.helpRequests.clear();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(options.focusWidget(), &f1);
    ASSERT_EQ(app.helpRequests.size(), 1u);
    EXPECT_EQ(app.helpRequests[0].context, UI_ViewOptionsDialog::kHelpBase + 1194);
}

} // namespace
