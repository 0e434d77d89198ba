#include "QuillmarkProgram.h"

#include "ui/frame/UI_Automation.h"
#include "ui/frame/UI_AutomationAppHost.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_ProgramEventPump.h"
#include "ui/frame/UI_TerminationRequest.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_DesktopRegistration.h"
#include "ui/kit/UI_ExternalEditor.h"
#include "ui/kit/UI_FirstPaintSignal.h"
#include "ui/kit/UI_Help.h"
#include "ui/kit/UI_ZoomTrace.h"
#include "ui/views/UI_WorkSpaceView.h"
#include "widgets/UT_QtApplicationServices.h"

#include "Font/FontMatcher.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSessionManager>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmark_program {

namespace {

// The program's own path, as the launcher and the session bus must start it.
std::string ProgramPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

class ProgramEnvironment : public UI_StartupEnvironment {
public:
    explicit ProgramEnvironment(UT_QtApplicationServices& services) : services_(services) {}
    void MainWindowMade(QMainWindow& window) override {
        services_.SetMainWindow(&window);
        ui_zoom_trace::WatchApplication();
        // Only the start-up benchmark sets the variable; the window owns the watcher.
        if (const std::optional<int> fd = UI_FirstPaintSignal::DescriptorFromEnvironment()) {
            new UI_FirstPaintSignal(window, *fd, [] {
                return UI_WinApp::Current() != nullptr && !UI_WinApp::Current()->BookPath().empty();
            });
        }
    }

private:
    UT_QtApplicationServices& services_;
};

} // namespace

int Register() {
    const UI_RegistrationResult result = UI_RegisterDesktop(UI_UserDataHome(), ProgramPath());
    if (!result.ok) {
        std::fprintf(stderr, "quillmark: %s\n", result.error.c_str());
        return 1;
    }
    for (const std::string& file : result.written) {
        std::printf("%s\n", file.c_str());
    }
    return 0;
}

int Run(int& argc, char** argv, const std::function<void()>& applicationMade) {
    QApplication application(argc, argv);
    // For the whole run; it goes before the application object.
    const UI_ProgramEventPump pump;
    // The faces the windows name ("MS Sans Serif" in the start-up dialog and the browsers) map
    // onto the Liberation faces as the pages' text does; Qt keeps its first answer for a face,
    // so the aliases go in before any window asks.
    (void)FontMatcher::LoadAliases();
    QApplication::setApplicationName("Quillmark");
    QApplication::setDesktopFileName(
        QString::fromUtf8(kDesktopApplicationId.data(), kDesktopApplicationId.size()));
    // Qt has taken its own options out of argv; the rest is ours.
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (applicationMade) {
        applicationMade();
    }

    UT_QtApplicationServices services("Quillmark");
    UT_InstallApplicationServices(&services);
    UI_HelpRouter help;
    UI_InstallHelp(services, help);
    ProgramEnvironment environment(services);
    int code = 0;
    {
        UI_WinApp app(environment);
        // The desktop's end of the session reaches the program as File > Exit would.
        UI_TerminationRequest termination([&app] { app.OnTerminateRequest(); });
        QObject::connect(&application, &QGuiApplication::commitDataRequest, &termination,
                         [&app](QSessionManager& manager) { app.OnCommitData(manager); });
        if (app.InitInstance(words)) {
            // Other programs of the user drive the running program through its automation
            // object; without a session bus, or with the name held by another run, it runs on
            // without one.
            UI_AutomationAppHost host(app, [&app]() -> UI_WorkspaceFileTarget* {
                return app.MainFrame() != nullptr ? app.MainFrame()->WorkSpaceView() : nullptr;
            });
            UI_AutomationService automation(QDBusConnection::sessionBus(), host);
            (void)automation.Register();
            code = QApplication::exec();
            // An external edit still open is closed in the word processor, while the bus
            // is still there.
            UI_ExternalEditor::ReleaseProgram();
        } else {
            code = app.StartExitCode();
        }
        app.ExitInstance();
        services.SetMainWindow(nullptr);
    }
    UT_InstallApplicationServices(nullptr);
    return code;
}

} // namespace quillmark_program
