// The automation object on a session bus of the test's own: its six methods with their
// results, the refusal of callers of another user, and failures that end as the caller's error.

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_Automation.h"
#include "ui/frame/UI_AutomationAppHost.h"
#include "ui/frame/UI_AutomationBrowseImages.h"
#include "ui/frame/UI_WinApp.h"

#include "ShellTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "BusTesting/QtSessionBus.h"
#include "BusTesting/RecordingServer.h"
#include "UtilityTesting/FakeApplication.h"
#include "oa/AutomationServers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>

#include <unistd.h>

namespace {

using test_support::CallWhilePumping;

// Notes each path in a log it does not own and accepts only names ending in ".txt", so tests can
// have an icon accepted or refused by choosing the path.
class RecordingWorkspace : public UI_WorkspaceFileTarget {
public:
    bool AddFileIcon(const std::string& path) override {
        calls.push_back("icon " + path);
        return path.ends_with(".txt");
    }
    // The log is a reference so that calls to the workspace and to the host can share one list and
    // keep their order. It has to outlive this object.
    std::vector<std::string>& calls;
    explicit RecordingWorkspace(std::vector<std::string>& log) : calls(log) {}
};

// The program as the automation object sees it, recording what it was asked.
class RecordingAutomationHost : public UI_AutomationHost {
public:
    void SelectDesignTabAndNew(const std::string& tab) override {
        calls.push_back("tab " + tab + ", new");
    }
    bool OpenDesign(const std::string& path) override {
        // The call is noted before the failure is thrown, so a test can still see that the program
        // was reached.
        calls.push_back("design " + path);
        if (!failure.empty()) {
            throw std::runtime_error(failure);
        }
        return path == "/books/brochure.qmk";
    }
    void FileNew() override { calls.push_back("new"); }
    UI_WorkspaceFileTarget* Workspace() override { return hasMainWindow ? &workspace : nullptr; }
    // Each true answer uses up one of rendersFor and is noted, while a false one leaves no trace.
    // With rendersFor at 2 the first two questions find a render running and the third does not.
    bool IsRendering() override {
        if (rendersFor == 0) {
            return false;
        }
        --rendersFor;
        calls.push_back("rendering");
        return true;
    }

    std::vector<std::string> calls;
    // How many more times the render is found running.
    int rendersFor = 0;
    bool hasMainWindow = true;
    std::string failure;
    // The workspace writes into this host's own list. A copied host would still write into the
    // first one's, so hosts are passed by reference.
    RecordingWorkspace workspace{calls};
};

// The service answers on one connection and the tests call on another of the same bus, so requests
// and replies travel as real messages although one thread plays both sides.
class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        QM_START_SESSION_BUS(bus_, "the automation object");
        serverBus_ = std::make_unique<QDBusConnection>(bus_.Connect("automation-server"));
        client_ = std::make_unique<QDBusConnection>(bus_.Connect("automation-client"));
        ASSERT_TRUE(serverBus_->isConnected());
        // An empty query leaves the service to ask the bus for the caller's user id, which here is
        // our own.
        StartService({});
    }

    void StartService(UI_AutomationService::CallerUid callerUid) {
        // The old service goes before the new one is made, because both use the same bus name and
        // object path.
        service_.reset();
        service_ = std::make_unique<UI_AutomationService>(*serverBus_, host, std::move(callerUid));
        ASSERT_TRUE(service_->Register());
    }

    QDBusMessage Call(const char* method, const QList<QVariant>& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(ui_automation::kServiceName, ui_automation::kObjectPath,
                                           ui_automation::kInterface, method);
        call.setArguments(arguments);
        // The object answers from this thread's event loop, which runs while the call waits.
        return CallWhilePumping(*client_, call);
    }

    // The methods take 16-bit numbers, and D-Bus tells those apart from the 32-bit ones a plain
    // int becomes. The wrong width could be refused like any other wrong type.
    static QVariant Short(short value) { return QVariant::fromValue<short>(value); }

    // Members are destroyed from the last to the first, so the service goes before the
    // connections, and these before the bus and the host.
    RecordingAutomationHost host;
    test_support::QtSessionBus bus_;
    std::unique_ptr<QDBusConnection> serverBus_;
    std::unique_ptr<QDBusConnection> client_;
    std::unique_ptr<UI_AutomationService> service_;
};

