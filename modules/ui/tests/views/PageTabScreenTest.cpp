// The page tab strip of the main window over a design of the sample content, under Xvfb: the
// pictures are kept in the build's screenshots folder to be looked at.

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"

#include "FakeViewDocument.h"
#include "SampleDesignBook.h"

#include "Book/Frames/FrameNode.h"
#include "Book/Sections/Page.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

namespace {

// The first item of the page's own frame that belongs to a frame (a text or image frame).
PageItemInterface* FirstFrameItem(const FrameNode& node) {
    const FrameNodeList& children = node.GetChildList();
    for (int32_t i = 0; i < children.GetCount(); ++i) {
        const FrameNode* child = children.At(i)->GetNode();
        if (child == nullptr) {
            continue;
        }
        PageItemInterface* item = child->GetItemInterface();
        if (item != nullptr && item->GetFrameItem() != nullptr) {
            return item;
        }
        if (PageItemInterface* inner = FirstFrameItem(*child)) {
            return inner;
        }
    }
    return nullptr;
}

TEST(PageTabScreenshot, TheStripOverASampleDesign) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    SampleDesignBook sample("qm-tabs-shot");
    UI_BookDoc document;
    ASSERT_TRUE(sample.Open(document));
    ASSERT_GT(document.GetPageCount(), 1);

    UT_Settings settings;
    UI_MainFrame::Options options;
    options.settings = &settings;
    options.screenRows = 1024;
    UI_MainFrame frame(options);
    frame.resize(1100, 800);
    frame.SetDocument(&document);
    frame.ActivateFrame();
    frame.RunCommand(ui_command::kFitPage);
    document.SetCurrentPage(2);

    // The frames that share a frame with the first one of page 1 are outlined, as when the
    // pointer rests on it.
    FakeViewDocument viewDocument;
    UI_BoxMaker maker(viewDocument);
    UI_BoxSelection selection;
    Page* first = document.GetPage(1);
    ASSERT_NE(first->GetPageFrame(), nullptr);
    selection.SetEditedItem(FirstFrameItem(first->GetPageFrame()->GetFrameTree()));
    UI_PageTabView& tabs = *frame.PageTabView();
    UI_PageTabView::Hooks hooks = tabs.GetHooks();
    hooks.outlinePen = [&](PageItemInterface& item) {
        return UI_LinkTargetPen(selection, maker, item);
    };
    tabs.SetHooks(hooks);

    EXPECT_FALSE(screen_testing::SaveWindow(frame, "page-tabs-large").empty());
    ASSERT_NE(tabs.Strip(), nullptr);
    EXPECT_FALSE(tabs.Strip()->HasPendingThumbnails());
    EXPECT_EQ(tabs.Strip()->Model().PageCount(), document.GetPageCount());
    EXPECT_EQ(tabs.Strip()->Model().Selected(), 1);

    frame.RunCommand(ui_command::kPageTabSize);
    EXPECT_FALSE(screen_testing::SaveWindow(frame, "page-tabs-small").empty());
    frame.SetDocument(nullptr);
    EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
}

} // namespace
