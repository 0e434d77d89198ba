// A person's session in which the session bus starts what the program needs. The program was
// registered with -Register, which puts the service files of the program and of its print
// server into the user's data folder, where the test's own session bus finds them. First the
// person prints the Garden Newsletter to a CUPS queue of the test's own, choosing greyscale and
// the photo calibration in the print dialog: the first print of the run goes to the print
// server, which the bus starts for it, and the job carries the colour mode and the printer's
// calibration file. Then another program asks the bus for Quillmark's automation object: the
// bus starts the program, which makes its design browser without showing it, and the call
// ShowDesignBrowser("Brochure") shows the browser on that tab. Screenshots services-<n>-<what>.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/printing/UI_PrintView.h"

#include "BusTesting/SessionBus.h"
#include "CupsTesting/TestCupsServer.h"
#include "bd/BrowserSelection.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"
#include "pr/ColourModeValue.h"

#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kServicesTest = "PrintServicesPath.TheBusStartsThePrintServerAndTheProgram";
constexpr const char* kServicesQueue = "book";
// The driver name the queue's PPD gives, by which the settings name its calibration files.
constexpr const char* kServicesDriver = "PDF printer";
constexpr const char* kServicesTab = "Brochure";
// Files through which the stages tell the test what they saw.
constexpr const char* kServicesServerPidVariable = "QM_E2E_SERVICES_SERVER_PID";
constexpr const char* kServicesProgressVariable = "QM_E2E_SERVICES_PROGRESS";
constexpr const char* kServicesCalibrationVariable = "QM_E2E_SERVICES_CALIBRATION";

std::string ServicesReadFile(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ServicesAppend(const std::string& file, const std::string& line) {
    std::ofstream(file, std::ios::app) << line << "\n" << std::flush;
}

// What a desktop session does when it starts (dbus-update-activation-environment --all): the
// programs the bus starts get the session's environment, here the stage's (its display, the
// user's folders, the CUPS server), with `stage` for a copy of this test the bus starts.
bool ServicesShareEnvironment(QDBusConnection bus, const std::string& stage) {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        const qsizetype equals = text.indexOf('=');
        if (equals > 0) {
            variables.insert(text.left(equals), text.mid(equals + 1));
        }
    }
    variables.insert(QStringLiteral("QM_E2E_STAGE"), QString::fromStdString(stage));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
    call << QVariant::fromValue(variables);
    return bus.call(call).type() == QDBusMessage::ReplyMessage;
}

// The program file of the process that holds a bus name.
std::string ServicesProgramOf(QDBusConnection bus, const QString& name, uint32_t& pid) {
    const QDBusReply<uint> owner = bus.interface()->servicePid(name);
    pid = owner.isValid() ? owner.value() : 0;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return pid != 0 && !error ? exe.filename().string() : std::string();
}

// The print dialog: the queue typed into the destination list, greyscale and the photo
// calibration clicked; both groups must show the choice.
PathStep ServicesPrintDialogStep(PersonPath& path) {
    return {
        "print dialog",
        [] { return dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&path] {
            auto& dialog = *dynamic_cast<UI_PrintDialog*>(QApplication::activeModalWidget());
            auto* destinations = dynamic_cast<QComboBox*>(dialog.Control(UI_PrintDialog::kPrinter));
            auto* greyscale =
                dynamic_cast<QRadioButton*>(dialog.Control(UI_PrintDialog::kColourModeFirst + 2));
            auto* printerColour =
                dynamic_cast<QRadioButton*>(dialog.Control(UI_PrintDialog::kColourModeFirst + 1));
            auto* photo =
                dynamic_cast<QRadioButton*>(dialog.Control(UI_PrintDialog::kCalibrationFirst + 1));
            QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
            if (destinations == nullptr || greyscale == nullptr || printerColour == nullptr ||
                photo == nullptr || ok == nullptr) {
                path.Fail("no destination list, colour mode, calibration or OK button");
                return;
            }
            // A first print: the printer's own colour setting and the plain calibration.
            if (!printerColour->isChecked() || photo->isChecked()) {
                path.Fail("the first print does not start from the printer's colour setting");
                return;
            }
            destinations->setFocus();
            QTest::keyClicks(destinations, kServicesQueue);
            QTest::mouseClick(greyscale, Qt::LeftButton, {},
                              QPoint(greyscale->height() / 2, greyscale->height() / 2));
            QTest::mouseClick(photo, Qt::LeftButton, {},
                              QPoint(photo->height() / 2, photo->height() / 2));
            if (destinations->currentText() != kServicesQueue || !greyscale->isChecked() ||
                !photo->isChecked() || !greyscale->isVisible() || !photo->isVisible()) {
                path.Fail("the queue, greyscale or the photo calibration is not chosen");
                return;
            }
            path.Shot(dialog, "services-2-print-dialog");
            QTest::mouseClick(ok, Qt::LeftButton);
        }};
}