TEST_F(AutomationTest, TheSixMethodsAnswerWithTheirResults) {
    struct Case {
        const char* method;
        QList<QVariant> arguments;
        bool mainWindow;
        QVariant result;
        std::vector<std::string> calls;
    };
    // The methods for flows answer with fixed values: false, an empty name and -1. Their empty
    // call lists show that the program is not asked. A missing main window likewise gives false
    // with nothing noted.
    const Case cases[] = {
        {"ShowDesignBrowser", {QString("Brochures")}, true, true, {"tab Brochures, new"}},
        // An unknown tab still runs File New and answers true.
        {"ShowDesignBrowser", {QString("No such tab")}, true, true, {"tab No such tab, new"}},
        {"LoadDesignFromPath",
         {QString("/books/brochure.qmk")},
         true,
         true,
         {"design /books/brochure.qmk"}},
        // A file that gives no book leaves the design browser shown.
        {"LoadDesignFromPath",
         {QString("/books/missing.qmk")},
         true,
         false,
         {"design /books/missing.qmk", "new"}},
        {"DropPathOntoWorkspace", {QString("/notes/a.txt")}, true, true, {"icon /notes/a.txt"}},
        {"DropPathOntoWorkspace", {QString("/notes/a.bin")}, true, false, {"icon /notes/a.bin"}},
        {"DropPathOntoWorkspace", {QString("/notes/a.txt")}, false, false, {}},
        {"DropPathIntoFlow", {QString("/notes/a.txt"), QString("Story")}, true, false, {}},
        {"GetFlowName", {Short(1), Short(2)}, true, QString(), {}},
        {"GetNumFlows", {Short(3)}, true, Short(-1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.arguments.front().toString().toStdString());
        // Each case starts with an empty list and its own main window setting, so the comparison
        // at the end covers exactly one call.
        host.calls.clear();
        host.hasMainWindow = c.mainWindow;
        const QDBusMessage reply = Call(c.method, c.arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        ASSERT_EQ(reply.arguments().size(), 1);
        EXPECT_EQ(reply.arguments().front(), c.result);
        // QVariant can compare numbers of different types as equal, so a 32-bit -1 would pass the
        // check above. The type is compared separately because callers see it in the reply.
        EXPECT_EQ(reply.arguments().front().metaType(), c.result.metaType());
        EXPECT_EQ(host.calls, c.calls);
    }
}

TEST_F(AutomationTest, ACallDuringARenderRunsAndAnswersOnceTheRenderHasStopped) {
    // Two questions find the render running and are noted. The third lets the call go on, so the
    // load appears in the list after both "rendering" entries.
    host.rendersFor = 2;
    // A file that gives no book: the answer is what the call did, after the render.
    const QDBusMessage reply = Call("LoadDesignFromPath", {QString("/books/missing.qmk")});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0), QVariant(false));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rendering", "rendering",
                                                    "design /books/missing.qmk", "new"}));
}

TEST_F(AutomationTest, ArgumentsOfTheWrongTypesAreRefusedUntouched) {
    // The cases are a number where a text belongs, a missing argument, a text where a number
    // belongs, and a method the object does not have. The bus interface answers each with an
    // error, and the empty list at the end shows that none reached the host.
    for (const auto& [method, arguments] :
         std::vector<std::pair<const char*, QList<QVariant>>>{{"ShowDesignBrowser", {42}},
                                                              {"LoadDesignFromPath", {}},
                                                              {"GetNumFlows", {QString("3")}},
                                                              {"Quit", {}}}) {
        SCOPED_TRACE(method);
        const QDBusMessage reply = Call(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    }
    EXPECT_TRUE(host.calls.empty());
}

// A caller's user id comes from the bus; the query is replaced here to play one of another
// user, and one the bus could not name.
TEST_F(AutomationTest, CallersOfAnotherUserAreRefused) {
    // One more than our own user id is certain to be somebody else. The empty value must be
    // refused as well: a caller that cannot be identified does not count as our own user.
    for (const std::optional<uint32_t> uid :
         {std::optional<uint32_t>(::geteuid() + 1), std::optional<uint32_t>()}) {
        // The service is made anew with a query that ignores the caller's bus name and gives the
        // prepared id. The message itself still comes from the same client.
        StartService([uid](const QString&) { return uid; });
        const QDBusMessage reply = Call("LoadDesignFromPath", {QString("/books/brochure.qmk")});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName().toStdString(), ui_automation::kRefusedError);
    }
    EXPECT_TRUE(host.calls.empty());
    // The query that is replaced is the bus's: our own calls get through it.
    StartService({});
    EXPECT_EQ(Call("GetNumFlows", {Short(1)}).type(), QDBusMessage::ReplyMessage);
}

