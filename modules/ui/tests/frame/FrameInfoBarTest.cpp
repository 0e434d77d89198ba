// The frame information bar: its default flow names, a frame without a flow joining the next
// one, the fields with and without a selection, and the flow option that is never stored.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_MainFrame.h"

#include "FakeViewDocument.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/Shape.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A frame box over a shared record of the page item, so that copies the bar keeps act on the
// same item, as copies of a page view's box do.
struct ItemRecord {
    UI_FrameInfoBox::Bounds bounds{10000, 20000, 60000, 50000};
    bool locked = false;
    bool second = false;
    std::string flow;
    bool firstFlowFlag = false;
    bool secondFlowFlag = false;
    std::vector<std::string> pageFlows;
    int setBounds = 0;
};

class FakeFrame : public UI_FrameInfoBox {
public:
    FakeFrame(std::shared_ptr<ItemRecord> item, FrameKind kind) : item_(item), kind_(kind) {}
    std::unique_ptr<UI_FrameInfoBox> Clone() const override {
        return std::make_unique<FakeFrame>(item_, kind_);
    }
    const void* Item() const override { return item_.get(); }
    Bounds GetBounds() const override { return item_->bounds; }
    void SetBounds(const Bounds& bounds) override {
        item_->bounds = bounds;
        ++item_->setBounds;
    }
    bool IsLocked() const override { return item_->locked; }
    void SetLocked(bool locked) override { item_->locked = locked; }
    bool SecondItemFlag() const override { return item_->second; }
    void SetSecondItemFlag(bool on) override { item_->second = on; }
    void UpdateViews() override {}
    void Refresh() override {}
    FrameKind Kind() const override { return kind_; }
    bool HasFlow() const override { return !item_->flow.empty(); }
    std::string FlowName() const override { return item_->flow; }
    bool JoinFlow(std::string_view name) override {
        item_->flow = name;
        return true;
    }
    bool FirstFlowFlag() const override { return item_->firstFlowFlag; }
    bool SecondFlowFlag() const override { return item_->secondFlowFlag; }
    void SetFirstFlowFlag(bool on) override { item_->firstFlowFlag = on; }
    std::vector<std::string> PageFlowNames() const override { return item_->pageFlows; }

private:
    std::shared_ptr<ItemRecord> item_;
    FrameKind kind_;
};

std::vector<std::string> Listed(const QComboBox& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        names.push_back(list.itemText(i).toStdString());
    }
    return names;
}

TEST(FrameInfoBar, ThirtyTextFlowNamesAndTenImageNames) {
    const auto& text = UI_TextFlowNames();
    EXPECT_EQ(text[0], "Article  1");
    EXPECT_EQ(text[8], "Article  9");
    EXPECT_EQ(text[9], "Article 10");
    EXPECT_EQ(text[10], "Headline  1");
    EXPECT_EQ(text[29], "Caption 10");
    EXPECT_EQ(UI_ImageFlowNames()[0], "Image  1");
    EXPECT_EQ(UI_ImageFlowNames()[9], "Image 10");

    const std::vector<std::string> names = {"A", "B", "C"};
    EXPECT_EQ(UI_NextFlowName(names, ""), "A");
    EXPECT_EQ(UI_NextFlowName(names, "A"), "B");
    EXPECT_EQ(UI_NextFlowName(names, "C"), "A"); // wraps
    EXPECT_EQ(UI_NextFlowName(names, "Z"), "A");
    EXPECT_EQ(UI_NextFlowName({}, "A"), "");
}

TEST(FrameInfoBar, FramesWithoutAFlowJoinTheNextDefaultName) {
    UI_FrameInfoBar bar;
    const MeasureUnit mm(MeasureUnit::Millimetre);
    auto first = std::make_shared<ItemRecord>();
    bar.ShowBox(mm, FakeFrame(first, UI_FrameInfoBox::FrameKind::Text).Clone().get());
    EXPECT_EQ(first->flow, "Article  1");
    EXPECT_EQ(bar.FlowList()->currentText().toStdString(), "Article  1");
    EXPECT_EQ(bar.FlowList()->count(), 30);

    auto second = std::make_shared<ItemRecord>();
    bar.ShowBox(mm, FakeFrame(second, UI_FrameInfoBox::FrameKind::Text).Clone().get());
    EXPECT_EQ(second->flow, "Article  2");

    // The page's own flows follow the defaults, each once.
    auto image = std::make_shared<ItemRecord>();
    image->flow = "Cover";
    image->pageFlows = {"Image  3", "Cover"};
    bar.ShowBox(mm, FakeFrame(image, UI_FrameInfoBox::FrameKind::Image).Clone().get());
    const std::vector<std::string> listed = Listed(*bar.FlowList());
    ASSERT_EQ(listed.size(), 11u);
    EXPECT_EQ(listed.back(), "Cover");
    EXPECT_EQ(bar.FlowList()->currentText().toStdString(), "Cover");
}