// The job went to the print server the bus started, with the dialog's colour mode and the
// calibration file the settings name for the queue's driver.
PathStep ServicesPrintedStep(PersonPath& path) {
    return {
        "given to the print server",
        [] {
            return App() != nullptr && QApplication::activeModalWidget() == nullptr &&
                   App()->MainFrame()->PrintView().LastOutcome() != UI_PrintOutcome::Cancelled;
        },
        [&path] {
            const UI_PrintView& view = App()->MainFrame()->PrintView();
            if (view.LastOutcome() != UI_PrintOutcome::WithPrintServer ||
                view.LastRoute() != UI_PrintRoute::PrintServer) {
                path.Fail("the job did not go to the print server");
                return;
            }
            if (view.LastJobColour().mode != ColourModeValue::kGreyscale ||
                view.LastJobColour().calibrationFile != StageValue(kServicesCalibrationVariable)) {
                path.Fail("the job has colour mode " + std::to_string(view.LastJobColour().mode) +
                          " and calibration file '" + view.LastJobColour().calibrationFile + "'");
                return;
            }
            uint32_t pid = 0;
            const std::string program = ServicesProgramOf(
                QDBusConnection::sessionBus(), QStringLiteral("org.quillmark.PrintServer"), pid);
            if (program != "quillmark-print-server") {
                path.Fail("the print server's name is held by '" + program + "'");
                return;
            }
            ServicesAppend(StageValue(kServicesServerPidVariable), std::to_string(pid));
        }};
}

// Once the server has printed the job, the program lets go of it and says so.
PathStep ServicesJobEndedStep(PersonPath& path) {
    return {"job printed", [] { return !App()->MainFrame()->PrintView().PrintServerConnected(); },
            [&path] {
                QMainWindow& window = *App()->MainWindow();
                // The status pane tells of the server's end of the job: "<book> printed."
                QStringList panes;
                for (const QLabel* pane : window.statusBar()->findChildren<QLabel*>()) {
                    panes << pane->text();
                }
                if (panes.filter(QRegularExpression(QStringLiteral(".+ printed\\.$"))).isEmpty()) {
                    path.Fail("the status panes say '" + panes.join(" | ").toStdString() + "'");
                }
                path.Shot(window, "services-3-printed");
                // No window manager gives the window the focus back after the dialog: the
                // person clicks it.
                window.activateWindow();
            }};
}

