// The view options dialog's display quality buttons and the list picker that edits the search
// roots.

#include "ui/frame/UI_ListPickerDialog.h"
#include "ui/frame/UI_ViewOptionsDialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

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
