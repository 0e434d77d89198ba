// The connection to the print server on a private session bus, against a fake server: the
// calls it makes, the descriptor it sends, the events it takes and from whom, the status texts
// the reporter shows, and what closing and a server of another version do.

#include "PrintTestBus.h"

#include "Utility/UT_Settings.h"
#include "UtilityTesting/FakeApplication.h"
#include "pr/PrintJob.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/printing/PrintServerConnection.h"
#include "ui/printing/PrintServerProtocol.h"
#include "ui/printing/UI_PrintCommand.h"
#include "ui/printing/UI_PrintJobReporter.h"
#include "ui/printing/UI_PrintView.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using print_test::PumpUntil;

// A print server that answers as told and writes down what it was sent.
class FakePrintServer : public QDBusVirtualObject {
public:
    explicit FakePrintServer(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString method = message.member();
        calls.push_back(method.toStdString());
        QVariant answer;
        if (method == "Version") {
            answer = version.load();
        } else if (method == "SubmitJob") {
            client = message.service();
            const auto fd = message.arguments().at(1).value<QDBusUnixFileDescriptor>();
            std::string text;
            if (fd.isValid()) {
                char buffer[4096];
                ::lseek(fd.fileDescriptor(), 0, SEEK_SET);
                ssize_t n = 0;
                while ((n = ::read(fd.fileDescriptor(), buffer, sizeof buffer)) > 0) {
                    text.append(buffer, static_cast<std::size_t>(n));
                }
            }
            scripts.push_back(text);
            printers.push_back(message.arguments().at(2).toString().toStdString());
            ++jobs;
            answer = accept ? static_cast<int32_t>(scripts.size()) : 0;
        } else if (method == "JobCount") {
            answer = QVariant::fromValue<short>(static_cast<short>(jobs.load()));
        } else if (method == "CancelJobs" || method == "ReleaseJobs") {
            answer = jobs.exchange(0);
        }
        bus_.send(message.createReply(answer));
        return true;
    }

    // A signal of the server to its client, as the server sends it.
    void Send(const char* name, const QList<QVariant>& arguments) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            client, print_server::kPrintServerPath, print_server::kPrintServerInterface, name);
        signal.setArguments(arguments);
        bus_.send(signal);
    }

    // Set by the test while the server waits for calls.
    std::atomic<double> version = 1.0;
    bool accept = true;
    std::atomic<int32_t> jobs = 0;
    QString client;
    std::vector<std::string> calls;
    std::vector<std::string> scripts;
    std::vector<std::string> printers;

private:
    QDBusConnection bus_;
};

class PrintServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        QM_START_PRIVATE_BUS(bus_, "the print-server connection");
        app.LoadBuiltInStrings();
        UI_PrintJobReporter::ResetForTests();
        UI_ResetPrintServerMessagesForTests();
        serverBus_ = std::make_unique<QDBusConnection>(bus_.Connect("fake-server"));
        ASSERT_TRUE(serverBus_->isConnected());
        server = std::make_unique<FakePrintServer>(*serverBus_);
        // The server answers from a thread of its own, as a server in another process would,
        // while the client waits for its replies.
        server->moveToThread(&serverThread_);
        serverThread_.start();
        ASSERT_TRUE(
            serverBus_->registerVirtualObject(print_server::kPrintServerPath, server.get()));
        ASSERT_TRUE(serverBus_->registerService(print_server::kServiceName));
        auto sink = std::make_unique<UI_PrintJobReporter>();
        reporter = sink.get();
        connection =
            std::make_unique<PrintServerConnection>(std::move(sink), 5, bus_.Connect("client"));
        reporter->SetConnection(connection.get());
    }

    void TearDown() override {
        connection.reset();
        if (serverBus_ != nullptr) {
            serverBus_->unregisterObject(print_server::kPrintServerPath);
        }
        serverThread_.quit();
        serverThread_.wait();
        server.reset();
    }

    std::string LastPane() const { return app.panes.empty() ? "" : app.panes.back().text; }

    // A finished job with a little script, for the queue "book".
    std::unique_ptr<PrintJob> SmallJob() {
        auto job = std::make_unique<PrintJob>("", 0);
        job->deviceName = "book";
        job->WriteComment("a small job");
        return job;
    }

    print_test::PrivateBus bus_;
    std::unique_ptr<QDBusConnection> serverBus_;
    QThread serverThread_;
    FakeApplication app;
    std::unique_ptr<FakePrintServer> server;
    UI_PrintJobReporter* reporter = nullptr;
    std::unique_ptr<PrintServerConnection> connection;
    print_test::RuntimeFolder runtime_;
};

