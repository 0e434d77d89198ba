// The four item sheets as the boxes open them: pages, captions, first pages, what OK and Apply
// Now put into the item's style, and which changes lay a text frame out again.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_ShapeBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/styles/UI_ColourPropertyPage.h"
#include "ui/styles/UI_ItemStyleSheets.h"
#include "ui/styles/UI_PropertyPage.h"
#include "ui/styles/UI_TextDirectionPropertyPage.h"

#include "FakeViewDocument.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/Shape.h"
#include "Style/DefaultStyle.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "UtilityTesting/FakeApplication.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class ItemStyleSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
        application_.LoadBuiltInStrings();
        UI_InstallItemStyleSheets(nullptr, nullptr, [this](UI_ItemStyleSheet& sheet) {
            sheet.SetPositionSettings(nullptr);
            return drive_ ? drive_(sheet) : int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        UI_SetStyleSheetRunner(nullptr);
        ObjectRegistry::ResetAllForTest();
    }

    // What a sheet showed: its title, then its tabs' captions, then the page it opened on.
    static std::string Describe(UI_ItemStyleSheet& sheet) {
        sheet.show();
        std::string text = sheet.windowTitle().toStdString() + ":";
        for (int i = 0; i < sheet.Tabs()->count(); ++i) {
            text += " " + sheet.Tabs()->tabText(i).toStdString();
        }
        return text + " @" + std::to_string(sheet.GetActiveIndex());
    }

    FakeApplication application_;
    FakeViewDocument document_;
    std::function<int(UI_ItemStyleSheet&)> drive_;
};

// Each kind of box opens its sheet; OK on another page makes the next sheet of the family open
// there (text frames, image frames, and shapes with lines, each on its own).
TEST_F(ItemStyleSheetTest, EachBoxOpensItsSheetOnThePageTheFamilyLastClosedOn) {
    std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    std::unique_ptr<PageItemInterface> image = CreateImageFrameItem();
    ShapeItem shape(std::make_unique<RectangleShape>(0.0, 0.0, 100.0, 100.0));
    ShapeItem line(std::make_unique<LineShape>());
    UI_BoxMaker maker(document_);
    std::unique_ptr<UI_PageItemBox> boxes[] = {maker.MakeBox(*text), maker.MakeBox(*image),
                                               maker.MakeBox(shape), maker.MakeBox(line)};
    std::string shown;
    int closeOn = 0;
    drive_ = [&](UI_ItemStyleSheet& sheet) {
        shown = Describe(sheet);
        if (closeOn < 0) {
            return int(QDialog::Rejected);
        }
        sheet.SetActivePage(closeOn);
        return int(QDialog::Accepted);
    };
    const struct {
        int box;
        int closeOn;
        const char* shown;
    } cases[] = {
        {0, -1, "Text Frame Style: Fill Colour Line Colour Line Text Direction @0"},
        {1, -1, "Image Frame Style: Image Position Fill Colour Line Colour Line @0"},
        {2, -1, "Shape Style: Fill Colour Line Colour Line @0"},
        {3, -1, "Shape Style: Line Colour Line @0"},
        // Cancel remembers nothing; OK does, for its family only.
        {0, 3, "Text Frame Style: Fill Colour Line Colour Line Text Direction @0"},
        {0, 1, "Text Frame Style: Fill Colour Line Colour Line Text Direction @3"},
        {1, 2, "Image Frame Style: Image Position Fill Colour Line Colour Line @0"},
        {2, 1, "Shape Style: Fill Colour Line Colour Line @0"},
        {3, -1, "Shape Style: Line Colour Line @1"},
        {0, -1, "Text Frame Style: Fill Colour Line Colour Line Text Direction @1"},
        {1, -1, "Image Frame Style: Image Position Fill Colour Line Colour Line @2"},
        // A remembered page the sheet does not have opens the first.
        {2, 2, "Shape Style: Fill Colour Line Colour Line @1"},
        {3, -1, "Shape Style: Line Colour Line @0"},
    };
    // The families' remembered pages last for the process: start each on its first page.
    for (int box : {0, 1, 2}) {
        boxes[box]->EditProperties();
    }
    for (const auto& row : cases) {
        closeOn = row.closeOn;
        boxes[row.box]->EditProperties();
        EXPECT_EQ(shown, row.shown) << row.box << " " << row.closeOn;
    }
}

