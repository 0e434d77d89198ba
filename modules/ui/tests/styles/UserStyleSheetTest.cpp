// The user style sheet: the pages the owner's style aspects choose, the remembered page, the
// button layout, and where Apply Now and ApplyChanges put the style in item and named mode.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_PropertyPage.h"
#include "ui/styles/UI_UserStylePropertySheet.h"

#include "FakeViewDocument.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/Shape.h"
#include "Style/PlacementGeometry.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Settings.h"
#include "UtilityTesting/FakeApplication.h"

#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// A style table as the style table window offers it to the sheet, recording replacements.
class RecordingStyleTarget : public UI_NamedStyleTarget {
public:
    const Style* FindStyle(const std::string& name) override {
        auto found = styles.find(name);
        return found != styles.end() ? found->second.get() : nullptr;
    }
    void ReplaceStyle(const std::string& name, const Style& style) override {
        replaced.push_back(name);
        styles[name] = std::make_unique<Style>(style);
    }

    std::map<std::string, std::unique_ptr<Style>> styles;
    std::vector<std::string> replaced;
};

class UserStyleSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        application_.LoadBuiltInStrings();
        UI_UserStylePropertySheet::SetRememberedPage(0);
    }
    void TearDown() override {
        UI_UserStylePropertySheet::SetRememberedPage(0);
        ObjectRegistry::ResetAllForTest();
    }

    std::unique_ptr<UI_UserStylePropertySheet> MakeSheet(UI_PageItemBox& box,
                                                         UI_NamedStyleTarget* table = nullptr,
                                                         const std::string& name = "") {
        auto sheet =
            std::make_unique<UI_UserStylePropertySheet>("Image Style", box, name, table, nullptr);
        sheet->SetPositionSettings(&settings_);
        return sheet;
    }

    // The shown tabs' captions, then the active page.
    static std::string Describe(const UI_UserStylePropertySheet& sheet) {
        std::string text;
        for (int i = 0; i < sheet.Tabs()->count(); ++i) {
            text += sheet.Tabs()->tabText(i).toStdString() + ", ";
        }
        return text + "@" + std::to_string(sheet.GetActiveIndex());
    }

    FakeApplication application_;
    FakeViewDocument document_;
    UT_Settings settings_ = UT_Settings::FromText("");
    RecordingStyleTarget target_;
};

TEST_F(UserStyleSheetTest, TheOwnersStyleAspectsChooseThePagesInTheirFixedOrder) {
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<PageItemInterface> image = CreateImageFrameItem();
    std::unique_ptr<PageItemInterface> group = CreateGroupItem();
    ShapeItem shape(std::make_unique<RectangleShape>(0.0, 0.0, 100.0, 100.0));
    ShapeItem line(std::make_unique<LineShape>());
    UI_BoxMaker maker(document_);
    const struct {
        PageItemInterface* item;
        bool named;
        const char* pages;
    } cases[] = {
        {text.get(), false, "Line Colour, Line, Fill Colour, Text Direction, @0"},
        {text.get(), true, "Font, Colour, Text Format, @0"},
        {image.get(), false, "Image Position, @0"},
        {image.get(), true, "Colour, Frame Border, @0"},
        {&shape, false, "Line Colour, Line, Fill Colour, @0"},
        {&line, false, "Line Colour, Line, @0"},
        // A box without aspects keeps the text style information page alone.
        {group.get(), false, "Style, @0"},
    };
    for (const auto& row : cases) {
        std::unique_ptr<UI_PageItemBox> box = maker.MakeBox(*row.item);
        ASSERT_NE(box, nullptr);
        auto sheet = MakeSheet(*box, row.named ? &target_ : nullptr);
        EXPECT_EQ(sheet->IsItemMode(), !row.named);
        sheet->InitDialog();
        EXPECT_EQ(Describe(*sheet), row.pages) << row.item->GetKind() << " " << row.named;
        for (int i = 0; i < sheet->PageCount(); ++i) {
            EXPECT_TRUE(sheet->ShownPage(i)->IsLoaded());
        }
    }
}

