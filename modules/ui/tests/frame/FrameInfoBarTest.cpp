// The frame information bar over the program's own boxes of real frames: its default flow
// names, a frame without a flow joining the next one, the page's own flows listed after the
// defaults (so that a frame joins a design's flow from the bar), the fields with and without a
// selection, the story's switches it shows and stores, and Apply.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_FrameInfoBarBox.h"
#include "ui/frame/UI_MainFrame.h"

#include "FakeViewDocument.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "BookInterface/BookFactories.h"
#include "FileStorage/ObjectRegistry.h"
#include "Shape/Shape.h"
#include "Style/StyleRegistration.h"
#include "UtilityTesting/FakeApplication.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// A page frame of real frames and the stories of its flows, each frame seen through the box the
// page views would make of it.
class FrameInfoBarTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterStyleKinds();
        RegisterShapeKinds();
        RegisterAllPageItemKinds();
    }
    void TearDown() override {
        boxes_.clear();
        page_.reset();
        stories_.clear();
        ObjectRegistry::ResetAllForTest();
    }

    // A frame of the kind on the page at 10, 20 mm, 50 by 30 mm; in the page flow of that name
    // unless it is empty.
    UI_PageItemBox& AddFrame(bool image, const std::string& flow = {}) {
        PageItemInterface* item =
            (image ? CreateImageFrameItem() : CreateTextFrameItem()).release();
        EXPECT_TRUE(page_->AddItem(*item).IsOk());
        boxes_.push_back(UI_BoxMaker(document_).MakeBox(*item));
        UI_PageItemBox& box = *boxes_.back();
        EXPECT_TRUE(box.SetBounds(RectangleShape(RealRect(10000, 20000, 60000, 50000))));
        if (!flow.empty()) {
            EXPECT_TRUE(
                document_.GetPageFlow(*page_, flow)->AddItem(*item->GetPageItem(), -1).IsOk());
        }
        return box;
    }
    // The page flow of that name runs a story of its own.
    ArticleFlowEntry& StoryOf(const std::string& flow) {
        stories_.push_back(CreateArticleFlowEntry(flow));
        page_->FindFlow(flow)->SetArticleFlow(stories_.back().get());
        return *stories_.back();
    }
    void Show(UI_FrameInfoBar& bar, UI_PageItemBox& box) {
        const UI_FrameInfoBarBox shown(box);
        bar.ShowBox(MeasureUnit(MeasureUnit::Millimetre), &shown);
    }

    FakeApplication application_;
    FakeViewDocument document_;
    // The stories go after the page whose flows point at them.
    std::vector<std::unique_ptr<ArticleFlowEntry>> stories_;
    std::unique_ptr<PageFrame> page_ = std::make_unique<PageFrame>();
    std::vector<std::unique_ptr<UI_PageItemBox>> boxes_;
};

std::vector<std::string> Listed(const QComboBox& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        names.push_back(list.itemText(i).toStdString());
    }
    return names;
}

