#include "oa/WordBasicDriver.h"

#include "oa/AutomationServers.h"

WordBasicDriver::WordBasicDriver(QDBusConnection bus)
    : AutomationDriver(std::move(bus), {word_processor::kServiceName, word_processor::kObjectPath,
                                        word_processor::kInterface}) {}

bool WordBasicDriver::Connect() {
    return IsAlive() || CreateDispatch();
}

bool WordBasicDriver::Disconnect() {
    if (!HasDispatch()) {
        return false;
    }
    ReleaseDispatch();
    return true;
}

bool WordBasicDriver::IsAlive() {
    if (!HasDispatch()) {
        return false;
    }
    try {
        (void)Ping();
        return true;
    } catch (const AutomationError& error) {
        if (error.ServerAnswered()) {
            return true;
        }
    }
    Disconnect();
    return false;
}

QString WordBasicDriver::FindWindowByName(const QString& path) {
    const int16_t count = CountWindows();
    for (int16_t window = 1; window <= count && window > 0; ++window) {
        if (GetStringResult(window).compare(path, Qt::CaseInsensitive) == 0) {
            return GetWindowName(window);
        }
    }
    return {};
}

void WordBasicDriver::Invoke80(const QString& path) {
    (void)Call("Invoke80", {AsVariantArgument(path)});
}

void WordBasicDriver::Invoke84(const QString& path, int16_t format) {
    (void)Call("Invoke84", {AsVariantArgument(path), AsVariantArgument<short>(format)});
}

int16_t WordBasicDriver::CountWindows() {
    return CallFor<short>("CountWindows");
}

QString WordBasicDriver::GetWindowName(int16_t window) {
    return CallFor<QString>("GetWindowName", {AsVariantArgument<short>(window)});
}

void WordBasicDriver::Invoke32866(const QString& windowName) {
    (void)Call("Invoke32866", {windowName});
}

void WordBasicDriver::Invoke32928(int16_t how) {
    (void)Call("Invoke32928", {AsVariantArgument<short>(how)});
}

void WordBasicDriver::Invoke33057(const QString& title) {
    (void)Call("Invoke33057", {AsVariantArgument(title)});
}

QString WordBasicDriver::GetStringResult(int16_t window) {
    return CallFor<QString>("GetStringResult", {AsVariantArgument<short>(window)});
}

int32_t WordBasicDriver::Ping() {
    return CallFor<int32_t>("Ping");
}
