// A print set-up resolves its printer against the destinations of a CUPS server of the test's
// own: the printer's names on the server go into the set-up's link, and the printer's defaults
// on the server into its device mode.

#include "pr/PrintSetup.h"

#include "CupsTesting/TestCupsServer.h"
#include "WindowsUtility/WU_PrinterQuery.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

namespace {

class QueryPrintersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new cups_testing::TestCupsServer;
        startError_ = server_->Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (startError_ == "skip") {
            GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon): printers are "
                            "not resolved against a CUPS server of the test's own";
        }
        ASSERT_EQ(startError_, "");
        cupsSetServer(server_->Socket().c_str());
    }
    void TearDown() override { cupsSetServer(nullptr); }

    static cups_testing::TestCupsServer* server_;
    static std::string startError_;
};

cups_testing::TestCupsServer* QueryPrintersTest::server_ = nullptr;
std::string QueryPrintersTest::startError_;

TEST_F(QueryPrintersTest, AListedPrintersNamesAndDefaultsComeFromTheServer) {
    // (Not "sides": the test queues' PPD decides it, over the queue's own default.)
    ASSERT_TRUE(server_->SetQueueDefault("postscript", "print-color-mode", "monochrome"));
    ASSERT_TRUE(server_->SetQueueDefault("postscript", "orientation-requested", "4"));
    PrintSetup setup;
    setup.ReplaceDevMode(DevModeBuffer::ForPrinter("postscript", {}));
    int32_t found = 0;
    EXPECT_EQ(setup.QueryPrinters("", "postscript", "", found, WU_SystemPrinters()), 1);
    EXPECT_EQ(found, 1);
    const PrintServerLink& link = setup.GetPrintServerLink();
    EXPECT_EQ(link.Device(), "postscript");
    EXPECT_EQ(link.Driver(), "PostScript printer");
    EXPECT_TRUE(link.Port().ends_with("/printers/postscript")) << link.Port();
    // The test queues print on A4.
    const DevModeBuffer& mode = link.GetDevMode();
    EXPECT_EQ(mode.GetField(DevModeField::PaperWidth), 2100);
    EXPECT_EQ(mode.GetField(DevModeField::PaperLength), 2970);
    EXPECT_EQ(mode.FormName(), "A4");
    EXPECT_EQ(mode.GetField(DevModeField::Colour), 1);
    EXPECT_EQ(mode.GetField(DevModeField::Orientation), 2);
    EXPECT_EQ(mode.DeviceName(), "postscript");
}

TEST_F(QueryPrintersTest, APrinterTheServerDoesNotListChangesNothing) {
    PrintSetup setup;
    const DevModeBuffer mode = DevModeBuffer::ForPrinter("nowhere", {});
    setup.ReplaceDevMode(mode);
    int32_t found = -1;
    EXPECT_EQ(setup.QueryPrinters("", "nowhere", "", found, WU_SystemPrinters()), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(setup.GetDevModeBuffer(), mode);
    EXPECT_EQ(setup.GetPrintServerLink().Device(), "");

    // The same through the service the program makes for the server's printers.
    int32_t created = -1;
    EXPECT_EQ(setup.AdjustDevModeByDriverService("", "nowhere", "", created), 0);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(setup.AdjustDevModeByDriverService("", "book", "", created), 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(setup.GetDevModeBuffer().FormName(), "A4");
}

} // namespace
