#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// The desktop's request to end the program (SIGTERM at logout or shut-down, `kill`), turned into
// a request on the event loop. The signal handler only writes a byte into a pipe of its own, the
// one thing it may safely do; the loop reads it and calls `request`, which closes the program as
// File > Exit does. While the object lives the signal is handled; afterwards it is as before.
// One object at a time.
class UI_TerminationRequest : public QObject {
public:
    explicit UI_TerminationRequest(std::function<void()> request);
    ~UI_TerminationRequest() override;
    UI_TerminationRequest(const UI_TerminationRequest&) = delete;
    UI_TerminationRequest& operator=(const UI_TerminationRequest&) = delete;

    // False when the pipe or the handler could not be set up: the signal then ends the program
    // as it would without this object.
    bool IsInstalled() const { return installed_; }

private:
    void Read();

    std::function<void()> request_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
