/*
 * Answers D-Bus method calls by driving the running program through its host. A message enters at
 * handleMessage, which leaves foreign ones to Qt and puts off calls that come during a render.
 * Answer then checks the caller's user id, matches method name and argument types, and runs the
 * bus-free UI_Automation, whose result or exception becomes the reply. The host is held by
 * reference and must outlive the service.
 */
#include "ui/frame/UI_Automation.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariant>

#include <exception>

#include <unistd.h>

namespace {

template <typename T>
bool Is(const QVariant& value) {
    // Compares the exact type and converts nothing, so a 32-bit integer is not taken for a short.
    return value.metaType() == QMetaType::fromType<T>();
}

// The arguments have exactly these types.
template <typename... T>
bool HasArguments(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != static_cast<qsizetype>(sizeof...(T))) {
        return false;
    }
    qsizetype i = 0;
    // The fold over && runs left to right and stops at the first mismatch, so i keeps step with T;
    // the size test above keeps it in range.
    return (Is<T>(arguments[i++]) && ...);
}

std::string Utf8(const QVariant& value) {
    return value.toString().toStdString();
}

short Short(const QVariant& value) {
    return value.value<short>();
}

} // namespace

bool UI_Automation::ShowDesignBrowser(const std::string& tab) {
    host_.SelectDesignTabAndNew(tab);
    return true;
}

bool UI_Automation::LoadDesignFromPath(const std::string& path) {
    if (host_.OpenDesign(path)) {
        return true;
    }
    // The person is left with File New instead of nothing, yet the caller still learns that the
    // design gave no book.
    host_.FileNew();
    return false;
}

bool UI_Automation::DropPathOntoWorkspace(const std::string& path) {
    UI_WorkspaceFileTarget* workspace = host_.Workspace();
    return workspace != nullptr && workspace->AddFileIcon(path);
}

UI_AutomationService::UI_AutomationService(QDBusConnection bus, UI_AutomationHost& host,
                                           CallerUid callerUid)
    : bus_(std::move(bus)), host_(host), automation_(host), callerUid_(std::move(callerUid)) {
    // Without a lookup from the constructor's caller, the bus daemon is asked. The lambda captures
    // this and reads bus_, so it is valid only as long as the service.
    if (!callerUid_) {
        callerUid_ = [this](const QString& sender) -> std::optional<uint32_t> {
            QDBusConnectionInterface* daemon = bus_.interface();
            if (daemon == nullptr || sender.isEmpty()) {
                return std::nullopt;
            }
            const QDBusReply<uint> uid = daemon->serviceUid(sender);
            return uid.isValid() ? std::optional<uint32_t>(uid.value()) : std::nullopt;
        };
    }
}

UI_AutomationService::~UI_AutomationService() {
    // Only a completed Register is undone here, so a service that failed to get the name does not
    // try to release it.
    if (registered_) {
        bus_.unregisterService(ui_automation::kServiceName);
        bus_.unregisterObject(ui_automation::kObjectPath);
    }
}

bool UI_AutomationService::Register() {
    // The object goes up before the name, so a program that finds the name also finds the object
    // behind it. If the name cannot be had, the object is taken down again.
    if (!bus_.isConnected() || !bus_.registerVirtualObject(ui_automation::kObjectPath, this)) {
        return false;
    }
    if (!bus_.registerService(ui_automation::kServiceName)) {
        bus_.unregisterObject(ui_automation::kObjectPath);
        return false;
    }
    registered_ = true;
    return true;
}

QString UI_AutomationService::introspect(const QString&) const {
    return QStringLiteral(
        "<interface name=\"org.quillmark.Automation\">"
        "<method name=\"ShowDesignBrowser\"><arg name=\"tab\" type=\"s\" direction=\"in\"/>"
        "<arg type=\"b\" direction=\"out\"/></method>"
        "<method name=\"LoadDesignFromPath\"><arg name=\"path\" type=\"s\" direction=\"in\"/>"
        "<arg type=\"b\" direction=\"out\"/></method>"
        "<method name=\"DropPathOntoWorkspace\"><arg name=\"path\" type=\"s\" direction=\"in\"/>"
        "<arg type=\"b\" direction=\"out\"/></method>"
        "<method name=\"DropPathIntoFlow\"><arg name=\"path\" type=\"s\" direction=\"in\"/>"
        "<arg name=\"flow\" type=\"s\" direction=\"in\"/><arg type=\"b\" direction=\"out\"/>"
        "</method>"
        "<method name=\"GetFlowName\"><arg type=\"n\" direction=\"in\"/>"
        "<arg type=\"n\" direction=\"in\"/><arg type=\"s\" direction=\"out\"/></method>"
        "<method name=\"GetNumFlows\"><arg type=\"n\" direction=\"in\"/>"
        "<arg type=\"n\" direction=\"out\"/></method>"
        "</interface>");
}