TEST(FrameInfoBarNames, ThirtyTextFlowNamesAndTenImageNames) {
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

TEST_F(FrameInfoBarTest, FramesWithoutAFlowJoinTheNextDefaultName) {
    UI_FrameInfoBar bar;
    UI_PageItemBox& first = AddFrame(false);
    Show(bar, first);
    EXPECT_EQ(first.GetFlowName(), "Article  1");
    EXPECT_NE(page_->FindFlow("Article  1"), nullptr);
    EXPECT_EQ(bar.FlowList()->currentText().toStdString(), "Article  1");
    // The defaults, then the page's own text flow the first frame just made, once.
    EXPECT_EQ(bar.FlowList()->count(), 30);

    UI_PageItemBox& second = AddFrame(false);
    Show(bar, second);
    EXPECT_EQ(second.GetFlowName(), "Article  2");
}

// An image frame lists the image defaults and then the page's own image flows, each once: a
// design's "Cover" after "Image 10", "Image  3" only where the defaults have it; the page's text
// flows are not offered.
TEST_F(FrameInfoBarTest, ThePagesOwnFlowsFollowTheDefaultsOfTheFramesKind) {
    (void)AddFrame(false, "Story");
    (void)AddFrame(true, "Image  3");
    UI_PageItemBox& cover = AddFrame(true, "Cover");
    UI_FrameInfoBar bar;
    Show(bar, cover);
    const std::vector<std::string> listed = Listed(*bar.FlowList());
    ASSERT_EQ(listed.size(), 11u);
    EXPECT_EQ(listed.back(), "Cover");
    EXPECT_EQ(bar.FlowList()->currentText().toStdString(), "Cover");

    UI_PageItemBox& text = AddFrame(false, "Article  1");
    Show(bar, text);
    EXPECT_EQ(Listed(*bar.FlowList()).back(), "Story");
    EXPECT_EQ(Listed(*bar.FlowList()).size(), 31u);
}

TEST_F(FrameInfoBarTest, FieldsWithAndWithoutASelection) {
    UI_FrameInfoBar bar;
    bar.ShowBox(MeasureUnit(MeasureUnit::Millimetre), nullptr);
    for (QLineEdit* edit : {bar.XEdit(), bar.YEdit(), bar.WidthEdit(), bar.HeightEdit()}) {
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_FALSE(edit->isEnabled());
    }
    EXPECT_FALSE(bar.FlowList()->isEnabled());
    EXPECT_FALSE(bar.FlowOption1188()->isEnabled());
    EXPECT_FALSE(bar.FlowOption1189()->isEnabled());

    UI_PageItemBox& box = AddFrame(false, "Story");
    ArticleFlowEntry& story = StoryOf("Story");
    (void)story.SetAutoAddPages(1);
    (void)story.SetTakeOverContent(1);
    Show(bar, box);
    EXPECT_EQ(bar.XEdit()->text().toStdString(), "10.0 mm");
    // The frame's top edge, 50 mm up the 297 mm page, measured down from the page's top.
    EXPECT_EQ(bar.YEdit()->text().toStdString(), "247.0 mm");
    EXPECT_EQ(bar.WidthEdit()->text().toStdString(), "50.0 mm");
    EXPECT_EQ(bar.HeightEdit()->text().toStdString(), "30.0 mm");
    EXPECT_TRUE(bar.FlowOption1188()->isEnabled());
    // The story's first switch (pages added for its text) shows; so does its second, which is
    // never stored back and so takes no edits.
    EXPECT_TRUE(bar.FlowOption1188()->isChecked());
    EXPECT_TRUE(bar.FlowOption1189()->isChecked());
    EXPECT_FALSE(bar.FlowOption1189()->isEnabled());

    // A new unit formats the fields again and leaves the box where it is, also when Apply
    // follows: the rounded inches are not read back as a move.
    bar.SetUnit(MeasureUnit(MeasureUnit::Inch));
    EXPECT_EQ(bar.XEdit()->text().toStdString(), MeasureUnit(MeasureUnit::Inch).Format(10000));
    bar.Apply();
    EXPECT_EQ(box.ReadBounds().Rect(), RealRect(10000, 20000, 60000, 50000));
    EXPECT_EQ(story.GetAutoAddPages(), 1);
}

// Apply moves the frame, stores its locked flag and its story's first switch, and joins the
// flow named in the list: a flow of the page's own (a design's) or a new one.
TEST_F(FrameInfoBarTest, ApplyMovesTheFrameStoresItsFlagsAndJoinsTheFlowChosen) {
    (void)AddFrame(false, "Story");
    ArticleFlowEntry& story = StoryOf("Story");
    UI_PageItemBox& box = AddFrame(false, "Sidebar");
    UI_FrameInfoBar bar;
    Show(bar, box);
    bar.Apply();
    EXPECT_EQ(box.ReadBounds().Rect(), RealRect(10000, 20000, 60000, 50000))
        << "unchanged fields move nothing";

    const int storyRow = bar.FlowList()->findText("Story");
    ASSERT_GE(storyRow, 30) << "the page's own flow is not listed after the defaults";
    bar.FlowList()->setCurrentIndex(storyRow);
    bar.XEdit()->setText("15");
    // y is the top edge below the page's top: 100 mm down puts it 197 mm up a 297 mm page.
    bar.YEdit()->setText("100");
    bar.WidthEdit()->setText("40 mm");
    bar.LockedCheck()->setChecked(true);
    bar.FlowOption1188()->setChecked(true);
    bar.Apply();
    EXPECT_EQ(box.GetFlowName(), "Story");
    EXPECT_EQ(box.Item().GetFrameItem()->GetArticleFlow(), &story);
    EXPECT_EQ(box.ReadBounds().Rect(), RealRect(15000, 167000, 55000, 197000));
    EXPECT_EQ(bar.YEdit()->text().toStdString(), "100.0 mm");
    EXPECT_TRUE(box.Item().IsLocked());
    EXPECT_EQ(story.GetAutoAddPages(), 1);
    EXPECT_TRUE(bar.FlowOption1188()->isChecked());

    bar.FlowOption1188()->setChecked(false);
    bar.Apply();
    EXPECT_EQ(story.GetAutoAddPages(), 0);
    bar.FlowList()->setCurrentText("Margin notes");
    bar.Apply();
    EXPECT_EQ(box.GetFlowName(), "Margin notes");
    EXPECT_NE(page_->FindFlow("Margin notes"), nullptr);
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
        // The top edge, 50 mm up from the foot of the 297 mm page, measured from the page's top.
        EXPECT_EQ(bar.YEdit()->text().toStdString(), "247.0 mm");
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

// The bar's buttons and the authoring menu bar share one window: a key of both would take a
// person's Alt+F to the bar's check box, not to the File menu.
TEST(FrameInfoBar, ItsKeysAreNoneOfTheMenuBars) {
    {
        FakeApplication application;
        application.LoadBuiltInStrings();
        UT_Settings settings;
        UI_MainFrame::Options options;
        options.authoring = true;
        options.settings = &settings;
        options.screenRows = 1024;
        UI_MainFrame frame(options);
        std::set<QString> menus;
        for (const QAction* menu : frame.menuBar()->actions()) {
            menus.insert(QKeySequence::mnemonic(menu->text()).toString());
        }
        ASSERT_TRUE(menus.contains("Alt+F"));
        for (const QAbstractButton* button :
             frame.FrameInfoBar()->findChildren<QAbstractButton*>()) {
            const QString key = QKeySequence::mnemonic(button->text()).toString();
            EXPECT_TRUE(key.isEmpty() || !menus.contains(key))
                << button->text().toStdString() << " takes " << key.toStdString();
        }
    }
    ObjectRegistry::ResetAllForTest();
}

} // namespace
