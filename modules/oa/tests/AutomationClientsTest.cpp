// The drivers of the image server and the word processor against fakes on a session bus of the
// test's own: the calls in their order with their argument types, and what the drivers make of
// a program that answers with an error or has gone.

#include "oa/AutomationServers.h"
#include "oa/ImageBrowserDriver.h"
#include "oa/WordBasicDriver.h"

#include "BusTesting/QtSessionBus.h"
#include "BusTesting/RecordingServer.h"

#include <QDBusConnectionInterface>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

class AutomationClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QM_START_SESSION_BUS(bus_, "the automation clients");
        client_ = std::make_unique<QDBusConnection>(bus_.Connect("client"));
        ASSERT_TRUE(client_->isConnected());
    }

    // A fake program on a connection of its own, answering.
    test_support::RecordingServer& StartServer(const char* service, const char* path,
                                               const char* interface) {
        const QString name = QString("server%1").arg(servers_.size());
        servers_.push_back(std::make_unique<test_support::RecordingServer>(
            bus_.Connect(name), service, path, interface));
        EXPECT_TRUE(servers_.back()->Start());
        return *servers_.back();
    }
    test_support::RecordingServer& StartImageServer() {
        return StartServer(image_server::kServiceName, image_server::kObjectPath,
                           image_server::kInterface);
    }
    test_support::RecordingServer& StartWordProcessor() {
        return StartServer(word_processor::kServiceName, word_processor::kObjectPath,
                           word_processor::kInterface);
    }

    test_support::QtSessionBus bus_;
    std::unique_ptr<QDBusConnection> client_;
    std::vector<std::unique_ptr<test_support::RecordingServer>> servers_;
};

TEST_F(AutomationClientsTest, BrowseImagesCallsTheImageServerInItsOrder) {
    struct Case {
        double version;
        int32_t handle;
        BrowseImagesResult result;
        Calls calls;
    };
    const Case cases[] = {
        {0.0,
         7,
         BrowseImagesResult::Shown,
         {"GetVersion()", "Invoke6(\"All Images\", false)", "Invoke7(7)", "Invoke2(7)",
          "Invoke5(\"All Images\")"}},
        // No handle: the handle's own call is left out, the rest still made.
        {0.0,
         0,
         BrowseImagesResult::Shown,
         {"GetVersion()", "Invoke6(\"All Images\", false)", "Invoke2(0)",
          "Invoke5(\"All Images\")"}},
        // Only the version driven goes on.
        {2.5, 7, BrowseImagesResult::OtherVersion, {"GetVersion()"}},
    };
    test_support::RecordingServer& server = StartImageServer();
    server.AnswerWith("Invoke2", 0);
    server.AnswerWith("Invoke5", 0);
    server.AnswerWith("Invoke7", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        server.ClearCalls();
        server.AnswerWith("GetVersion", c.version);
        server.AnswerWith("Invoke6", c.handle);
        ImageBrowserDriver driver(*client_);
        EXPECT_EQ(BrowseAllImages(driver), c.result);
        EXPECT_EQ(server.Calls(), c.calls);
        EXPECT_FALSE(driver.HasDispatch());
    }
}

TEST_F(AutomationClientsTest, BrowseImagesWithoutAServerOrWithAFailingCall) {
    ImageBrowserDriver driver(*client_);
    EXPECT_EQ(BrowseAllImages(driver), BrowseImagesResult::NoServer);

    test_support::RecordingServer& server = StartImageServer();
    server.AnswerWith("GetVersion", 0.0);
    server.FailWith("Invoke6", "no catalogue");
    try {
        (void)BrowseAllImages(driver);
        ADD_FAILURE() << "the failed call was not reported";
    } catch (const AutomationError& error) {
        EXPECT_NE(std::string(error.what()).find("no catalogue"), std::string::npos);
        EXPECT_TRUE(error.ServerAnswered());
    }
    EXPECT_EQ(server.Calls(), (Calls{"GetVersion()", "Invoke6(\"All Images\", false)"}));
    EXPECT_FALSE(driver.HasDispatch());
}

TEST_F(AutomationClientsTest, AWordProcessorThatAnswersPingWithAnErrorIsAlive) {
    test_support::RecordingServer& server = StartWordProcessor();
    server.FailWith("Ping", "busy");
    WordBasicDriver driver(*client_);
    EXPECT_FALSE(driver.IsAlive());
    ASSERT_TRUE(driver.Connect());
    EXPECT_TRUE(driver.IsAlive());
    EXPECT_TRUE(driver.HasDispatch());
}

