#pragma once

#include "ui/views/UI_WorkspaceFileTarget.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The program's automation object on the session bus: other programs of the same user drive
// the running program through it (show the design browser, open a design, put a file on the
// workspace). The bus may start the program for it (the service file runs "-Automation").
//
// Methods (interface kInterface at kObjectPath, service kServiceName):
//   ShowDesignBrowser(s tab) -> b              always true
//   LoadDesignFromPath(s path) -> b            a new untitled book; false: File New ran instead
//   DropPathOntoWorkspace(s path) -> b
//   DropPathIntoFlow(s path, s flow) -> b      always false
//   GetFlowName(n, n) -> s                     always empty
//   GetNumFlows(n) -> n                        always -1
namespace ui_automation {
inline constexpr const char* kServiceName = "org.quillmark.Quillmark";
inline constexpr const char* kObjectPath = "/org/quillmark/Automation";
inline constexpr const char* kInterface = "org.quillmark.Automation";
// The error of a call from another user.
inline constexpr const char* kRefusedError = "org.freedesktop.DBus.Error.AccessDenied";
// The error of a call that failed inside the program; its text says why.
inline constexpr const char* kFailedError = "org.quillmark.Automation.Error.Failed";
} // namespace ui_automation

// What the automation object needs of the program; the application implements it
// (UI_AutomationAppHost), tests fake it.
class UI_AutomationHost {
public:
    virtual ~UI_AutomationHost() = default;
    // Selects the design browser's tab of that name when there is one, then File New.
    virtual void SelectDesignTabAndNew(const std::string& tab) = 0;
    // Makes a new untitled book from the design in the file, as File New does with the design
    // chosen, so the design itself is only written when saved under its own name; true when a
    // book came of it.
    virtual bool OpenDesign(const std::string& path) = 0;
    virtual void FileNew() = 0;
    // The main window's workspace; null while there is no main window.
    virtual UI_WorkspaceFileTarget* Workspace() = 0;
    // True while a page renders, taking events between its bands: a call that comes then is
    // answered once the render has stopped.
    virtual bool IsRendering() = 0;
};

// The six methods, without the bus.
class UI_Automation {
public:
    explicit UI_Automation(UI_AutomationHost& host) : host_(host) {}

    bool ShowDesignBrowser(const std::string& tab);
    // A new untitled book from the design; a file that gives no book shows the design browser
    // (File New) and answers false.
    bool LoadDesignFromPath(const std::string& path);
    bool DropPathOntoWorkspace(const std::string& path);
    bool DropPathIntoFlow(const std::string&, const std::string&) { return false; }
    std::string GetFlowName(int16_t, int16_t) { return {}; }
    int16_t GetNumFlows(int16_t) { return -1; }

private:
    UI_AutomationHost& host_;
};

// The automation object on a bus. Only callers of this process's user are answered: the bus
// is asked for the caller's user id, and any other (or none) gets kRefusedError. A method that
// throws answers kFailedError with the exception's text; nothing reaches the event loop. A call
// that comes while a page renders waits until the render has stopped, so that its answer tells
// what the call did.
class UI_AutomationService : public QDBusVirtualObject {
public:
    // The user id of the connection that sent a call, as the bus knows it; nothing when the bus
    // cannot tell.
    using CallerUid = std::function<std::optional<uint32_t>(const QString& sender)>;

    // `callerUid` empty: the bus is asked.
    UI_AutomationService(QDBusConnection bus, UI_AutomationHost& host, CallerUid callerUid = {});
    ~UI_AutomationService() override;

    // The object at its path and the service name; false when the bus is not there or another
    // program holds the name (the object then stays unregistered).
    bool Register();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage Answer(const QDBusMessage& message);

    QDBusConnection bus_;
    UI_AutomationHost& host_;
    UI_Automation automation_;
    CallerUid callerUid_;
    bool registered_ = false;
};
