// The print job: its script file (golden text, CR LF lines, status), where its temporary file
// lives and that it goes whatever the delivery, sheet choice with empty sheets in the rendered
// PDF, pass-through blocks, and the steps of sending a job to a queue with their messages.

#include "pr/PrintJob.h"

#include "Imposition/ImpositionLayout.h"
#include "PdfSheets.h"
#include "PrintTesting.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/PassThroughLines.h"
#include "pr/PrintPageSource.h"
#include "pr/PrintProcessorInstaller.h"
#include "pr/PrivateTempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Drives print jobs from page content to script file, rendered PDF or PostScript, and print queue,
// and checks what arrives at each end. JobFixture holds the settings, setup, fake server and
// installer the jobs share; its WriteJob runs the fixed order of device block, document, pages and
// end, after which a job can be rendered or sent. FilledPages gives pages different colours, so
// page numbers can be read back from pixels. The fake servers record calls as text, which lets
// tests compare exact sequences. Other tests feed the pass-through splitter and the queue sender
// directly.
class FilledPages : public PrintPageSource {
public:
    explicit FilledPages(const RealRect& page) : page_(page) {}
    void DrawPage(OutputDevice& device, int32_t page, const PrintPageQuality& quality) override {
        FillPage(device, page, page_);
        last = quality;
    }
    PrintPageQuality last;

private:
    RealRect page_;
};

// Member order matters: runtime is built from the path of scratch, and installer from server, so
// each must stay below what it uses. Destruction runs the other way round, so scratch goes last.
struct JobFixture : ::testing::Test {
    test_support::TempFolder scratch{"qm-printjob"};
    ImpositionSettings settings{UT_PaperSize(1)};
    UT_PaperSetup setup;
    FakeQueueServer server;
    PrintProcessorInstaller installer{server};

    // Temporary files go to a private folder of the test's own.
    PrivateRuntimeFolder runtime{scratch.Path()};

    JobFixture() {
        setup.physicalPage = UT_PaperSize(1);
        setup.printableArea = UT_PaperSize(1);
        // PrivateFolder refuses a folder that others may enter, so this one is narrowed to its
        // owner before a job puts its temporary script there.
        std::filesystem::permissions(scratch.Path(), std::filesystem::perms::owner_all);
    }

    // Reads the settings at the time of the call, so a test that wants another layout must set it
    // before WriteJob.
    RealRect PageRect() const {
        UT_PaperSize panel;
        settings.GetPageSize(panel);
        return RealRect(0, 0, panel.GetWidth(), panel.GetHeight());
    }

    // A whole job as the print command writes it.
    void WriteJob(PrintJob& job, int32_t pageCount) {
        job.SetPrintProcessor(installer);
        job.deviceClassName = "gdi_print";
        // Fields such as documentName, deviceName and copies end up in this block, so the caller
        // has to set them before calling WriteJob.
        job.WriteDeviceBlock();
        // The sizes are thousandths of a millimetre: 210000 by 297000 appears in the script as
        // 210.000 by 297.000, an A4 sheet.
        job.BeginDocument(210000, 297000);
        FilledPages pages(PageRect());
        // A wrong result is recorded without leaving the function, so the document is still
        // closed.
        EXPECT_EQ(job.PrintPages(pages, settings, setup, pageCount, 11.8f, 11.8f), 1);
        job.EndDocument();
    }
};