// OK with no page changed leaves the item as it was; a new style starts with the default line
// width and pattern.
TEST_F(ItemStyleSheetTest, OkWithNoPageChangedAppliesNothingAndANewStyleGetsTheLineDefaults) {
    ShapeItem shape(std::make_unique<RectangleShape>(0.0, 0.0, 100.0, 100.0));
    shape.SetName("Plain");
    UI_ShapeBox box(shape, document_);
    Style fresh;
    drive_ = [&](UI_ItemStyleSheet& sheet) {
        sheet.SetDefaults(fresh);
        return int(QDialog::Accepted);
    };
    box.EditProperties();
    double width = 0.0;
    double expected = -1.0;
    ASSERT_TRUE(GetDefaultStyle().GetMeasure(style_attr::RenderLength, expected));
    EXPECT_TRUE(fresh.GetMeasure(style_attr::RenderLength, width));
    EXPECT_DOUBLE_EQ(width, expected);
    RealArray pattern;
    EXPECT_EQ(fresh.GetGraphicValue(style_attr::RenderLengths, pattern),
              GetDefaultStyle().GetGraphicValue(style_attr::RenderLengths, pattern));
    EXPECT_EQ(shape.GetName(), "Plain");
    const StyleTable* table = shape.GetStyleTableRef().Get();
    EXPECT_TRUE(table == nullptr || table->FindOwnStyle("_Item Style") == nullptr);
    EXPECT_TRUE(document_.hints.empty());
    EXPECT_EQ(document_.modified, 0);
}

// A text frame with a story: a sheet only looked at (every page shown) applies nothing; one whose
// direction page changed lays the story out again; one that changed only the fill colour redraws
// the frame. Apply Now followed by Cancel keeps what Apply Now applied.
TEST_F(ItemStyleSheetTest, DirectionChangeLaysTheFrameOutAgainAndAColourChangeDoesNot) {
    PageFrame page;
    auto* item = CreateTextFrameItem().release();
    ASSERT_TRUE(item->AdoptShape(std::make_unique<RectangleShape>(0.0, 0.0, 5000.0, 5000.0)));
    ASSERT_TRUE(page.AddItem(*item).IsOk());
    UI_TextFrameBox box(dynamic_cast<TextFrameItemInterface&>(*item), document_);
    ASSERT_TRUE(box.JoinFlow("Story"));
    std::unique_ptr<ArticleFlowEntry> story = CreateArticleFlowEntry("Story");
    page.FindFlow("Story")->SetArticleFlow(story.get());

    enum class Edit { Shown, Colour, Direction, DirectionApplyNowThenCancel };
    const struct {
        Edit edit;
        std::vector<int32_t> hints;
        double angle;
    } cases[] = {
        {Edit::Shown, {}, 0.0},
        {Edit::Colour, {UI_HintBoxChanged}, 0.0},
        {Edit::Direction, {UI_HintBoxChanged, UI_HintBoxRelaidOut}, 3.14159265358979},
        {Edit::DirectionApplyNowThenCancel,
         {UI_HintBoxChanged, UI_HintBoxRelaidOut},
         3.14159265358979},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.edit));
        document_.hints.clear();
        if (StyleTable* table = item->GetStyleTableRef().Get()) {
            (void)table->Styles().Remove("_Item Style");
        }
        drive_ = [&](UI_ItemStyleSheet& sheet) {
            sheet.show();
            if (row.edit == Edit::Shown) {
                for (int page = sheet.PageCount() - 1; page >= 0; --page) {
                    sheet.SetActivePage(page);
                }
                return int(QDialog::Accepted);
            }
            if (row.edit == Edit::Colour) {
                sheet.SetActivePage(0);
                auto* percent = static_cast<QLineEdit*>(
                    sheet.Page(0)->Control(UI_ColourPropertyPage::kFirstPercentId));
                percent->setText("50");
                emit percent->textEdited("50");
                return int(QDialog::Accepted);
            }
            sheet.SetActivePage(3);
            auto* combo = static_cast<QComboBox*>(
                sheet.Page(3)->Control(UI_TextDirectionPropertyPage::kDirectionId));
            combo->setCurrentIndex(1);
            emit combo->activated(1);
            if (row.edit == Edit::DirectionApplyNowThenCancel) {
                sheet.ApplyNow();
                return int(QDialog::Rejected);
            }
            // Back to the first page, so the next sheet opens there.
            sheet.SetActivePage(0);
            return int(QDialog::Accepted);
        };
        box.EditProperties();
        EXPECT_EQ(document_.Hints(), row.hints);
        const StyleTable* table = item->GetStyleTableRef().Get();
        if (row.edit == Edit::Shown) {
            EXPECT_TRUE(table == nullptr || table->FindOwnStyle("_Item Style") == nullptr);
            EXPECT_EQ(document_.modified, 0);
            continue;
        }
        ASSERT_NE(table, nullptr);
        const Style* stored = table->FindOwnStyle("_Item Style");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(item->GetName(), "_Item Style");
        double angle = 0.0;
        (void)stored->GetReal(style_attr::FrameReal, angle);
        EXPECT_NEAR(angle, row.angle, 1e-6);
    }
    page.FindFlow("Story")->SetArticleFlow(nullptr);
}

} // namespace