void ServicesWalkPrint() {
    PersonPath path;
    path.Add({"the session's environment on the bus", [] { return App() != nullptr; },
              [&path] {
                  if (!ServicesShareEnvironment(QDBusConnection::sessionBus(), "none")) {
                      path.Fail("the bus took no environment");
                  }
              }});
    path.Add(NewBookFromDesignSteps(path, "Newsletter", "services-1"));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Print..."));
    path.Add(ServicesPrintDialogStep(path));
    path.Add(ServicesPrintedStep(path));
    path.Add(ServicesJobEndedStep(path));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The program as the bus started it: its design browser made at start and hidden; once the
// automation call has come, shown on the tab asked for. The person then cancels the browser and
// the start-up dialog, which ends the run.
void ServicesWalkBusStarted() {
    const std::string progress = StageValue(kServicesProgressVariable);
    PersonPath path;
    path.Add({"started by the bus",
              [] {
                  return App() != nullptr && App()->MainWindow() != nullptr &&
                         App()->MainWindow()->isVisible() && App()->IsStartupPending();
              },
              [&path, progress] {
                  DesignBrowserFrame* frame = App()->GetDesignBrowserFrame();
                  if (App()->IsAuthoring() || App()->GetDesignBrowser() == nullptr ||
                      frame == nullptr || frame->Window()->isVisible()) {
                      path.Fail("the design browser is not made, or shown, at start");
                  }
                  ServicesAppend(progress, "ready");
              }});
    path.Add(
        {"design browser on the tab asked for",
         [] {
             DesignBrowserFrame* frame = App()->GetDesignBrowserFrame();
             return frame != nullptr && frame->Window()->isVisible() &&
                    App()->GetDesignBrowser()->GetItemList()->GetThumbnailView()->GetCount() > 0;
         },
         [&path] {
             QWidget& window = *App()->GetDesignBrowserFrame()->Window();
             auto* tabs = window.findChild<QTabBar*>();
             std::string current;
             BrowserSelection& source = *App()->GetDesignBrowser()->GetTabSource();
             (void)source.GetTabName(source.GetCurrent(), current);
             if (tabs == nullptr ||
                 tabs->tabText(tabs->currentIndex()).remove('&').toStdString() != kServicesTab ||
                 current != kServicesTab) {
                 path.Fail("the design browser shows the tab '" + current + "'");
             }
             path.Shot(window, "services-4-design-browser");
             QAbstractButton* cancel = ButtonCaptioned(window, "Cancel");
             if (cancel == nullptr) {
                 path.Fail("no Cancel button");
                 return;
             }
             QTest::mouseClick(cancel, Qt::LeftButton);
         }});
    path.Add({"start-up dialog cancelled",
              [] {
                  return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [&path] {
                  QAbstractButton* cancel =
                      ButtonCaptioned(*QApplication::activeModalWidget(), "Cancel");
                  if (cancel == nullptr) {
                      path.Fail("no Cancel button");
                      return;
                  }
                  QTest::mouseClick(cancel, Qt::LeftButton);
              }});
    (void)RunProgramWalking(path, {"-Automation"});
    const bool walked = path.Failure().empty() && path.StepsDone() == path.StepCount();
    ServicesAppend(progress, walked ? "done" : "failed: " + path.Failure());
}

// Waits until the file has a line that starts with one of `starts`; that line, or "" on
// time-out.
std::string ServicesWaitForLine(const std::string& file, std::initializer_list<const char*> starts,
                                int seconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        std::istringstream lines(ServicesReadFile(file));
        for (std::string line; std::getline(lines, line);) {
            for (const char* start : starts) {
                if (line.rfind(start, 0) == 0) {
                    return line;
                }
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// Another program of the person's: asks the bus for Quillmark's automation object, which
// starts the program, then calls ShowDesignBrowser on it.
void ServicesWalkDriver() {
    int argc = 1;
    char name[] = "driver";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(ServicesShareEnvironment(bus, "bus-started"));
    const std::string progress = StageValue(kServicesProgressVariable);
    ASSERT_TRUE(bus.interface()->startService(QStringLiteral("org.quillmark.Quillmark")).isValid());
    ASSERT_EQ(ServicesWaitForLine(progress, {"ready"}, 60), "ready");

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.quillmark.Quillmark"), QStringLiteral("/org/quillmark/Automation"),
        QStringLiteral("org.quillmark.Automation"), QStringLiteral("ShowDesignBrowser"));
    call << QString::fromLatin1(kServicesTab);
    QDBusPendingCall pending = bus.asyncCall(call, 60000);
    const std::string ended = ServicesWaitForLine(progress, {"done", "failed"}, 120);
    pending.waitForFinished();
    const QDBusMessage reply = pending.reply();
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    ASSERT_EQ(reply.arguments().size(), 1);
    EXPECT_TRUE(reply.arguments().front().toBool());
    EXPECT_EQ(ended, "done") << ServicesReadFile(progress);
}

// A session bus of the test's own whose services are the ones in the user's data folder.
std::string ServicesBusConfig(const std::string& folder, const std::string& services) {
    const std::string config = folder + "/session.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
           "<auth>EXTERNAL</auth><servicedir>"
        << services
        << "</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
           "</busconfig>\n";
    return config;
}

TEST(PrintServicesPath, TheBusStartsThePrintServerAndTheProgram) {
    const std::string stage = InStage();
    if (stage == "print") {
        ServicesWalkPrint();
        return;
    }
    if (stage == "driver") {
        ServicesWalkDriver();
        return;
    }
    if (stage == "bus-started") {
        ServicesWalkBusStarted();
        return;
    }
    cups_testing::TestCupsServer cups;
    const std::string started =
        cups.Start(QM_SCRIPT_FILTER, QM_FILTER_SOURCE_DIR, {kServicesQueue});
    if (started == "skip") {
        GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon)";
    }
    ASSERT_EQ(started, "");
    FreshUser user;
    const std::string data = user.Folder("data");
    const std::string notes = user.Folder("notes");

    // The person registers the program, as its README says.
    const std::string command = "env -u DISPLAY -u QT_QPA_PLATFORM HOME='" + user.Folder("home") +
                                "' XDG_DATA_HOME='" + data +
                                "' '" QM_QUILLMARK_PROGRAM "' -Register >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const fs::path services = fs::path(data) / "dbus-1/services";
    const std::string serverService =
        ServicesReadFile(services / "org.quillmark.PrintServer.service");
    ASSERT_NE(serverService.find("quillmark-print-server"), std::string::npos) << serverService;
    const fs::path programService = services / "org.quillmark.Quillmark.service";
    ASSERT_NE(ServicesReadFile(programService).find(" -Automation"), std::string::npos);
    // The bus starts this test program where it would start Quillmark, with the switch the
    // registered file gives, so that the program the bus started can be walked.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    std::ofstream(programService) << "[D-BUS Service]\nName=org.quillmark.Quillmark\nExec='"
                                  << self.string() << "' --gtest_filter=" << kServicesTest
                                  << " -Automation\n";

    // The person's settings: the queue is not used through the print processor, and a
    // calibration file for its driver's photo calibration.
    const std::string calibration = notes + "/photo.icc";
    std::ofstream(calibration) << "calibration";
    fs::create_directories(user.Folder("config") + "/quillmark");
    std::ofstream(user.Folder("config") + "/quillmark/settings.ini")
        << "[Use RddPrint Processor]\nAll=False\n[Rendara Colour Calibration Files]\nNT : "
        << kServicesDriver << " : Photo Colour=" << calibration << "\n";

    test_support::SessionBus bus(ServicesBusConfig(notes, services.string()));
    QM_START_SESSION_BUS(bus, "the services the bus starts");
    user.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    user.Set("CUPS_SERVER", cups.Socket());
    user.Set(kServicesCalibrationVariable, calibration);
    user.Set(kServicesServerPidVariable, notes + "/server.pid");
    user.Set(kServicesProgressVariable, notes + "/progress");

    const FreshUser::StageRun print = user.RunStage(kServicesTest, "print");
    const std::string pid = ServicesReadFile(notes + "/server.pid");
    if (print.skipped) {
        GTEST_SKIP() << print.message;
    }
    EXPECT_TRUE(print.passed) << print.message;
    std::string title;
    int copies = 0;
    EXPECT_TRUE(cups.WaitForLastJob(kServicesQueue, title, copies));
    EXPECT_EQ(copies, 1);
    EXPECT_GT(fs::file_size(cups.Output(kServicesQueue), error), 1000U);
    // The calibration chosen is the next run's print cartridge.
    EXPECT_NE(ServicesReadFile(user.Folder("config") + "/quillmark/settings.ini")
                  .find("Print Cartridge=1"),
              std::string::npos);

    const FreshUser::StageRun driver = user.RunStage(kServicesTest, "driver");
    EXPECT_TRUE(driver.passed) << driver.message;
    // The program the bus started saw its hidden design browser, then the tab asked for.
    EXPECT_EQ(ServicesReadFile(notes + "/progress"), "ready\ndone\n");
    // The bus leaves the server it started running; the test ends it.
    if (const int serverPid = std::atoi(pid.c_str()); serverPid > 0) {
        ::kill(serverPid, SIGTERM);
    }
}

} // namespace
