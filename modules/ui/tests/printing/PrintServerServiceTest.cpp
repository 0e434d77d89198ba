// The print server's object on a private bus, with a queue server of the test's own: it knows
// its clients by their bus names, tells only the client that sent a job of its progress and
// end, reads scripts only from files, and says when a job did not print.

#include "PrintTestBus.h"

#include "BasicTesting/PixelMap.h"
#include "PrintServerService.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/PrintJob.h"
#include "pr/PrintQueueServer.h"
#include "rd/OutputDevice.h"
#include "ui/printing/PrintServerConnection.h"
#include "ui/printing/PrintServerProtocol.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include <fcntl.h>

namespace {

namespace fs = std::filesystem;
using print_test::PumpUntil;

// What one client heard from the server, through the program's own connection.
class RecordingSink : public PrintServerEventSink {
public:
    // The connection owns the sink, while the test owns the list. The list therefore has to be
    // declared before the connection, so that it outlives the sink that writes into it.
    explicit RecordingSink(std::vector<std::string>& heard) : heard_(heard) {}
    // An entry reads "Book 50%".
    int OnPrintJobProgress(const std::string& job, int16_t percent) override {
        heard_.push_back(job + " " + std::to_string(percent) + "%");
        return 0;
    }
    int OnPrintJobComplete(const std::string& job, int16_t status,
                           const std::string& error) override {
        // A job's end reads "Book ended 0", or with a reason "Junk ended 15002 line ...". The
        // tests wait for the word "ended", so the progress text must not contain it.
        heard_.push_back(job + " ended " + std::to_string(status) + (error.empty() ? "" : " ") +
                         error);
        return 0;
    }

private:
    std::vector<std::string>& heard_;
};

// Runs the service on a thread of its own, because the clients make blocking calls from the test's
// thread and a service living there could not answer them.
class PrintServerServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        QM_START_PRIVATE_BUS(bus_, "the print server");
        serverBus_ = std::make_unique<QDBusConnection>(bus_.Connect("server"));
        // The queues the service makes write into queues_, which the fixture keeps, so a test can
        // read what arrived or tell them to refuse. As that happens on another thread, queues_ is
        // used under its mutex.
        service_ = std::make_unique<PrintServerService>(
            *serverBus_, [this] { return std::make_unique<print_test::RecordingQueues>(queues_); });
        // Moved before it is registered, so no call can reach the service while it still belongs
        // to the test's thread. The name is registered last: a client that finds it also finds the
        // object behind it.
        service_->moveToThread(&thread_);
        thread_.start();
        ASSERT_TRUE(
            serverBus_->registerVirtualObject(print_server::kPrintServerPath, service_.get()));
        ASSERT_TRUE(serverBus_->registerService(print_server::kServiceName));
        // Two connections have two bus names, so to the server they are two clients even though
        // both live in this process.
        for (const char* name : {"ann", "bob"}) {
            clients_.push_back(bus_.Connect(name));
        }
    }
    void TearDown() override {
        // Null when SetUp ended before it made the connection.
        if (serverBus_ != nullptr) {
            serverBus_->unregisterObject(print_server::kPrintServerPath);
        }
        // The object is already off the bus, so no new calls come in. The thread has to be
        // finished before the service is destroyed, or it could still be running the service's
        // code.
        thread_.quit();
        thread_.wait();
        service_.reset();
    }

    // Waits up to 5000 ms without running an event loop, so signals for the test's thread are
    // handled later, when the test pumps events. A failure comes back as a message of type
    // ErrorMessage.
    QDBusMessage Call(QDBusConnection& client, const char* method,
                      const QList<QVariant>& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            print_server::kServiceName, print_server::kPrintServerPath,
            print_server::kPrintServerInterface, method);
        call.setArguments(arguments);
        return client.call(call, QDBus::Block, 5000);
    }
    // Gives the job's number, or 0 when the server refuses; an error reply also ends as 0, since
    // its text does not convert to a number. QDBusUnixFileDescriptor duplicates the descriptor, so
    // the caller still has to close its own.
    int32_t Submit(QDBusConnection& client, const QString& name, int fd, int32_t copies = 1,
                   const QString& colourMode = {}) {
        const QDBusMessage reply =
            Call(client, "SubmitJob",
                 {name, QVariant::fromValue(QDBusUnixFileDescriptor(fd)), QString("book"), copies,
                  QVariant::fromValue<short>(5), colourMode});
        return reply.arguments().value(0).toInt();
    }
    // A finished job of one sheet; its script opened for reading.
    int FinishedScript() {
        PrintJob job("", 0);
        job.deviceClassName = "gdi_print";
        job.deviceName = "book";
        job.SetDevMode(DevModeBuffer::ForPrinter("book", {}));
        job.WriteDeviceBlock();
        job.BeginDocument(210000, 297000);
        job.BeginSheet("1");
        job.EndSheet();
        job.EndDocument();
        // The descriptor stays usable after the local job is gone. The caller closes it, after
        // checking that it is not negative.
        return job.OpenFinishedScript();
    }
    // Members are destroyed in reverse order, so the bus outlasts the connections made on it and
    // queues_ outlasts the service.
    print_test::PrivateBus bus_;
    print_test::RuntimeFolder runtime_;
    print_test::RecordingQueues::Shared queues_;
    std::unique_ptr<QDBusConnection> serverBus_;
    std::unique_ptr<PrintServerService> service_;
    QThread thread_;
    std::vector<QDBusConnection> clients_;
};