// Closing on the third page makes the next sheet with at least three pages open there; a
// sheet with fewer opens on its first and, closed there, is remembered in turn. The corner is
// kept under the sheet's own key.
TEST_F(UserStyleSheetTest, TheNextSheetOpensOnThePageTheLastWasClosedOn) {
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    ShapeItem line(std::make_unique<LineShape>());
    UI_BoxMaker maker(document_);
    std::unique_ptr<UI_PageItemBox> textBox = maker.MakeBox(*text);
    std::unique_ptr<UI_PageItemBox> lineBox = maker.MakeBox(line);

    auto first = MakeSheet(*textBox);
    first->show();
    first->SetActivePage(2);
    first->reject();
    EXPECT_EQ(UI_UserStylePropertySheet::RememberedPage(), 2);
    UT_IntPoint corner;
    EXPECT_TRUE(settings_.ReadPoint("Window Layout", "User Property Sheet Pos", corner));
    EXPECT_FALSE(settings_.ReadPoint("Window Layout", "Property Sheet Pos", corner));

    auto second = MakeSheet(*textBox);
    second->show();
    EXPECT_EQ(second->GetActiveIndex(), 2);
    second->accept();

    auto short_ = MakeSheet(*lineBox);
    short_->show();
    EXPECT_EQ(short_->GetActiveIndex(), 0);
    short_->accept();
    EXPECT_EQ(UI_UserStylePropertySheet::RememberedPage(), 0);
}

