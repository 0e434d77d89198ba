#include "ScreenTesting/QtWindowShot.h"

#include "ui/kit/UI_HelpViewer.h"

#include "resources/Resources.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The help window on each page, as a person sees it: kept as <build>/screenshots/help-<page>.png
// to be looked at (text that fits, links that read as links, the buttons above the page).
TEST(HelpViewerScreen, EveryPage) {
    QM_RUN_UNDER_XVFB();
    UI_HelpViewer viewer;
    for (const resources::HelpPage& page : resources::HelpPages()) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(viewer.ShowPage(page.name));
        const std::filesystem::path file =
            screen_testing::SaveWindow(viewer, "help-" + std::string(page.name));
        ASSERT_FALSE(file.empty());
        const QImage picture(QString::fromStdString(file.string()));
        EXPECT_EQ(picture.size(), viewer.size());
    }
}

} // namespace