TEST_F(PrintServerServiceTest, AnswersItsVersion) {
    const QDBusMessage reply = Call(clients_[0], "Version");
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reply.arguments().value(0).toDouble(), 1.0);
}

TEST_F(PrintServerServiceTest, RefusesWhatIsNoJob) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // A pipe could keep the server reading forever.
    EXPECT_EQ(Submit(clients_[0], "Pipe", pipeEnds[0]), 0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    // The same good script serves the next three calls, each with one bad argument: 0 copies,
    // 100000 copies and a colour mode nobody knows. The refusal is therefore due to that argument
    // and not to the script.
    const int script = FinishedScript();
    ASSERT_GE(script, 0);
    EXPECT_EQ(Submit(clients_[0], "No copies", script, 0), 0);
    EXPECT_EQ(Submit(clients_[0], "Too many", script, 100000), 0);
    EXPECT_EQ(Submit(clients_[0], "Unknown colour", script, 1, "sepia"), 0);
    ::close(script);
    EXPECT_EQ(Call(clients_[0], "JobCount").arguments().value(0).toInt(), 0);
}

TEST_F(PrintServerServiceTest, OnlyTheClientThatSentAJobHearsOfIt) {
    std::vector<std::string> annHeard;
    std::vector<std::string> bobHeard;
    // The job below is sent with a plain call, not through this object. Its events still arrive
    // here because both use clients_[0] and so have the same bus name.
    PrintServerConnection ann(std::make_unique<RecordingSink>(annHeard), 5, clients_[0]);
    PrintServerConnection bob(std::make_unique<RecordingSink>(bobHeard), 5, clients_[1]);
    bool versionIs1 = false;
    ASSERT_TRUE(ann.Connect(versionIs1));
    ASSERT_TRUE(bob.Connect(versionIs1));
    const int script = FinishedScript();
    ASSERT_GE(script, 0);
    ASSERT_NE(Submit(clients_[0], "Ann's Book", script, 2), 0);
    ::close(script);
    ASSERT_TRUE(PumpUntil(
        [&] { return !annHeard.empty() && annHeard.back().find("ended") != std::string::npos; }));
    // The check has to stop the test here, since size() - 2 would wrap round with fewer than two
    // entries.
    ASSERT_GE(annHeard.size(), 3U) << annHeard.back();
    EXPECT_EQ(annHeard.front(), "Ann's Book 0%");
    EXPECT_EQ(annHeard[annHeard.size() - 2], "Ann's Book 100%");
    EXPECT_EQ(annHeard.back(), "Ann's Book ended 0");
    EXPECT_TRUE(bobHeard.empty());
    EXPECT_EQ(ann.GetJobCount(), 0);
    // The queues are filled on the service's thread, hence the lock before reading them.
    const std::lock_guard lock(queues_.mutex);
    EXPECT_EQ(queues_.documents, std::vector<std::string>{"Ann's Book"});
    EXPECT_TRUE(queues_.data.starts_with("%PDF"));
}