TEST_F(PrintServerTest, WithoutAConnectionNothingIsAsked) {
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_EQ(connection->GetServerVersion(), -1.0);
    EXPECT_EQ(connection->GetJobCount(), 0);
    EXPECT_FALSE(connection->HasPendingJobs());
    EXPECT_EQ(connection->CancelJob(), 0);
    EXPECT_FALSE(connection->ReleaseJobs());
    auto job = SmallJob();
    EXPECT_EQ(connection->SubmitJob("Book", *job), 0);
    EXPECT_TRUE(server->calls.empty());
}

TEST_F(PrintServerTest, SubmitsTheScriptAsAnOpenFileAndFollowsItsProgress) {
    bool versionIs1 = false;
    ASSERT_TRUE(connection->Connect(versionIs1));
    EXPECT_TRUE(versionIs1);
    auto job = SmallJob();
    const std::string path = job->ScriptFileName();
    UI_PrintJobReporter::SetJobPageCount(6);
    EXPECT_EQ(connection->SubmitJob("Ann's Book", *job), 1);
    ASSERT_EQ(server->scripts.size(), 1U);
    // The server read the script through the descriptor, and was never told where it lies.
    EXPECT_NE(server->scripts[0].find("a small job"), std::string::npos);
    EXPECT_EQ(server->scripts[0].find(path), std::string::npos);
    EXPECT_EQ(server->printers[0], "book");
    // The job still removes its own temporary file.
    job.reset();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);

    // Progress 50, 100, 100, 30, 100: only a rise to 100 ends a page.
    for (short percent : {50, 100, 100, 30, 100}) {
        server->Send(print_server::kProgressSignal, {"Ann's Book", QVariant::fromValue(percent)});
    }
    ASSERT_TRUE(PumpUntil([&] { return reporter->PageBeingPrinted() == 3; }));
    EXPECT_TRUE(UI_PrintJobReporter::IsPrinting());
    // The status shows the page the report was about; the next one follows it.
    EXPECT_EQ(LastPane(), "Printing Ann's Book: page 2 of 6 (100%)");

    server->jobs = 0;
    server->Send(print_server::kCompleteSignal,
                 {"Ann's Book", QVariant::fromValue<short>(0), QString()});
    ASSERT_TRUE(PumpUntil([&] { return !connection->IsConnected(); }));
    EXPECT_EQ(LastPane(), "Ann's Book printed.");
    EXPECT_FALSE(UI_PrintJobReporter::IsPrinting());
    EXPECT_EQ(UI_PrintJobReporter::JobPageCount(), 0);
    EXPECT_EQ(reporter->PageBeingPrinted(), 1);
}

TEST_F(PrintServerTest, CompletionKeepsTheConnectionWhileAnotherJobWaits) {
    bool versionIs1 = false;
    ASSERT_TRUE(connection->Connect(versionIs1));
    auto first = SmallJob();
    auto second = SmallJob();
    ASSERT_NE(connection->SubmitJob("One", *first), 0);
    ASSERT_NE(connection->SubmitJob("Two", *second), 0);
    server->jobs = 1; // "One" has gone; "Two" is still held
    server->Send(print_server::kCompleteSignal, {"One", QVariant::fromValue<short>(0), QString()});
    ASSERT_TRUE(PumpUntil([&] { return LastPane() == "One printed."; }));
    EXPECT_TRUE(connection->IsConnected());
    server->jobs = 0;
    server->Send(print_server::kCompleteSignal, {"Two", QVariant::fromValue<short>(0), QString()});
    ASSERT_TRUE(PumpUntil([&] { return !connection->IsConnected(); }));
}

TEST_F(PrintServerTest, AJobThatFailedIsNotReportedAsPrinted) {
    bool versionIs1 = false;
    ASSERT_TRUE(connection->Connect(versionIs1));
    auto job = SmallJob();
    ASSERT_NE(connection->SubmitJob("Book", *job), 0);
    server->Send(print_server::kCompleteSignal,
                 {"Book", QVariant::fromValue<short>(15074), QString()});
    ASSERT_TRUE(PumpUntil([&] { return !app.panes.empty(); }));
    EXPECT_EQ(LastPane(), "Book: The job could not be sent to the print server.");
}