TEST_F(AutomationTest, AFailureInsideTheProgramIsTheCallersErrorAndTheObjectAnswersOn) {
    // The host throws this text while it opens the design. It must arrive in the error reply word
    // for word and not leave the event loop as an exception.
    host.failure = "The book's disk went away.";
    const QDBusMessage failed = Call("LoadDesignFromPath", {QString("/books/brochure.qmk")});
    ASSERT_EQ(failed.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(failed.errorName().toStdString(), ui_automation::kFailedError);
    EXPECT_EQ(failed.errorMessage().toStdString(), "The book's disk went away.");
    host.failure.clear();
    // The same call succeeds once the failure is cleared, so the exception did not leave the
    // service stuck in the middle of a call.
    const QDBusMessage next = Call("LoadDesignFromPath", {QString("/books/brochure.qmk")});
    ASSERT_EQ(next.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(next.arguments().value(0), QVariant(true));
}

TEST_F(AutomationTest, ASecondProgramCannotTakeTheName) {
    RecordingAutomationHost other;
    // The second service uses the client's connection, which to the bus is another program. Its
    // registration has to fail without taking the name from the first, as the call below shows.
    UI_AutomationService second(*client_, other);
    EXPECT_FALSE(second.Register());
    EXPECT_EQ(Call("GetNumFlows", {Short(1)}).type(), QDBusMessage::ReplyMessage);
}

// The methods through the application's host reach the running program: its book and its
// main window's workspace.
TEST(AutomationAppHostTest, TheMethodsReachTheRunningProgram) {
    test_support::TempFolder temp("qm-automation-app");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer be good once setenv has
    // changed the variable. The optional keeps "not set" apart from "set but empty".
    const std::optional<std::string> savedDataHome =
        dataHome != nullptr ? std::optional<std::string>(dataHome) : std::nullopt;
    ::setenv("XDG_DATA_HOME", temp.Folder("data").c_str(), 1);
    FakeApplication app;
    app.LoadBuiltInStrings();
    shell_testing::QuietStartEnvironment environment;
    {
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        std::vector<std::string> calls;
        RecordingWorkspace workspace(calls);
        // Book and document belong to the real program object; only the workspace is replaced, by
        // one that notes what it is given.
        UI_AutomationAppHost host(winApp, [&workspace] { return &workspace; });
        UI_Automation automation(host);

        const std::string book = temp.Path() + "/Catalogue.qmk";
        ASSERT_TRUE(shell_testing::SaveEmptyBook(book, "Spring Catalogue"));
        // The design becomes a new untitled book: Save asks for a name, the design stays.
        const auto designSize = std::filesystem::file_size(book);
        EXPECT_TRUE(automation.LoadDesignFromPath(book));
        EXPECT_TRUE(winApp.BookPath().empty());
        std::string title;
        winApp.Book()->GetTitle(title);
        EXPECT_EQ(title, "Spring Catalogue");
        // The document is marked as changed so that there is something to save. The save then
        // needs a name, asks for it once, gets none and reports false.
        winApp.Document()->SetModifiedFlag();
        EXPECT_FALSE(winApp.Document()->DoFileSave());
        EXPECT_EQ(app.fileRequests.size(), 1u);
        EXPECT_EQ(std::filesystem::file_size(book), designSize);
        // The change is dropped so that the next load starts from an unmodified document.
        winApp.Document()->SetModifiedFlag(false);

        // A missing file: false, and File New (in authoring mode an empty book).
        app.boxes.clear();
        EXPECT_FALSE(automation.LoadDesignFromPath(temp.Path() + "/missing.qmk"));
        EXPECT_EQ(app.boxes.size(), 1u);
        EXPECT_TRUE(winApp.BookPath().empty());

        // A design is opened again, so that the request for the browser has a book to replace.
        ASSERT_TRUE(automation.LoadDesignFromPath(book));
        EXPECT_TRUE(automation.ShowDesignBrowser("Brochures"));
        EXPECT_TRUE(winApp.BookPath().empty());
        // No design browser appears in this mode even though the method answers true.
        EXPECT_EQ(winApp.GetDesignBrowser(), nullptr);

        EXPECT_TRUE(automation.DropPathOntoWorkspace("/notes/a.txt"));
        EXPECT_EQ(calls, std::vector<std::string>{"icon /notes/a.txt"});
        // The program is closed inside the block, so both its shutdown and its destruction happen
        // while the data folder still points to the temporary place.
        winApp.ExitInstance();
    }
    // A variable that was not set before is removed again, not set to an empty value, since later
    // tests run in the same process.
    if (savedDataHome) {
        ::setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

// Browse Images from the program's side: the image server driven in its order, and what the
// user is told when it is missing or fails.
TEST_F(AutomationTest, BrowseImagesDrivesTheImageServerAndTellsItsFailures) {
    FakeApplication app;
    app.LoadBuiltInStrings();
    // No server has the name on this bus yet. The user gets a plain notice, unlike the error shown
    // later for a server that fails.
    UI_BrowseImagesWithServer(*client_);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Information);
    EXPECT_EQ(app.boxes[0].text, "The image server is not available.");

    test_support::RecordingServer server(bus_.Connect("image-server"), image_server::kServiceName,
                                         image_server::kObjectPath, image_server::kInterface);
    ASSERT_TRUE(server.Start());
    server.AnswerWith("GetVersion", 0.0);
    // The number 12 is the link to follow: the answer to Invoke6 comes back as the argument of
    // Invoke7 and Invoke2 in the recorded calls.
    server.AnswerWith("Invoke6", 12);
    for (const char* method : {"Invoke2", "Invoke5", "Invoke7"}) {
        server.AnswerWith(method, 0);
    }
    app.boxes.clear();
    UI_BrowseImagesWithServer(*client_);
    EXPECT_TRUE(app.boxes.empty());
    // The list is compared as a whole, so the order of the five calls counts as much as their
    // arguments.
    EXPECT_EQ(server.Calls(),
              (std::vector<std::string>{"GetVersion()", "Invoke6(\"All Images\", false)",
                                        "Invoke7(12)", "Invoke2(12)", "Invoke5(\"All Images\")"}));

    // The failure comes in the middle of the sequence, after the server has already answered two
    // calls. Its text has to reach the user inside the one error message.
    server.FailWith("Invoke7", "The catalogue is locked.");
    UI_BrowseImagesWithServer(*client_);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_NE(app.boxes[0].text.find("The catalogue is locked."), std::string::npos);
}

// A real caller of another user: a bus that lets every user connect, and dbus-send run as the
// user "nobody". Only root can start a program as another user.
TEST(AutomationOtherUserTest, AProgramOfAnotherUserIsRefused) {
    if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0 ||
        ::access("/usr/bin/dbus-send", X_OK) != 0) {
        // The skip message points to the test that plays another user through the replaced query,
        // which works without root.
        GTEST_SKIP() << "needs root, setpriv and dbus-send to call as another user; the refusal "
                        "is shown through the caller's user id in CallersOfAnotherUserAreRefused";
    }
    test_support::TempFolder folder("qm-automation-bus");
    const std::string config = folder.Path() + "/open-bus.conf";
    // The temporary stream closes here, before the bus reads the file. The policy lets every user
    // connect and send, so a refusal seen below comes from the service and not from the bus.
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    test_support::QtSessionBus bus(config);
    QM_START_SESSION_BUS(bus, "a call from another user");
    QDBusConnection server = bus.Connect("automation-open-server");
    ASSERT_TRUE(server.isConnected());
    RecordingAutomationHost host;
    // No query is given, so the user id really comes from the bus.
    UI_AutomationService service(server, host);
    ASSERT_TRUE(service.Register());

    // dbus-send as the given user; its exit code and what it printed.
    const auto send = [&](const QStringList& asUser) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child process is told the address of this bus, or dbus-send would look for the
        // session bus of the surrounding environment.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus.Address()));
        process.setProcessEnvironment(environment);
        QStringList arguments = asUser;
        arguments << "/usr/bin/dbus-send"
                  << "--session"
                  << "--print-reply" << QString("--dest=") + ui_automation::kServiceName
                  << ui_automation::kObjectPath
                  << QString(ui_automation::kInterface) + ".LoadDesignFromPath"
                  << "string:/books/brochure.qmk";
        // The first entry is the program and the rest are its arguments. For the other user that
        // is setpriv, which then runs dbus-send; for our own it is env, which runs it without
        // changing the user.
        process.start(arguments.takeFirst(), arguments);
        // The object answers from this thread while dbus-send waits.
        while (!process.waitForFinished(20)) {
            QCoreApplication::processEvents();
            // waitForFinished also returns false for a process that has already ended or did not
            // start. The state is therefore checked, or the loop would go on for ever.
            if (process.state() == QProcess::NotRunning) {
                break;
            }
        }
        return std::make_pair(
            process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
                .toStdString());
    };
    const auto [otherCode, otherText] =
        send({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // Output beginning this way comes from setpriv itself, so dbus-send did not run and nothing
    // can be said about the refusal.
    if (otherText.starts_with("setpriv:")) {
        GTEST_SKIP() << "this root may not change its user (" << otherText
                     << "); the refusal is shown through the caller's user id in "
                        "CallersOfAnotherUserAreRefused";
    }
    EXPECT_NE(otherCode, 0);
    EXPECT_NE(otherText.find("answers only its own user"), std::string::npos) << otherText;
    EXPECT_TRUE(host.calls.empty());

    // The same command as our own user is the counterpart: it succeeds, so the refusal above is
    // due to the user and not to the bus or the message. The host's list then holds this one call.
    const auto [ownCode, ownText] = send({"/usr/bin/env"});
    EXPECT_EQ(ownCode, 0) << ownText;
    EXPECT_NE(ownText.find("boolean true"), std::string::npos) << ownText;
    EXPECT_EQ(host.calls, std::vector<std::string>{"design /books/brochure.qmk"});
}

// The whole road: the program registers its files in the user's data folder, and a call to its
// name on a fresh session bus has the bus start "quillmark -Automation", which answers.
TEST(AutomationProgramTest, TheBusStartsTheProgramForACallAndItAnswers) {
    test_support::TempFolder temp("qm-automation-program");
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    // Both folders are redirected before anything is started, because the registration, the bus
    // and the program it launches inherit them from this process.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        const char* before = std::getenv(name);
        saved.emplace_back(name,
                           before != nullptr ? std::optional<std::string>(before) : std::nullopt);
        ::setenv(name, temp.Folder(name).c_str(), 1);
    }
    {
        QProcess registration;
        // Registration runs as a separate process and has to finish before the bus starts. Its
        // exit code is checked so that a failure shows up here and not as an unanswered call.
        registration.start(QM_QUILLMARK_PROGRAM, {"-Register"});
        ASSERT_TRUE(registration.waitForFinished(20000));
        ASSERT_EQ(registration.exitCode(), 0);

        // The session's bus looks for services in the data folder set above.
        test_support::QtSessionBus bus;
        QM_START_SESSION_BUS(bus, "starting the program for automation");
        QDBusConnection client = bus.Connect("automation-program-client");
        QDBusMessage call =
            QDBusMessage::createMethodCall(ui_automation::kServiceName, ui_automation::kObjectPath,
                                           ui_automation::kInterface, "GetNumFlows");
        call.setArguments({QVariant::fromValue<short>(1)});
        // An ordinary blocking call is enough, as the object lives in another process and does not
        // need this thread's event loop. The 20 seconds include the time the program takes to
        // start.
        const QDBusMessage reply = client.call(call, QDBus::Block, 20000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0), QVariant::fromValue<short>(-1));

        // The bus started the program, so there is no process object for it here. The bus is asked
        // for the process id, which is used to end the program before the test leaves.
        const QDBusReply<uint> pid = client.interface()->servicePid(ui_automation::kServiceName);
        ASSERT_TRUE(pid.isValid());
        ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
    }
    // Each variable gets back its earlier value or is removed if it had none, so later tests find
    // the environment unchanged.
    for (const auto& [name, before] : saved) {
        if (before) {
            ::setenv(name, before->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
}

} // namespace
