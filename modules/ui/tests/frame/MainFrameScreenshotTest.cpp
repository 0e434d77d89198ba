// The main window with a design of the sample content open, and after a zoom step, under Xvfb:
// the pictures are kept in the build's screenshots folder to be looked at.

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/kit/UI_Profile.h"
#include "ui/views/UI_PageView.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "UtilityTesting/FakeApplication.h"
#include "make_content/ContentCollection.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The share of the image's pixels that are not white: a page drawn with its pictures and text
// has many, a page that failed to draw none.
double InkShare(const QImage& image) {
    int64_t ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    return image.isNull() ? 0.0 : static_cast<double>(ink) / (image.width() * image.height());
}

TEST(MainFrameScreenshot, TheWindowWithASampleDesignOpen) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    test_support::TempFolder folder("qm-frame-shot");
    const std::string content = folder.Path("content").string();
    ASSERT_EQ(content_collection::MakeContentCollection(content), "");
    fs_testing::RootsGuard roots{content};
    RegisterBookKinds();
    const content_collection::DesignSample& design = content_collection::Designs().front();

    UI_BookDoc document;
    ASSERT_TRUE(document.OnOpenDocument(content + "/" + design.file));
    ASSERT_GT(document.GetPageCount(), 0);

    // The window reads the search paths from its settings when it first shows: the design's
    // pictures are found through them, as in an installation.
    UT_Settings settings;
    UT_StringList searchPaths;
    (void)searchPaths.Append(content);
    UI_Profile(settings).WriteSearchPaths(searchPaths, ui_profile::kPreferences);
    UI_MainFrame::Options options;
    options.settings = &settings;
    UI_MainFrame frame(options);
    frame.resize(1100, 800);
    frame.SetDocument(&document);
    frame.ActivateFrame();
    frame.RunCommand(ui_command::kFitPage);
    EXPECT_EQ(frame.StatusPaneText(3).toStdString(),
              "Page " + std::to_string(document.GetCurrentPage()) + " of " +
                  std::to_string(document.GetPageCount()));
    // The first paint posts the render, which runs right after it; the paints that follow copy
    // the rendered page.
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
    (void)screen_testing::ProcessEventsUntil([&] {
        return !frame.PageView(0)->IsMarked() &&
               InkShare(frame.PageView(0)->viewport()->grab().toImage()) > 0.02;
    });
    EXPECT_FALSE(frame.PageView(0)->IsMarked());
    EXPECT_GT(InkShare(frame.PageView(0)->viewport()->grab().toImage()), 0.02);
    EXPECT_FALSE(screen_testing::SaveWindow(frame, "main-frame-sample-design").empty());
    // A zoom step paints the page area first and its bars and zoom pane after it: all of them
    // stand at the new zoom once it has been shown.
    frame.RunCommand(ui_command::kZoomIn);
    EXPECT_FALSE(screen_testing::SaveWindow(frame, "main-frame-zoom-step").empty());
    EXPECT_EQ(frame.StatusPaneText(2).toStdString(),
              "Zoom " + std::to_string(frame.ZoomPercent()) + "%");
    frame.SetDocument(nullptr);
    frame.hide();

    // Authoring: the tool bar at the left and the frame information bar at the foot.
    options.authoring = true;
    UI_MainFrame authoring(options);
    authoring.resize(1100, 800);
    authoring.SetDocument(&document);
    authoring.ActivateFrame();
    EXPECT_FALSE(screen_testing::SaveWindow(authoring, "main-frame-authoring").empty());
    authoring.SetDocument(nullptr);
    EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
}

} // namespace
