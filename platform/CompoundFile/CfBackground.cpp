#include "CompoundFile/CfBackground.h"

#include "CompoundFile/CfTesting.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace cf {

void BackgroundSync::Request() {
    const std::lock_guard lock(mutex_);
    wanted_ = true;
    if (thread_.joinable()) {
        wake_.notify_one();
        return;
    }
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        wanted_ = false;
    }
}

int BackgroundSync::Stop() {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        stopping_ = true;
        wake_.notify_one();
        lock.unlock();
        thread_.join();
        lock.lock();
        stopping_ = false;
        wanted_ = false;
    }
    return error_;
}

void BackgroundSync::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (!wanted_) {
            return; // stopping, with every sync asked for done
        }
        wanted_ = false;
        lock.unlock();
        const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
        lock.lock();
        if (error_ == 0) {
            error_ = error;
        }
    }
}

namespace {

// The closes under way, for tests that look at the descriptors the process holds. Never
// destroyed: a close may still end while the process exits.
struct Closing {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

Closing& Closes() {
    static Closing& closing = *new Closing;
    return closing;
}

} // namespace

void CloseInBackground(int fd) {
    Closing& closing = Closes();
    {
        const std::lock_guard lock(closing.mutex);
        ++closing.count;
    }
    const auto close = [fd, &closing] {
        ::close(fd);
        const std::lock_guard lock(closing.mutex);
        --closing.count;
        closing.done.notify_all();
    };
    try {
        std::thread(close).detach();
    } catch (const std::system_error&) {
        close();
    }
}

namespace testing {

void WaitForBackgroundCloses() {
    Closing& closing = Closes();
    std::unique_lock lock(closing.mutex);
    closing.done.wait(lock, [&] { return closing.count == 0; });
}

} // namespace testing

} // namespace cf