TEST_F(JobFixture, GoldenScriptOfAThreePageBook) {
    const std::filesystem::path file = scratch.Path("book.qms");
    {
        // The job lives in an inner scope, so the file is read after its destructor has run. The
        // existence check at the end depends on this too.
        PrintJob job(file.string(), 0);
        // Tests quoting in script strings: the double quotes gain a backslash in the golden text,
        // the apostrophe stays as it is.
        job.documentName = "Ann's \"Book\"";
        job.deviceName = "Office";
        job.driverName = "Laser 5";
        job.copies = 3;
        setup.pageRange = IntRange(1, 3);
        WriteJob(job, 3);
        EXPECT_EQ(job.GetStatus(), PrintJob::Status::Ok);
    }
    // In the fills, page n has n/16 as its first colour value and 1 - n/16 as its second. Page 3
    // gives 0.1875 and 0.8125, which print as 0.188 and 0.812 because exact ties round to the even
    // digit.
    std::string golden = R"(#!Rendara
#[device gdi_print
set_dev_param("document_name", "Ann's \"Book\"");
set_dev_param("device_name", "Office");
set_dev_param("device_driver", "Laser 5");
set_dev_param("use_print_dialog", 0);
set_render_color_space("RGB");
set_dev_param("resolution_limit", 7.874);
set_dev_param("num_copies", 3);
#]device
#[document 0.000 0.000 210.000 297.000
#[page 1
/* Starting logical page 1 */
save_matrix();
gc_save();
concat_matrix([struct a=1.000,b=0.000,c=0.000,d=1.000,tx=0.000,ty=0.000]);
rect(0.000,0.000,210.000,297.000);
auto clipOb = draw(path());
#[subpage
gc_color(0.062,0.938,0.500);
rect(0.000,0.000,210.000,297.000);
page := draw(path());
#]subpage
page := subpage in clipOb;
gc_restore();
restore_matrix();
/* Ending logical page 1 */
#]page
#[page 2
/* Starting logical page 2 */
save_matrix();
gc_save();
concat_matrix([struct a=1.000,b=0.000,c=0.000,d=1.000,tx=0.000,ty=0.000]);
rect(0.000,0.000,210.000,297.000);
auto clipOb = draw(path());
#[subpage
gc_color(0.125,0.875,0.500);
rect(0.000,0.000,210.000,297.000);
page := draw(path());
#]subpage
page := subpage in clipOb;
gc_restore();
restore_matrix();
/* Ending logical page 2 */
#]page
#[page 3
/* Starting logical page 3 */
save_matrix();
gc_save();
concat_matrix([struct a=1.000,b=0.000,c=0.000,d=1.000,tx=0.000,ty=0.000]);
rect(0.000,0.000,210.000,297.000);
auto clipOb = draw(path());
#[subpage
gc_color(0.188,0.812,0.500);
rect(0.000,0.000,210.000,297.000);
page := draw(path());
#]subpage
page := subpage in clipOb;
gc_restore();
restore_matrix();
/* Ending logical page 3 */
#]page
#]document
)";
    // Job files end every line in CR LF.
    for (std::size_t at = golden.find('\n'); at != std::string::npos;
         at = golden.find('\n', at + 2)) {
        // The insert moves the feed to at + 1, so the search has to resume at at + 2; any earlier
        // start would find the same feed again and the loop would not end.
        golden.insert(at, 1, '\r');
    }
    EXPECT_EQ(ReadFile(file), golden);
    // A job given its file keeps it.
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(JobFixture, DeviceBlockWithDevModeAndPrintProcessor) {
    server.formats = {std::string(PrintProcessorInstaller::kScriptFormat)};
    const std::filesystem::path file = scratch.Path("devmode.qms");
    {
        PrintJob job(file.string(), 0);
        job.SetPrintProcessor(installer);
        // Set on purpose, so that its absence from the script shows the device mode suppressing it
        // and not merely a value nobody asked for.
        job.antialias = 1;
        job.SetDevMode(DevModeBuffer::ForPrinter("Office", {}));
        job.deviceClassName = "gdi_print";
        job.WriteDeviceBlock();
    }
    const std::string script = ReadFile(file);
    // The device mode stands in for the dialog flag, the antialias value and the device list.
    EXPECT_NE(script.find("load_local_file(\"devmode\""), std::string::npos);
    EXPECT_EQ(script.find("use_print_dialog"), std::string::npos);
    EXPECT_EQ(script.find("antialias"), std::string::npos);
    // The searched text spans the line break, so it also fixes num_copies as the line directly
    // after print_direct.
    EXPECT_NE(script.find("set_dev_param(\"print_direct\", 1);\r\nset_dev_param(\"num_copies\""),
              std::string::npos);
    // The queue name comes from the device mode, as deviceName is not set here. Writing the block
    // costs one question to the server.
    EXPECT_EQ(server.calls, std::vector<std::string>{"formats Office"});
}