bool UI_AutomationService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // False hands the message back to Qt, which deals with standard requests such as
    // introspection. A call that names no interface takes this way too.
    if (message.type() != QDBusMessage::MethodCallMessage ||
        message.interface() != QLatin1String(ui_automation::kInterface)) {
        return false;
    }
    if (host_.IsRendering()) {
        // Taken between two bands of a render: what the call opens or changes must wait for the
        // render, and the caller waits for the answer until then.
        QMetaObject::invokeMethod(
            this, [this, message] { (void)handleMessage(message, bus_); }, Qt::QueuedConnection);
        // True tells Qt the message is taken, so it sends no error of its own. The queued call
        // holds a copy of the message and passes the render test again, so it may be put off more
        // than once; with this as its context it is dropped if the service is destroyed first.
        return true;
    }
    QDBusMessage reply;
    // Whatever a method runs into ends here as the caller's error: the event loop that called
    // us never sees it.
    try {
        reply = Answer(message);
    } catch (const std::exception& failure) {
        reply = message.createErrorReply(ui_automation::kFailedError,
                                         QString::fromUtf8(failure.what()));
    } catch (...) {
        reply = message.createErrorReply(ui_automation::kFailedError,
                                         QStringLiteral("The call failed inside Quillmark."));
    }
    bus_.send(reply);
    return true;
}

QDBusMessage UI_AutomationService::Answer(const QDBusMessage& message) {
    // The caller is whom the bus says sent the call; its user id comes from the bus as well.
    const std::optional<uint32_t> caller = callerUid_(message.service());
    // An unknown user id is refused like a foreign one, and this comes before the method is looked
    // at, so a refused call has no effect on the program.
    if (!caller || *caller != ::geteuid()) {
        return message.createErrorReply(
            ui_automation::kRefusedError,
            QStringLiteral("Quillmark answers only its own user's programs."));
    }
    const QString method = message.member();
    const QList<QVariant> a = message.arguments();
    QVariant answer;
    // Name and argument types must both fit: GetNumFlows called with a string falls through to
    // UnknownMethod, and a[0] is read only once HasArguments has proved it exists.
    if (method == QLatin1String("ShowDesignBrowser") && HasArguments<QString>(message)) {
        answer = automation_.ShowDesignBrowser(Utf8(a[0]));
    } else if (method == QLatin1String("LoadDesignFromPath") && HasArguments<QString>(message)) {
        answer = automation_.LoadDesignFromPath(Utf8(a[0]));
    } else if (method == QLatin1String("DropPathOntoWorkspace") && HasArguments<QString>(message)) {
        answer = automation_.DropPathOntoWorkspace(Utf8(a[0]));
    } else if (method == QLatin1String("DropPathIntoFlow") &&
               HasArguments<QString, QString>(message)) {
        answer = automation_.DropPathIntoFlow(Utf8(a[0]), Utf8(a[1]));
    } else if (method == QLatin1String("GetFlowName") && HasArguments<short, short>(message)) {
        answer = QString::fromStdString(automation_.GetFlowName(Short(a[0]), Short(a[1])));
    } else if (method == QLatin1String("GetNumFlows") && HasArguments<short>(message)) {
        // The explicit short keeps the reply's type at n, as introspect declares it; a plain
        // QVariant would take the value as an int and send i.
        answer = QVariant::fromValue<short>(automation_.GetNumFlows(Short(a[0])));
    } else {
        return message.createErrorReply(QDBusError::UnknownMethod,
                                        method + QStringLiteral(" with these arguments"));
    }
    return message.createReply(answer);
}