// A greyscale job, sent through the client's connection: the server renders a coloured page
// grey and asks the queue for monochrome; a job left to the queue's own colour asks for none.
TEST_F(PrintServerServiceTest, AGreyscaleJobArrivesGreyAndAsksForMonochrome) {
    std::vector<std::string> heard;
    PrintServerConnection ann(std::make_unique<RecordingSink>(heard), 5, clients_[0]);
    bool versionIs1 = false;
    ASSERT_TRUE(ann.Connect(versionIs1));
    const std::pair<int32_t, std::string> cases[] = {{ColourModeValue::kGreyscale, "monochrome"},
                                                     {ColourModeValue::kPrinterSetting, ""}};
    for (const auto& [mode, option] : cases) {
        SCOPED_TRACE(mode);
        {
            // Empties what the previous round left, so that the check below can expect exactly one
            // option. The lock ends with this block; held any longer, it would keep the server
            // from delivering the job the test is waiting for.
            const std::lock_guard lock(queues_.mutex);
            queues_.data.clear();
            queues_.colourModes.clear();
        }
        PrintJob job("", 0);
        job.deviceClassName = "gdi_print";
        job.deviceName = "book";
        job.outputColourMode.SetValue(mode);
        job.SetDevMode(DevModeBuffer::ForPrinter("book", {}));
        job.WriteDeviceBlock();
        job.BeginDocument(210000, 297000);
        job.BeginSheet("1");
        // Three clearly different parts, so a page rendered in colour has pixels whose red, green
        // and blue differ.
        job.Device().SetColour(0.9, 0.2, 0.1);
        job.Device().RectPath(10000, 10000, 100000, 100000);
        job.Device().OpDrawPathOnPage();
        job.EndSheet();
        job.EndDocument();
        // The list keeps growing over both rounds. Without this count the second round would take
        // the first one's "ended" for its own. It is read before the job is sent, so no event can
        // slip in between.
        const std::size_t before = heard.size();
        ASSERT_NE(ann.SubmitJob("Book", job), 0);
        ASSERT_TRUE(PumpUntil([&] {
            return heard.size() > before && heard.back().find("ended") != std::string::npos;
        }));
        EXPECT_EQ(heard.back(), "Book ended 0");
        const std::lock_guard lock(queues_.mutex);
        EXPECT_EQ(queues_.colourModes, std::vector<std::string>{option});
        // The rasteriser takes a file, so the data goes to disk first. The second round writes
        // over the first one's file.
        const fs::path pdf = runtime_.Folder().Path("arrived.pdf");
        std::ofstream(pdf, std::ios::binary | std::ios::trunc) << queues_.data;
        const std::vector<test_support::PixelMap> pages = test_support::RasterisePdf(pdf, "-r 20");
        ASSERT_EQ(pages.size(), 1u);
        std::size_t coloured = 0;
        // Counts the pixels whose three parts are not all equal; white, black and any grey count
        // as 0. The bound keeps the last read of i + 2 inside the data.
        for (std::size_t i = 0; i + 2 < pages[0].rgb.size(); i += 3) {
            coloured += pages[0].rgb[i] != pages[0].rgb[i + 1] ||
                        pages[0].rgb[i + 1] != pages[0].rgb[i + 2];
        }
        // Checks both ways: the greyscale page may have no coloured pixel, and the other page must
        // have at least one, so a blank page would fail there.
        EXPECT_EQ(coloured == 0, mode == ColourModeValue::kGreyscale);
    }
}

TEST_F(PrintServerServiceTest, AJobThatDidNotPrintSaysWhy) {
    std::vector<std::string> heard;
    PrintServerConnection ann(std::make_unique<RecordingSink>(heard), 5, clients_[0]);
    bool versionIs1 = false;
    ASSERT_TRUE(ann.Connect(versionIs1));
    {
        const std::lock_guard lock(queues_.mutex);
        queues_.refuse = true;
    }
    const int script = FinishedScript();
    ASSERT_NE(Submit(clients_[0], "Refused", script), 0);
    ::close(script);
    // The refused job makes three entries, its end being the last. The status has no text with it,
    // so the entry stops after the number.
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard.back(), "Refused ended 15074");

    // A script the engine cannot render ends with the engine's reason.
    const fs::path junk = runtime_.Folder().Path("junk.qms");
    std::ofstream(junk) << "this is no script\r\n";
    const int file = ::open(junk.c_str(), O_RDONLY | O_CLOEXEC);
    // The submission itself succeeds, because the script is not rendered before the reply; the
    // failure comes later as an event. It adds a single entry, the end, with no progress before
    // it.
    ASSERT_NE(Submit(clients_[0], "Junk", file), 0);
    ::close(file);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 4; }));
    EXPECT_TRUE(heard.back().starts_with("Junk ended 15002 line ")) << heard.back();
}

TEST_F(PrintServerServiceTest, CallsOfAnotherInterfaceAreNotAnswered) {
    // Service, path and method are the ones that answer in the version test; the interface alone
    // differs, so the error has to come from that.
    QDBusMessage call = QDBusMessage::createMethodCall(
        print_server::kServiceName, print_server::kPrintServerPath, "org.example.Other", "Version");
    const QDBusMessage reply = clients_[0].call(call, QDBus::Block, 5000);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
}

} // namespace