TEST_F(PrintServerTest, EventsFromAnyoneButTheServerAreIgnored) {
    bool versionIs1 = false;
    ASSERT_TRUE(connection->Connect(versionIs1));
    auto job = SmallJob();
    ASSERT_NE(connection->SubmitJob("Book", *job), 0);
    // Another program on the bus sends the server's signal to the client, by name.
    QDBusConnection intruder = bus_.Connect("intruder");
    QDBusMessage fake = QDBusMessage::createTargetedSignal(
        server->client, print_server::kPrintServerPath, print_server::kPrintServerInterface,
        print_server::kCompleteSignal);
    fake << QString("Book") << QVariant::fromValue<short>(0) << QString();
    ASSERT_TRUE(intruder.send(fake));
    // Then the server's own progress: it arrives after the intruder's on the same bus.
    server->Send(print_server::kProgressSignal, {"Book", QVariant::fromValue<short>(10)});
    ASSERT_TRUE(PumpUntil([&] { return UI_PrintJobReporter::IsPrinting(); }));
    EXPECT_TRUE(connection->IsConnected());
    for (const FakeApplication::PaneText& pane : app.panes) {
        EXPECT_NE(pane.text, "Book printed.");
    }
}

TEST_F(PrintServerTest, ClosingWithJobsPendingAsks) {
    EXPECT_TRUE(UI_PrintServerAllowsClose(connection.get())); // not connected: nothing asked
    EXPECT_TRUE(app.boxes.empty());
    bool versionIs1 = false;
    ASSERT_TRUE(connection->Connect(versionIs1));
    server->jobs = 2;
    app.answers = {UT_MessageAnswer::No, UT_MessageAnswer::Yes};
    EXPECT_FALSE(UI_PrintServerAllowsClose(connection.get()));
    ASSERT_EQ(app.boxes.size(), 1U);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::YesNo);
    EXPECT_EQ(server->jobs, 2); // "No" released nothing
    EXPECT_EQ(LastPane(), "Ready");
    EXPECT_TRUE(UI_PrintServerAllowsClose(connection.get()));
    EXPECT_EQ(server->calls.back(), "ReleaseJobs");
}

// The main window asks before it closes while the server holds this program's jobs: No keeps it
// open and the jobs where they are, Yes lets them go on without it.
TEST_F(PrintServerTest, TheMainWindowStaysOpenForJobsOnlyWhenTold) {
    UT_Settings settings;
    UI_MainFrame::Options options;
    options.screenRows = 1024;
    options.settings = &settings;
    UI_MainFrame frame(options);
    frame.PrintView().SetPrintServer(connection.get());
    frame.show();
    EXPECT_TRUE(frame.PrintView().PrintServerAvailable());
    server->jobs = 2;
    app.answers = {UT_MessageAnswer::No};
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(server->jobs, 2);
    frame.PrintView().CancelServerJobs();
    EXPECT_EQ(server->calls.back(), "CancelJobs");
    server->jobs = 1;
    app.answers = {UT_MessageAnswer::Yes};
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(server->calls.back(), "ReleaseJobs");
    ASSERT_EQ(app.boxes.size(), 2U);
}

TEST_F(PrintServerTest, CancelAsksTheServer) {
    bool versionIs1 = false;
    ASSERT_TRUE(connection->Connect(versionIs1));
    server->jobs = 3;
    EXPECT_EQ(UI_CancelServerJobs(connection.get()), 3);
    EXPECT_EQ(server->calls.back(), "CancelJobs");
}

TEST_F(PrintServerTest, AServerOfAnotherVersionIsNotUsed) {
    server->version = 2.0;
    EXPECT_FALSE(UI_PrintServerAvailable(connection.get()));
    EXPECT_FALSE(connection->IsConnected());
    EXPECT_FALSE(UI_PrintServerAvailable(connection.get()));
    ASSERT_EQ(app.boxes.size(), 1U); // said once a run
    EXPECT_EQ(app.boxes[0].text, "The print server is of a version this program cannot work with.");
    server->version = 1.0;
    EXPECT_TRUE(UI_PrintServerAvailable(connection.get()));
    EXPECT_TRUE(UI_PrintServerAvailable(connection.get()));
}

TEST_F(PrintServerTest, NoServerIsSaidOnce) {
    serverBus_->unregisterService(print_server::kServiceName);
    EXPECT_FALSE(UI_PrintServerAvailable(connection.get()));
    EXPECT_FALSE(UI_PrintServerAvailable(connection.get()));
    ASSERT_EQ(app.boxes.size(), 1U);
    EXPECT_EQ(app.boxes[0].text, "The print server could not be reached.");
}

} // namespace