TEST_F(UserStyleSheetTest, ButtonsShareTheTabWidthInQuarters) {
    using Slot = UI_UserStylePropertySheet::ButtonSlot;
    const struct {
        int width;
        std::array<bool, 4> present;
        std::array<Slot, 4> places;
    } cases[] = {
        {460, {true, true, true, true}, {{{5, 104}, {120, 104}, {235, 104}, {350, 104}}}},
        // A missing button takes no slot: Help moves up to the third.
        {460, {true, true, false, true}, {{{5, 104}, {120, 104}, {0, 0}, {235, 104}}}},
        // Integer divisions: 81/80 = 1, 81/4 = 20, 81/40 = 2.
        {81, {true, true, true, true}, {{{1, 18}, {21, 18}, {41, 18}, {61, 18}}}},
        {0, {true, true, true, true}, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(UI_UserStylePropertySheet::LayoutButtons(row.width, row.present), row.places)
            << row.width;
    }

    // The sheet's own buttons stand where the layout says under its widened tab control.
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(*text);
    auto sheet = MakeSheet(*box);
    sheet->InitDialog();
    EXPECT_EQ(sheet->Tabs()->width(), 460);
    const auto places = UI_UserStylePropertySheet::LayoutButtons(460, {true, true, true, true});
    const uint32_t ids[] = {1, 2, 12321, 9};
    for (size_t i = 0; i < 4; ++i) {
        const QPushButton* button = sheet->Button(ids[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->x(), places[i].left) << ids[i];
        EXPECT_EQ(button->width(), places[i].width) << ids[i];
    }
}

// Item mode: every shown page stores into a copy of the item style, which becomes the item's
// style; Apply Now calls the notification, and a later Cancel keeps what it applied.
TEST_F(UserStyleSheetTest, ApplyNowStoresEveryShownPageIntoTheItemStyle) {
    ShapeItem shape(std::make_unique<RectangleShape>(0.0, 0.0, 100.0, 100.0));
    shape.SetName("_Item Style");
    std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(shape);
    Style* style = box->GetItemStyle();
    ASSERT_NE(style, nullptr);
    // An attribute no shape page writes stays as it was.
    style->SetShort(1292, 42);

    int notified = 0;
    auto sheet = MakeSheet(*box);
    sheet->SetNotification([&] { ++notified; });
    sheet->show();
    // The line page, never shown, stores the width it loaded.
    sheet->ApplyNow();
    sheet->reject();
    EXPECT_EQ(notified, 1);
    const Style* stored = shape.GetStyleTableRef().Get()->FindOwnStyle("_Item Style");
    ASSERT_NE(stored, nullptr);
    double width = 0.0;
    EXPECT_TRUE(stored->GetMeasure(style_attr::RenderLength, width));
    int16_t kept = 0;
    EXPECT_TRUE(stored->GetShort(1292, kept));
    EXPECT_EQ(kept, 42);
    EXPECT_EQ(document_.Hints(), (std::vector<int32_t>{UI_HintBoxChanged}));
}

// Named mode: the table's style of the name is edited and replaced through the table; a name
// the table does not hold gives the pages an empty style to store into.
TEST_F(UserStyleSheetTest, NamedModeReplacesTheStyleThroughTheTable) {
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(*text);
    target_.styles["Body"] = std::make_unique<Style>("Body", nullptr, "");
    target_.styles["Body"]->SetLong(style_attr::ThirdTint, 7);

    for (const std::string name : {"Body", "Missing"}) {
        auto sheet = MakeSheet(*box, &target_, name);
        sheet->InitDialog();
        EXPECT_EQ(sheet->GetCurrentStyle(), target_.FindStyle(name));
        sheet->ApplyChanges();
    }
    EXPECT_EQ(target_.replaced, (std::vector<std::string>{"Body", "Missing"}));
    int32_t tint = 0;
    EXPECT_TRUE(target_.styles["Body"]->GetLong(style_attr::ThirdTint, tint));
    EXPECT_FALSE(target_.styles["Missing"]->GetLong(style_attr::ThirdTint, tint));
    // The text format page wrote its values into the empty style.
    EXPECT_GT(target_.styles["Missing"]->Attributes().Count(), 0u);
    EXPECT_TRUE(document_.hints.empty());
}

// The image style command's sheet: only for a box that offers the image position for its own
// style; OK applies the image position page to the item style, Cancel nothing.
TEST_F(UserStyleSheetTest, ImageStyleRunsTheUserSheetForAnImageFrameOnly) {
    std::unique_ptr<PageItemInterface> image = CreateImageFrameItem();
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    UI_BoxMaker maker(document_);
    std::unique_ptr<UI_PageItemBox> imageBox = maker.MakeBox(*image);
    std::unique_ptr<UI_PageItemBox> textBox = maker.MakeBox(*text);
    std::vector<std::string> shown;
    for (int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        const auto run = [&](UI_UserStylePropertySheet& sheet) {
            sheet.SetPositionSettings(&settings_);
            sheet.InitDialog();
            shown.push_back(sheet.windowTitle().toStdString() + ": " + Describe(sheet));
            return answer;
        };
        EXPECT_TRUE(UI_RunImageStyleSheet(*imageBox, nullptr, run));
        EXPECT_FALSE(UI_RunImageStyleSheet(*textBox, nullptr, run));
        EXPECT_EQ(document_.hints.size(), answer == QDialog::Accepted ? 1u : 0u);
    }
    EXPECT_EQ(shown, (std::vector<std::string>(2, "Image Style: Image Position, @0")));
    EXPECT_EQ(image->GetName(), "_Item Style");
    const Style* stored = image->GetStyleTableRef().Get()->FindOwnStyle("_Item Style");
    ASSERT_NE(stored, nullptr);
    PlacementGeometry placement;
    EXPECT_TRUE(stored->GetPlacement(style_attr::ContentPlacement, placement));
}

// Help names the font, colour and text format pages' contexts; other pages have none.
TEST_F(UserStyleSheetTest, HelpShowsTheActivePagesContext) {
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document_).MakeBox(*text);
    std::vector<uint32_t> contexts;
    for (bool named : {true, false}) {
        auto sheet = MakeSheet(*box, named ? &target_ : nullptr, "Body");
        sheet->InitDialog();
        for (int i = 0; i < sheet->PageCount(); ++i) {
            sheet->SetActivePage(i);
            sheet->Button(9)->click();
        }
    }
    for (const auto& request : application_.helpRequests) {
        contexts.push_back(request.context);
    }
    EXPECT_EQ(contexts, (std::vector<uint32_t>{144, 145, 146}));
}

} // namespace