TEST_F(JobFixture, SheetChoiceWritesEmptySheetsAsEmptyPages) {
    ASSERT_TRUE(settings.SetLayoutType(8)); // three up
    // Seven places at three to a sheet make three sheets, while the job has only four pages. The
    // second sheet therefore shows page 4 alone and the third shows nothing.
    setup.pageRange = IntRange(1, 7);
    struct Case {
        int32_t choice;
        // The pages seen on each printed sheet, left to right; an empty sheet has none.
        std::vector<std::vector<int32_t>> sheets;
    };
    // Choice 0 prints sheets 1, 2 and 3, choice 1 the odd ones, 1 and 3, and choice 2 the even
    // one, 2. An empty sheet still counts as a page of the PDF, so choice 1 must give two pages,
    // not one.
    const Case cases[] = {
        {0, {{1, 2, 3}, {4}, {}}},
        {1, {{1, 2, 3}, {}}},
        {2, {{4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        std::vector<test_support::PixelMap> rasters;
        {
            PrintJob job("", 0);
            job.sheetChoice = c.choice;
            WriteJob(job, 4);
            std::string error;
            const std::filesystem::path pdf =
                scratch.Path("choice" + std::to_string(c.choice) + ".pdf");
            // Rendering has to happen while the job is alive, because its temporary script is
            // removed with it.
            ASSERT_TRUE(job.RenderScriptFile(pdf.string(), ScriptOutputFormat::Pdf, error))
                << error;
            ASSERT_TRUE(RasterisePdf(pdf, 20, rasters));
        }
        // Must stop the test on a mismatch: the loop below indexes c.sheets by raster number and
        // would run past its end if there were more rasters than expected sheets.
        ASSERT_EQ(rasters.size(), c.sheets.size());
        const auto layout = ImpositionLayout::Create(settings, setup, 4);
        for (std::size_t i = 0; i < rasters.size(); ++i) {
            std::vector<int32_t> seen;
            // Samples the sheet every 10 mm starting 5 mm in, which makes 21 by 30 points. Points
            // where no page is found give 0 and are skipped, and a page hit at many points is kept
            // once.
            for (double x = 5; x < 210; x += 10) {
                for (double y = 5; y < 297; y += 10) {
                    const int32_t p = PageAtMm(rasters[i], x, y, 20);
                    if (p != 0 && std::find(seen.begin(), seen.end(), p) == seen.end()) {
                        seen.push_back(p);
                    }
                }
            }
            // After sorting, the comparison covers which pages appear on the sheet; their
            // positions do not enter into it.
            std::sort(seen.begin(), seen.end());
            EXPECT_EQ(seen, c.sheets[i]) << "sheet " << i;
        }
    }
}

TEST_F(JobFixture, TemporaryScriptLivesInThePrivateFolderAndGoesWithTheJob) {
    const std::filesystem::path& folder = runtime.Path();
    // With no script format on offer the job has to be sent as PDF, so the check for an empty
    // folder also covers whatever rendering puts there on the way.
    server.formats = {"application/pdf"};
    // Refused and accepted deliveries alike leave nothing behind.
    for (const bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        server.finish = accepted;
        std::string script;
        {
            PrintJob job("", 0);
            ASSERT_TRUE(job.IsTemporary());
            // Copied out because the file is looked for again after the job is gone.
            script = job.ScriptFileName();
            EXPECT_EQ(std::filesystem::path(script).parent_path(), folder);
            struct stat info;
            ASSERT_EQ(stat(script.c_str(), &info), 0);
            // The mask drops the file type bits from st_mode, leaving read and write for the owner
            // and nothing for group or others.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            WriteJob(job, 1);
            int32_t message = -1;
            std::string error;
            EXPECT_EQ(job.SubmitToPrintServer(server, "Book", message, error), accepted);
            // A server that refuses at the finish is reported with the same message as a failed
            // write, while success sets message to 0.
            EXPECT_EQ(message, accepted ? 0 : SpoolMessage::kWrite);
        }
        EXPECT_FALSE(std::filesystem::exists(script));
        // Looking at the whole folder also catches leftovers under names the test does not know.
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

TEST_F(JobFixture, PrivateFolderRefusesFoldersOthersMayEnter) {
    const std::filesystem::path open = scratch.Path("open");
    std::filesystem::create_directory(open);
    // Execute permission on a folder is what lets others pass through it. This single bit, without
    // read or write, is enough for the folder to be refused.
    std::filesystem::permissions(open, std::filesystem::perms::owner_all |
                                           std::filesystem::perms::others_exec);
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", open.string());
    const ScopedEnvironment cache("XDG_CACHE_HOME", scratch.Path("cache").string());
    // With the runtime folder refused, the choice falls to the cache folder. Nothing in the test
    // creates that folder, so this call has to make it; the permissions call below would throw if
    // it were missing.
    EXPECT_EQ(PrivateFolder(), (scratch.Path("cache") / "quillmark").string());
    // The cache folder of the program itself is no better once others may enter it.
    std::filesystem::permissions(scratch.Path("cache") / "quillmark",
                                 std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(PrivateFolder(), "");
    std::string path;
    // With both candidates refused, no file is made: the result is -1, not a file in some folder
    // open to others.
    EXPECT_EQ(MakePrivateTempFile("qmjob", ".qms", path), -1);
}

TEST_F(JobFixture, FailedScriptIsReportedAndNeverDelivered) {
    struct Case {
        const char* name;
        std::string file;
    };
    // The two paths fail at different moments. The first cannot be opened, as its folder does not
    // exist; /dev/full on Linux opens normally and then fails writes with a "no space" error.
    const Case cases[] = {
        {"no such folder", (scratch.Path("missing") / "job.qms").string()},
        {"full disk", "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintJob job(c.file, 0);
        // The job is written to its end although its file has failed: PrintPages still returns 1,
        // and the failure shows in the status alone.
        WriteJob(job, 1);
        EXPECT_EQ(job.GetStatus(), PrintJob::Status::ScriptFailed);
        int32_t message = -1;
        std::string error;
        EXPECT_FALSE(job.SubmitToPrintServer(server, "Book", message, error));
        // Message 0 does not mean success here. No spooling step was reached, so there is none to
        // report, and a caller has to look at the return value.
        EXPECT_EQ(message, 0);
        // The callback accepts every block, so the 0 cannot come from a refusal on the receiving
        // side.
        EXPECT_EQ(job.SendScriptPassThrough([](std::span<const uint8_t>) { return true; }), 0);
    }
    // Both jobs share this server, and neither sent it so much as a question about formats.
    EXPECT_TRUE(server.calls.empty());
}

// The texts of the blocks sent, each checked against its length prefix.
std::vector<std::string> PassedThrough(const std::string& script, bool* complete = nullptr) {
    std::vector<std::string> texts;
    std::istringstream in(script);
    const bool all = SendLinesPassThrough(in, [&](std::span<const uint8_t> block) {
        EXPECT_GE(block.size(), 2u);
        // The prefix holds the text length with the low byte first. A text of 1023 bytes has the
        // prefix 255, 3, since 255 + 3 * 256 = 1023.
        const std::size_t length = block[0] | (block[1] << 8);
        EXPECT_EQ(length, block.size() - 2);
        EXPECT_LE(length, kPassThroughText);
        texts.emplace_back(block.begin() + 2, block.end());
        return true;
    });
    if (complete != nullptr) {
        *complete = all;
    }
    return texts;
}

TEST(PassThroughTest, LinesBecomeBlocks) {
    const std::string longLine(3000, 'x');
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> blocks;
    };
    // A line of 1021 characters and its CR LF still share a block. With 1022, the first block
    // takes 1021 without a line end and the rest follows with the CR LF; 3000 characters split
    // into 1021, 1021 and 958. Just one CR before the feed counts as part of the line end, so
    // earlier ones are sent as text.
    const Case cases[] = {
        {"CR LF lines", "#!Rendara\r\nline;\r\n", {"#!Rendara\r\n", "line;\r\n"}},
        {"empty lines are not sent", "a\n\n\r\nb\n", {"a\r\n", "b\r\n"}},
        {"one character is three bytes", "x\n", {"x\r\n"}},
        {"last line without its feed", "a\nb", {"a\r\n", "b\r\n"}},
        {"a CR inside a line stays", "a\rb\r\r\n", {"a\rb\r\r\n"}},
        {"a line that just fits", std::string(1021, 'y') + "\n", {std::string(1021, 'y') + "\r\n"}},
        {"one more goes in two",
         std::string(1022, 'y') + "\r\n",
         {std::string(1021, 'y'), "y\r\n"}},
        {"a long line in pieces",
         longLine + "\nz\n",
         {longLine.substr(0, 1021), longLine.substr(1021, 1021), longLine.substr(2042) + "\r\n",
          "z\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool complete = false;
        EXPECT_EQ(PassedThrough(c.script, &complete), c.blocks);
        EXPECT_TRUE(complete);
    }
}

TEST(PassThroughTest, RefusedBlockStopsTheSending) {
    std::istringstream in("a\nb\nc\n");
    int sent = 0;
    // The callback takes the first block and refuses the second, so the count stops at 2 and the
    // third line is not offered.
    EXPECT_FALSE(SendLinesPassThrough(in, [&](std::span<const uint8_t>) { return ++sent < 2; }));
    EXPECT_EQ(sent, 2);
}

TEST_F(JobFixture, SendingStepsMapToTheirMessages) {
    const std::filesystem::path file = scratch.Path("job.qms");
    {
        std::ofstream out(file, std::ios::binary);
        // One full spool block and five bytes more, so sending takes two writes, the second a
        // short one. The change of letter would show blocks that were swapped or cut at the wrong
        // place.
        out << std::string(kSpoolBlock, 's') << std::string(5, 't');
    }
    const std::string script(PrintProcessorInstaller::kScriptFormat);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; all they may
        // change is the server and the path passed in.
        void (*breakIt)(FakeQueueServer&, std::string& file);
        int32_t message;
        std::vector<std::string> calls;
    };
    // The failures follow the order of the steps: queue lookup, format, opening the file, creating
    // the job, starting the document, writing, finishing. The file is opened before the job is
    // created, so a missing file leaves no job behind. Once a job exists, a failure cancels it,
    // and after a failed write the document is still finished before the cancel.
    const Case cases[] = {
        {"sent",
         [](FakeQueueServer&, std::string&) {},
         0,
         {"formats q", "create q 'Ann's' 2", "start 7 'Ann's' " + script, "finish"}},
        {"no queue",
         [](FakeQueueServer& s, std::string&) { s.lookup = QueueLookup::NoSuchQueue; },
         SpoolMessage::kNoQueue,
         {"formats q"}},
        {"queue unreadable",
         [](FakeQueueServer& s, std::string&) { s.lookup = QueueLookup::Unreadable; },
         SpoolMessage::kQueueUnreadable,
         {"formats q"}},
        {"no script filter",
         [](FakeQueueServer& s, std::string&) { s.formats = {"application/pdf"}; },
         SpoolMessage::kFormatRefused,
         {"formats q"}},
        {"missing file",
         [](FakeQueueServer&, std::string& f) { f += ".gone"; },
         SpoolMessage::kOpenFile,
         {"formats q"}},
        {"job refused",
         [](FakeQueueServer& s, std::string&) { s.create = false; },
         SpoolMessage::kCreateJob,
         {"formats q", "create q 'Ann's' 2"}},
        {"document refused",
         [](FakeQueueServer& s, std::string&) { s.start = false; },
         SpoolMessage::kStartDocument,
         {"formats q", "create q 'Ann's' 2", "start 7 'Ann's' " + script, "cancel 7"}},
        {"write fails",
         [](FakeQueueServer& s, std::string&) { s.write = false; },
         SpoolMessage::kWrite,
         {"formats q", "create q 'Ann's' 2", "start 7 'Ann's' " + script, "finish", "cancel 7"}},
        {"server refuses at the end",
         [](FakeQueueServer& s, std::string&) { s.finish = false; },
         SpoolMessage::kWrite,
         {"formats q", "create q 'Ann's' 2", "start 7 'Ann's' " + script, "finish", "cancel 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueueServer fake;
        fake.formats = {script, "application/pdf"};
        // A copy for each case, since breaking the file case appends to it and the later cases
        // need the real name.
        std::string path = file.string();
        c.breakIt(fake, path);
        EXPECT_EQ(SendToQueue(fake, {"q", path, script, "Ann's", "Ann's", 2, {}}), c.message);
        EXPECT_EQ(fake.calls, c.calls);
        if (c.message == 0) {
            // Read unchanged, in blocks of 10000 bytes.
            EXPECT_EQ(fake.blocks, (std::vector<std::size_t>{kSpoolBlock, 5}));
            EXPECT_EQ(fake.data, ReadFile(file));
        }
    }
}

TEST_F(JobFixture, RawSpoolingOnlyToQueuesThatTakeScript) {
    const std::string script(PrintProcessorInstaller::kScriptFormat);
    struct Case {
        const char* name;
        bool devMode;
        std::vector<std::string> formats;
        int32_t result;
        int32_t error;
    };
    // In the first case the queue would take script but the job has no device mode; in the second
    // it is the other way round. Both must be met before anything is spooled.
    const Case cases[] = {
        {"no device mode", false, {script}, 0, -1},
        {"no queue takes script", true, {"application/pdf"}, 0, -1},
        {"spooled", true, {script, "application/pdf"}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeQueueServer fake;
        fake.formats = c.formats;
        PrintProcessorInstaller processor(fake);
        PrintJob job("", 0);
        job.SetPrintProcessor(processor);
        if (c.devMode) {
            job.SetDevMode(DevModeBuffer::ForPrinter("Office", {}));
        }
        job.deviceClassName = "gdi_print";
        job.WriteDeviceBlock();
        // Starting from -1 shows whether SpoolRaw touches the error. It stays -1 in all three
        // cases, so a result of 0 here means the job was not eligible, with no error code set.
        int32_t error = -1;
        EXPECT_EQ(job.SpoolRaw("Book", &error), c.result);
        EXPECT_EQ(error, c.error);
        if (c.result == 1) {
            // Eleven characters are the nine of the script's first line plus CR LF, so the line
            // ends reach the queue unconverted.
            EXPECT_EQ(fake.data.substr(0, 11), "#!Rendara\r\n");
        }
    }
    // Once a queue took script the server is not asked again whether any does.
    FakeQueueServer fake;
    fake.formats = {script};
    PrintProcessorInstaller processor(fake);
    EXPECT_TRUE(processor.IsInstalled());
    EXPECT_TRUE(processor.PrinterUsesProcessor("Office"));
    // The count covers both calls above: the yes found by IsInstalled is kept and used again by
    // PrinterUsesProcessor.
    EXPECT_EQ(fake.anyQueueQuestions, 1);
}

// The queue's call that made the job.
std::string CreateCall(const FakeQueueServer& queue) {
    // Finds the first such call. When no job was made the result is an empty string, so the
    // comparison in the test fails with readable text and the end iterator is not dereferenced.
    const auto it =
        std::find_if(queue.calls.begin(), queue.calls.end(),
                     [](const std::string& call) { return call.starts_with("create "); });
    return it != queue.calls.end() ? *it : std::string();
}

TEST_F(JobFixture, TheColourModeReachesTheQueueAndGreyscaleRendersGrey) {
    const std::string script(PrintProcessorInstaller::kScriptFormat);
    struct Case {
        int32_t mode;
        std::string option; // the queue job's colour mode, after the copies
        bool grey;
    };
    // The printer's own setting adds no option to the queue job and still renders in colour. A
    // value one above kColour behaves like kColour.
    const Case cases[] = {
        {ColourModeValue::kGreyscale, " monochrome", true},
        {ColourModeValue::kPrinterSetting, "", false},
        {ColourModeValue::kColour, " color", false},
        {ColourModeValue::kColour + 1, " color", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::filesystem::path file = scratch.Path("mode.pdf");
        {
            // Rendered here into a file.
            PrintJob job("", 0);
            job.outputColourMode.SetValue(c.mode);
            WriteJob(job, 1);
            std::string error;
            ASSERT_TRUE(job.RenderScriptFile(file.string(), ScriptOutputFormat::Pdf, error))
                << error;
            // The page is filled with a colour whose parts differ, so a render without coloured
            // pixels must have been turned grey.
            EXPECT_EQ(ColouredPixels(file) == 0, c.grey);
        }
        {
            // Rendered here and sent to a queue as PDF.
            FakeQueueServer queue;
            queue.formats = {"application/pdf"};
            PrintJob job("", 0);
            // This path takes the queue's name from deviceName; the script path below takes it
            // from the device mode.
            job.deviceName = "Office";
            job.outputColourMode.SetValue(c.mode);
            WriteJob(job, 1);
            int32_t message = -1;
            std::string error;
            ASSERT_TRUE(job.SubmitToPrintServer(queue, "Book", message, error)) << error;
            EXPECT_EQ(CreateCall(queue), "create Office 'Book' 1" + c.option);
            // Puts the bytes the queue received into the file for ColouredPixels to read. The
            // stream is a temporary, so it is closed at the end of this statement, before the next
            // one opens the file.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << queue.data;
            EXPECT_EQ(ColouredPixels(file) == 0, c.grey);
        }
        {
            // The script itself to a queue whose filter renders it.
            FakeQueueServer queue;
            queue.formats = {script};
            PrintProcessorInstaller processor(queue);
            PrintJob job("", 0);
            job.SetPrintProcessor(processor);
            job.SetDevMode(DevModeBuffer::ForPrinter("Office", {}));
            job.outputColourMode.SetValue(c.mode);
            job.deviceClassName = "gdi_print";
            job.WriteDeviceBlock();
            int32_t error = 0;
            ASSERT_EQ(job.SpoolRaw("Book", &error), 1) << error;
            // No pixels are compared on this path, because the queue's filter does the rendering.
            // The option in the create call is what carries the colour mode to it.
            EXPECT_EQ(CreateCall(queue), "create Office 'Book' 1" + c.option);
        }
    }
}

TEST_F(JobFixture, RendersToEitherFileFormat) {
    const std::pair<ScriptOutputFormat, std::string> cases[] = {
        {ScriptOutputFormat::Pdf, "%PDF-"}, {ScriptOutputFormat::PostScript, "%!PS"}};
    for (const auto& [format, magic] : cases) {
        SCOPED_TRACE(magic);
        PrintJob job("", 0);
        WriteJob(job, 1);
        const std::filesystem::path out = scratch.Path("rendered");
        std::string error;
        ASSERT_TRUE(job.RenderScriptFile(out.string(), format, error)) << error;
        // Both formats are written to the same path, so the second run also shows that an existing
        // file is replaced. The comparison covers the leading signature of the format, not the
        // content.
        EXPECT_EQ(ReadFile(out).substr(0, magic.size()), magic);
    }
}

TEST_F(JobFixture, ProgressCanStopTheRender) {
    PrintJob job("", 0);
    setup.pageRange = IntRange(1, 2);
    WriteJob(job, 2);
    std::vector<int32_t> told;
    std::string error;
    EXPECT_FALSE(job.RenderScriptFile(scratch.Path("stopped.pdf").string(), ScriptOutputFormat::Pdf,
                                      error, [&](int32_t percent) {
                                          told.push_back(percent);
                                          return false;
                                      }));
    EXPECT_FALSE(error.empty());
    // The first report comes at 0 percent, and the false it gets back ends the render before
    // another report. A stop asked for by the callback still counts as a failure and fills in
    // error.
    EXPECT_EQ(told, std::vector<int32_t>{0});
}

} // namespace
