#pragma once

#include "oa/AutomationDriver.h"

#include <cstdint>

// The word processor's calls (AutomationServers.h), and its connection kept across edits: a
// word processor the user closed is found gone by IsAlive and started again by Connect.
class WordBasicDriver : public AutomationDriver {
public:
    // The title the word processor is activated by.
    static constexpr const char* kApplicationTitle = "Microsoft Word";
    // The format Invoke84 saves in: RTF.
    static constexpr int16_t kRtfFormat = 6;

    explicit WordBasicDriver(QDBusConnection bus);

    // True at once while alive; else the word processor is found, or started, anew.
    bool Connect();
    // False when none was held.
    bool Disconnect();
    // Pings the word processor: an answer, even an error it sends, means alive; one that cannot
    // be reached is let go.
    bool IsAlive();
    // The name of the first window (lowest number) whose file is `path`, compared without
    // regard to case; empty when none.
    QString FindWindowByName(const QString& path);

    void Invoke80(const QString& path);
    void Invoke84(const QString& path, int16_t format);
    int16_t CountWindows();
    QString GetWindowName(int16_t window);
    void Invoke32866(const QString& windowName);
    void Invoke32928(int16_t how);
    void Invoke33057(const QString& title);
    QString GetStringResult(int16_t window);
    int32_t Ping();
};
