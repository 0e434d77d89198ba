#include "ui/frame/UI_TerminationRequest.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's ends: the handler writes, the event loop reads. -1 while no object lives.
int pipeRead = -1;
int pipeWrite = -1;
struct sigaction previous {};

extern "C" void OnTerminationSignal(int) {
    // Only async-signal-safe calls here; errno belongs to the code the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    (void)!::write(pipeWrite, &byte, 1);
    errno = saved;
}

} // namespace

UI_TerminationRequest::UI_TerminationRequest(std::function<void()> request)
    : request_(std::move(request)) {
    if (pipeRead >= 0) {
        return;
    }
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    pipeRead = ends[0];
    pipeWrite = ends[1];
    notifier_ = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = ::sigaction(SIGTERM, &action, &previous) == 0;
}

UI_TerminationRequest::~UI_TerminationRequest() {
    if (!installed_ && notifier_ == nullptr) {
        return;
    }
    if (installed_) {
        (void)::sigaction(SIGTERM, &previous, nullptr);
    }
    delete notifier_;
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = -1;
    pipeWrite = -1;
}

void UI_TerminationRequest::Read() {
    std::array<char, 64> bytes{};
    bool requested = false;
    // Several signals before the loop came round are one request.
    while (::read(pipeRead, bytes.data(), bytes.size()) > 0) {
        requested = true;
    }
    if (requested && request_) {
        request_();
    }
}
