// The pages of a book in a print job: each page's own statements inside its sheet's sub-page,
// the book's combination functions, draft drawing, and a page renderer that ends the sheet's
// page from inside a sub-page leaves a job that no route delivers.

#include "pr/BookPageSource.h"

#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Sections/Page.h"
#include "Book/Tables/FunctionDefinitionReader.h"
#include "FileStorage/ObjectRegistry.h"
#include "Imposition/ImpositionLayout.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "PdfSheets.h"
#include "PrintTesting.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/PrintJob.h"
#include "pr/PrintProcessorInstaller.h"
#include "rd/EnginePageRenderer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

// The page renderer handed to a job as it stands, writing its own page and document ends.
class RendererWithItsOwnPageEnds : public PrintPageSource {
public:
    void DrawPage(OutputDevice& device, int32_t, const PrintPageQuality&) override {
        FrameNode root;
        EnginePageRenderer renderer(device, nullptr, 11.8f, 11.8f,
                                    MeasureUnit(MeasureUnit::Millimetre));
        (void)CallbackBinding(root, renderer).IsReady();
    }
};

class BookPageSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup.physicalPage = UT_PaperSize(1);
        setup.printableArea = UT_PaperSize(1);
        server.formats = {std::string(PrintProcessorInstaller::kScriptFormat), "application/pdf"};
        page_testing::WritePicture(picture, 64, 48);
    }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }

    // Writes the job as the print command does, the pages drawn by the source.
    void WriteJob(PrintJob& job, PrintPageSource& pages, int32_t pageCount) {
        job.SetPrintProcessor(installer);
        job.deviceClassName = "gdi_print";
        job.SetDevMode(DevModeBuffer::ForPrinter("Office", {}));
        job.WriteDeviceBlock();
        job.BeginDocument(210000, 297000);
        setup.pageRange = IntRange(1, pageCount);
        job.PrintPages(pages, settings, setup, pageCount, 11.8f, 11.8f);
        job.EndDocument();
    }

    test_support::TempFolder scratch{"qm-bookpages"};
    PrivateRuntimeFolder runtime{scratch.Path()};
    std::filesystem::path picture = scratch.Path("picture.bmp");
    ImpositionSettings settings{UT_PaperSize(1)};
    UT_PaperSetup setup;
    FakeQueueServer server;
    PrintProcessorInstaller installer{server};
};

TEST_F(BookPageSourceTest, ARendererThatEndsTheSheetInsideItsSubpageLeavesAJobNoRouteDelivers) {
    using Route = std::function<bool(PrintJob&)>;
    const std::filesystem::path pdf = scratch.Path("out.pdf");
    const std::pair<const char*, Route> routes[] = {
        {"raw script",
         [](PrintJob& job) {
             int32_t error = 0;
             return job.SpoolRaw("Book", &error) == 1;
         }},
        {"rendered here and sent",
         [&](PrintJob& job) {
             int32_t message = 0;
             std::string error;
             return job.SubmitToPrintServer(server, "Book", message, error);
         }},
        {"rendered to a file",
         [&](PrintJob& job) {
             std::string error;
             return job.RenderScriptFile(pdf.string(), ScriptOutputFormat::Pdf, error);
         }},
        {"passed through",
         [](PrintJob& job) {
             return job.SendScriptPassThrough([](std::span<const uint8_t>) { return true; }) == 1;
         }},
    };
    for (const auto& [name, route] : routes) {
        SCOPED_TRACE(name);
        PrintJob job("", 0);
        RendererWithItsOwnPageEnds pages;
        WriteJob(job, pages, 2);
        EXPECT_EQ(job.GetStatus(), PrintJob::Status::ScriptFailed);
        EXPECT_FALSE(route(job));
    }
    EXPECT_TRUE(server.data.empty());
}

TEST_F(BookPageSourceTest, EachPageIsDrawnInsideItsSheetWithTheBooksFunctions) {
    print_testing::StoryBook made = print_testing::MakeStoryBook(3, picture);
    BookWorkspace& book = *made.book;
    const std::string blend = "extern Blend(gob a, gob b)\n{\n  return b over a;\n}\n";
    ASSERT_TRUE(book.GetDefinitions()
                    .Add(std::make_unique<FunctionDefinitionRecord>("Blend", blend))
                    .IsOk());
    // Page 2 combines one frame of its own by the book's function.
    book.GetPage(2)->GetPageFrame()->GetFrameTree().AppendNode(IdNameRef(0, "BLEND"), nullptr);

    struct Case {
        const char* name;
        int32_t draft;
        bool picture;
    };
    const Case cases[] = {{"final", 0, true}, {"draft", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = scratch.Path(std::string(c.name) + ".qms");
        {
            PrintJob job(file.string(), 0);
            job.draft = c.draft;
            BookPageSource pages(book, MeasureUnit(MeasureUnit::Millimetre));
            WriteJob(job, pages, 3);
            ASSERT_EQ(job.GetStatus(), PrintJob::Status::Ok);
            // A draft draws shapes for pictures: its script names no file a filter must read.
            EXPECT_EQ(job.NamesFiles(), c.picture);
            std::string error;
            EXPECT_TRUE(job.RenderScriptFile(scratch.Path("book.pdf").string(),
                                             ScriptOutputFormat::Pdf, error))
                << error;
        }
        const std::string script = ReadFile(file);
        // Every page's statements, its story's letters among them, lie inside the sub-page of
        // its sheet, and the sheets hold no page or document blocks of the pages.
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE(p);
            const std::string number = std::to_string(p);
            const size_t start = script.find("Starting logical page " + number + " */");
            const size_t end = script.find("Ending logical page " + number + " */");
            ASSERT_NE(start, std::string::npos);
            ASSERT_NE(end, std::string::npos);
            const std::string placed = script.substr(start, end - start);
            const size_t open = placed.find("#[subpage");
            const size_t close = placed.find("#]subpage");
            ASSERT_NE(open, std::string::npos);
            ASSERT_NE(close, std::string::npos);
            const std::string own = placed.substr(open, close - open);
            EXPECT_NE(own.find("draw(text("), std::string::npos);
            EXPECT_EQ(own.find("#[page"), std::string::npos);
            EXPECT_EQ(own.find("#]page"), std::string::npos);
            EXPECT_EQ(own.find("#]document"), std::string::npos);
            EXPECT_EQ(own.find("=Blend(ob[") != std::string::npos, p == 2);
            EXPECT_EQ(own.find("picture.bmp") != std::string::npos, c.picture && p == 1);
        }
        EXPECT_NE(script.find("extern Blend(gob a, gob b)"), std::string::npos);
    }
}

} // namespace