TEST_F(AutomationClientsTest, AWordProcessorClosedBetweenEditsIsFoundGoneAndStartedAnew) {
    test_support::RecordingServer& first = StartWordProcessor();
    first.AnswerWith("Ping", 1);
    WordBasicDriver driver(*client_);
    ASSERT_TRUE(driver.Connect());
    const QString firstName = driver.ServerName();
    EXPECT_TRUE(driver.Connect()); // alive: kept
    EXPECT_EQ(driver.ServerName(), firstName);

    first.Stop();
    // The bus has seen the program go once its name is free.
    for (int i = 0; i < 500 && client_->interface()->isServiceRegistered(firstName); ++i) {
        QThread::msleep(2);
    }
    EXPECT_FALSE(driver.IsAlive());
    EXPECT_FALSE(driver.HasDispatch());
    EXPECT_FALSE(driver.Disconnect());

    test_support::RecordingServer& second = StartWordProcessor();
    second.AnswerWith("Ping", 1);
    ASSERT_TRUE(driver.Connect());
    EXPECT_NE(driver.ServerName(), firstName);
    driver.Invoke80("/tmp/x.rtf");
    EXPECT_EQ(second.Calls(), (Calls{"Invoke80(\"/tmp/x.rtf\")"}));
    EXPECT_TRUE(driver.Disconnect());
    EXPECT_FALSE(driver.IsAlive());
}

TEST_F(AutomationClientsTest, FindWindowByNameTakesTheFirstWindowOfThePathInAnyCase) {
    test_support::RecordingServer& server = StartWordProcessor();
    const QString paths[] = {"/work/other.rtf", "/WORK/Exchange.RTF", "/work/exchange.rtf"};
    server.AnswerWith("CountWindows", QVariant::fromValue<short>(3));
    server.SetAnswer("GetStringResult", [&paths](const QDBusMessage& call) {
        const int window = call.arguments().value(0).value<QDBusVariant>().variant().toInt();
        return call.createReply(paths[window - 1]);
    });
    server.SetAnswer("GetWindowName", [](const QDBusMessage& call) {
        const int window = call.arguments().value(0).value<QDBusVariant>().variant().toInt();
        return call.createReply(QString("Document%1").arg(window));
    });
    WordBasicDriver driver(*client_);
    ASSERT_TRUE(driver.CreateDispatch());
    EXPECT_EQ(driver.FindWindowByName("/work/exchange.rtf").toStdString(), "Document2");
    EXPECT_EQ(server.Calls(), (Calls{"CountWindows()", "GetStringResult(1)", "GetStringResult(2)",
                                     "GetWindowName(2)"}));
    server.ClearCalls();
    EXPECT_EQ(driver.FindWindowByName("/work/none.rtf").toStdString(), "");
    EXPECT_EQ(server.Calls().size(), 4u);
}

TEST_F(AutomationClientsTest, TheWordProcessorsArgumentsTravelAsTheirTypes) {
    test_support::RecordingServer& server = StartWordProcessor();
    std::vector<std::string> signatures;
    std::mutex mutex;
    for (const char* method : {"Invoke84", "Invoke32866", "Invoke32928", "Invoke33057"}) {
        server.SetAnswer(method, [&](const QDBusMessage& call) {
            std::string signature = call.signature().toStdString() + ":";
            for (const QVariant& argument : call.arguments()) {
                const QVariant inner = argument.metaType() == QMetaType::fromType<QDBusVariant>()
                                           ? argument.value<QDBusVariant>().variant()
                                           : argument;
                signature += std::string(" ") + inner.metaType().name();
            }
            const std::lock_guard lock(mutex);
            signatures.push_back(signature);
            return call.createReply();
        });
    }
    WordBasicDriver driver(*client_);
    ASSERT_TRUE(driver.CreateDispatch());
    driver.Invoke84("/work/exchange.rtf", WordBasicDriver::kRtfFormat);
    driver.Invoke32866("Document1");
    driver.Invoke32928(1);
    driver.Invoke33057(WordBasicDriver::kApplicationTitle);
    EXPECT_EQ(signatures, (std::vector<std::string>{"vv: QString short", "s: QString", "v: short",
                                                    "v: QString"}));
    EXPECT_EQ(server.Calls(),
              (Calls{"Invoke84(\"/work/exchange.rtf\", 6)", "Invoke32866(\"Document1\")",
                     "Invoke32928(1)", "Invoke33057(\"Microsoft Word\")"}));
}

} // namespace