TEST(FrameInfoBar, FieldsWithAndWithoutASelection) {
    UI_FrameInfoBar bar;
    bar.ShowBox(MeasureUnit(MeasureUnit::Millimetre), nullptr);
    for (QLineEdit* edit : {bar.XEdit(), bar.YEdit(), bar.WidthEdit(), bar.HeightEdit()}) {
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_FALSE(edit->isEnabled());
    }
    EXPECT_FALSE(bar.FlowList()->isEnabled());
    EXPECT_FALSE(bar.FlowOption1188()->isEnabled());
    EXPECT_FALSE(bar.FlowOption1189()->isEnabled());

    auto item = std::make_shared<ItemRecord>();
    item->flow = "Story";
    item->secondFlowFlag = true;
    bar.ShowBox(MeasureUnit(MeasureUnit::Millimetre),
                FakeFrame(item, UI_FrameInfoBox::FrameKind::Text).Clone().get());
    EXPECT_EQ(bar.XEdit()->text().toStdString(), "10.0 mm");
    EXPECT_EQ(bar.YEdit()->text().toStdString(), "20.0 mm");
    EXPECT_EQ(bar.WidthEdit()->text().toStdString(), "50.0 mm");
    EXPECT_EQ(bar.HeightEdit()->text().toStdString(), "30.0 mm");
    EXPECT_TRUE(bar.FlowOption1188()->isEnabled());
    // The second flow option shows the flow's flag but is never stored back, so it takes no
    // edits.
    EXPECT_TRUE(bar.FlowOption1189()->isChecked());
    EXPECT_FALSE(bar.FlowOption1189()->isEnabled());

    // A new unit formats the fields again and leaves the box where it is, also when Apply
    // follows: the rounded inches are not read back as a move.
    bar.SetUnit(MeasureUnit(MeasureUnit::Inch));
    EXPECT_EQ(bar.XEdit()->text().toStdString(), MeasureUnit(MeasureUnit::Inch).Format(10000));
    bar.Apply();
    EXPECT_EQ(item->setBounds, 0);
    EXPECT_EQ(item->bounds, (UI_FrameInfoBox::Bounds{10000, 20000, 60000, 50000}));
}

TEST(FrameInfoBar, ApplyMovesTheBoxAndStoresItsFlags) {
    UI_FrameInfoBar bar;
    auto item = std::make_shared<ItemRecord>();
    item->flow = "Story";
    bar.ShowBox(MeasureUnit(MeasureUnit::Millimetre),
                FakeFrame(item, UI_FrameInfoBox::FrameKind::Text).Clone().get());
    bar.Apply();
    EXPECT_EQ(item->setBounds, 0); // unchanged fields move nothing

    bar.XEdit()->setText("15");
    bar.WidthEdit()->setText("40 mm");
    bar.LockedCheck()->setChecked(true);
    bar.FlowOption1188()->setChecked(true);
    bar.FlowList()->setCurrentText("Sidebar");
    bar.Apply();
    EXPECT_EQ(item->setBounds, 1);
    EXPECT_EQ(item->bounds, (UI_FrameInfoBox::Bounds{15000, 20000, 55000, 50000}));
    EXPECT_TRUE(item->locked);
    EXPECT_TRUE(item->firstFlowFlag);
    EXPECT_EQ(item->flow, "Sidebar");
}

// The main window shows a page view's real frame box: its geometry in the information unit,
// and, having no flow, the frame joins the first default text flow on the page.
TEST(FrameInfoBar, TheMainWindowShowsAPageViewsFrameBox) {
    RegisterStyleKinds();
    RegisterShapeKinds();
    RegisterAllPageItemKinds();
    {
        FakeApplication application;
        application.LoadBuiltInStrings();
        UT_Settings settings;
        UI_MainFrame::Options options;
        options.settings = &settings;
        options.screenRows = 1024;
        UI_MainFrame frame(options);
        FakeViewDocument document;
        PageFrame page;
        auto* text = CreateTextFrameItem().release();
        ASSERT_TRUE(page.AddItem(*text).IsOk());
        std::unique_ptr<UI_PageItemBox> box = UI_BoxMaker(document).MakeBox(*text);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->SetBounds(RectangleShape(RealRect(10000, 20000, 60000, 50000))));

        frame.ShowFrameInformation(box.get());
        UI_FrameInfoBar& bar = *frame.FrameInfoBar();
        EXPECT_EQ(bar.XEdit()->text().toStdString(), "10.0 mm");
        EXPECT_EQ(bar.HeightEdit()->text().toStdString(), "30.0 mm");
        EXPECT_EQ(box->GetFlowName(), "Article  1");
        EXPECT_NE(page.FindFlow("Article  1"), nullptr);

        frame.RunCommand(ui_command::kUnitPoints);
        EXPECT_EQ(bar.XEdit()->text().toStdString(), MeasureUnit(MeasureUnit::Point).Format(10000));
        frame.ShowFrameInformation(static_cast<const UI_PageItemBox*>(nullptr));
        EXPECT_TRUE(bar.XEdit()->text().isEmpty());
    }
    ObjectRegistry::ResetAllForTest();
}

} // namespace
