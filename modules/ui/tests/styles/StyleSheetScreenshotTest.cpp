#include "SheetPicture.h"

#include "ScreenTesting/QtWindowShot.h"

#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "Style/TabStopList.h"
#include "UtilityTesting/FakeApplication.h"
#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_FrameBorderPropertyPage.h"
#include "ui/styles/UI_ImagePositionPropertyPage.h"
#include "ui/styles/UI_LinePropertyPage.h"
#include "ui/styles/UI_StylePropertySheet.h"
#include "ui/styles/UI_TabsPropertyPage.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/styles/UI_TextStyleInfoPropertyPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class ShownSheet : public UI_StylePropertySheet {
public:
    using UI_StylePropertySheet::UI_StylePropertySheet;
    void SetDefaults(Style&) override {}
};

// A sheet of eight pages over a styled paragraph, shown on each page that has most to lay out:
// each picture shows every tab's caption and the page's labels, no control cut off.
TEST(StyleSheetScreenshot, ASheetWithItsPages) {
    QM_RUN_UNDER_XVFB();
    RegisterStyleKinds();
    FakeApplication application;
    application.LoadBuiltInStrings();
    ShownSheet sheet(
        10098, [](UI_StylePropertySheet&) {}, nullptr, 0);
    sheet.SetPositionSettings(nullptr);
    sheet.AddStylePage(new UI_TextStyleInfoPropertyPage);
    sheet.AddStylePage(new UI_FontPropertyPage);
    sheet.AddStylePage(new UI_TextFormatPropertyPage);
    sheet.AddStylePage(new UI_TabsPropertyPage);
    sheet.AddStylePage(new UI_FrameBorderPropertyPage);
    sheet.AddStylePage(new UI_LinePropertyPage);
    sheet.AddStylePage(new UI_TextDirectionPropertyPage);
    sheet.AddStylePage(new UI_ImagePositionPropertyPage);
    Style style("Body Text", nullptr, "");
    style.AddCategory(kParagraphCategory);
    style.SetString(style_attr::FontFace, "Liberation Sans");
    style.SetLong(style_attr::FontWeight, 700);
    TabStopList tabs;
    tabs.Add(TabStop(25000, 0));
    tabs.Add(TabStop(80000, 2));
    style.SetTabStops(style_attr::TabStops, tabs);
    // A line of 300 micrometres, and a picture at the bottom of its frame (the start of the
    // frame's upward y).
    style.SetMeasure(style_attr::RenderLength, 300.0);
    PlacementGeometry placement;
    placement.fitMode = PlacementGeometry::kFitInside;
    placement.vertical.SetMode(1);
    style.SetPlacement(style_attr::ContentPlacement, placement);
    sheet.LoadPages(&style);
    for (const auto& [index, name] : {std::pair{0, "style-sheet-information"},
                                      {1, "style-sheet-font"},
                                      {2, "style-sheet-text-format"},
                                      {3, "style-sheet-tabs"},
                                      {5, "style-sheet-line"},
                                      {6, "style-sheet-text-direction"},
                                      {7, "style-sheet-image-position"}}) {
        sheet.SetActivePage(index);
        const std::filesystem::path file = screen_testing::SaveWindow(sheet, name);
        ASSERT_FALSE(file.empty()) << name;
        ExpectSheetPictureShowsPage(file, sheet, *sheet.Tabs());
    }
    // The pictures show the width with the point's one decimal and the picture's edge checked.
    EXPECT_EQ(static_cast<QLineEdit*>(sheet.Page(5)->Control(UI_LinePropertyPage::kWidthId))
                  ->text()
                  .toStdString(),
              "0.9");
    EXPECT_EQ(sheet.Page(7)
                  ->RadioGroup(UI_ImagePositionPropertyPage::kVerticalId)
                  ->checkedButton()
                  ->text()
                  .toStdString(),
              "&Bottom");
}

} // namespace
