// Screenshots of the text frame's style sheet and of the user style sheet for a text frame,
// in item mode and in named mode, each showing its tabs and its page's labels.

#include "ui/document/UI_BoxMaker.h"
#include "ui/styles/UI_ItemStyleSheets.h"
#include "ui/styles/UI_UserStylePropertySheet.h"

#include "FakeViewDocument.h"
#include "SheetPicture.h"

#include "ScreenTesting/QtWindowShot.h"

#include "Book/Frames/GroupItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/Shape.h"
#include "Style/Style.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

namespace {

// The named mode's table: one paragraph style.
class OneStyleTarget : public UI_NamedStyleTarget {
public:
    const Style* FindStyle(const std::string& name) override {
        // The pointer leads into this object, so it holds only while the target lives. A name
        // other than the style's own gives null.
        return name == style.GetName() ? &style : nullptr;
    }
    void ReplaceStyle(const std::string&, const Style&) override {}
    // Carries the name that the named sheet is opened with below; under another name FindStyle
    // would answer null for it.
    Style style{"Body Text", nullptr, ""};
};

TEST(ItemSheetScreenshot, TheTextFrameSheetAndTheUserStyleSheet) {
    QM_RUN_UNDER_XVFB();
    RegisterStyleKinds();
    RegisterShapeKinds();
    RegisterAllPageItemKinds();
    FakeApplication application;
    application.LoadBuiltInStrings();

    // The last argument is the page to open on, counted from 0, so 3 is the fourth tab. The
    // callback leaves the pages as they are.
    std::unique_ptr<UI_ItemStyleSheet> sheet = UI_MakeItemStyleSheet(
        UI_StyleSheetKind::TextFrame, 10098, [](UI_StylePropertySheet&) {}, nullptr, 3);
    sheet->SetPositionSettings(nullptr);
    Style style;
    sheet->SetDefaults(style);
    sheet->LoadPages(&style);
    const std::filesystem::path textFrame =
        screen_testing::SaveWindow(*sheet, "item-sheet-text-frame");
    // An empty path means no picture was saved, which would leave the picture check below without
    // a file to load.
    ASSERT_FALSE(textFrame.empty());
    // It opens on the page it was given, the text direction page.
    EXPECT_EQ(sheet->GetActiveIndex(), 3);
    ExpectSheetPictureShowsPage(textFrame, *sheet, *sheet->Tabs());

    FakeViewDocument document;
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document).MakeBox(*text);
    // The remembered page is static and outlives a sheet. Setting it to 0 keeps an earlier test
    // from deciding which page is shown; the same call at the end does this for later tests.
    UI_UserStylePropertySheet::SetRememberedPage(0);
    UI_UserStylePropertySheet item("Image Style", *box, "", nullptr, nullptr);
    item.SetPositionSettings(nullptr);
    const std::filesystem::path itemMode = screen_testing::SaveWindow(item, "user-sheet-item-mode");
    ASSERT_FALSE(itemMode.empty());
    ExpectSheetPictureShowsPage(itemMode, item, *item.Tabs());
    item.reject();

    OneStyleTarget target;
    // Named mode is given a target where item mode above passed null. The target is declared
    // before the sheet, so it is destroyed after it.
    UI_UserStylePropertySheet named("Body Text", *box, "Body Text", &target, nullptr);
    named.SetPositionSettings(nullptr);
    const std::filesystem::path namedMode =
        screen_testing::SaveWindow(named, "user-sheet-named-mode");
    ASSERT_FALSE(namedMode.empty());
    ExpectSheetPictureShowsPage(namedMode, named, *named.Tabs());
    named.reject();
    UI_UserStylePropertySheet::SetRememberedPage(0);
    ObjectRegistry::ResetAllForTest();
}

} // namespace
