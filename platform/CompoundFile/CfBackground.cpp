/*
 * Runs syncs, writes and closes on threads of their own. BackgroundSync and WriteBehind each start
 * a worker at the first request, guard their state with one mutex, and let go of it while the
 * worker is in the system call or the write function, so the caller can go on. Both keep the first
 * error they meet. StopWorker() lets a worker finish what was asked for before it joins.
 * CloseInBackground() uses a detached thread for each close and counts those under way.
 */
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
        // With no worker to take it up, the request is dropped.
        wanted_ = false;
    }
}

namespace {

// Tells a worker to stop once its work is done and waits for it; `lock` holds the worker's mutex.
void StopWorker(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                std::thread& thread, bool& stopping) {
    stopping = true;
    wake.notify_one();
    // The worker needs the mutex to wake and to finish, so joining with it held would never end.
    lock.unlock();
    thread.join();
    lock.lock();
    // Reset under the lock, or the next worker would see the old stop and end as soon as it had no
    // work.
    stopping = false;
}

} // namespace

int BackgroundSync::Stop() {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        StopWorker(lock, wake_, thread_, stopping_);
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
        // Cleared before the sync starts, so a request that comes in during it sets the flag again
        // and gets a sync of its own. Several such requests end in one sync.
        wanted_ = false;
        lock.unlock();
        const int error = ::fdatasync(fd_) == 0 ? 0 : errno;
        lock.lock();
        if (error_ == 0) {
            error_ = error;
        }
    }
}

uint8_t* WriteBehind::Buffer() {
    std::unique_lock lock(mutex_);
    // Buffers are made only when needed: the first three calls may each allocate one, and after
    // that a caller waits for one to come back.
    if (free_.empty() && chunks_.size() < kBuffers) {
        const Chunk chunk = AllocateChunk(kBufferSize);
        chunks_.push_back(chunk);
        return chunk.data;
    }
    done_.wait(lock, [this] { return !free_.empty(); });
    uint8_t* const buffer = free_.back();
    free_.pop_back();
    return buffer;
}

void WriteBehind::Submit(uint8_t* buffer, size_t size, uint64_t at) {
    const std::lock_guard lock(mutex_);
    const Piece piece{buffer, size, at};
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No worker means that nothing is queued, so writing at once keeps the order.
            WriteHere(piece);
            return;
        }
    }
    queue_.push_back(piece);
    wake_.notify_one();
}

void WriteBehind::Return(uint8_t* buffer) {
    const std::lock_guard lock(mutex_);
    free_.push_back(buffer);
    done_.notify_all();
}

void WriteBehind::WriteHere(const Piece& piece) {
    if (error_ == 0) {
        error_ = write_(std::span<const uint8_t>(piece.buffer, piece.size), piece.at);
    }
    free_.push_back(piece.buffer);
}

int WriteBehind::Drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: Run() takes a piece out before writing it, and `writing_`
    // covers that last one.
    done_.wait(lock, [this] { return queue_.empty() && !writing_; });
    return error_;
}

int WriteBehind::Error() {
    const std::lock_guard lock(mutex_);
    return error_;
}

int WriteBehind::Release() {
    const int error = Drain();
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        StopWorker(lock, wake_, thread_, stopping_);
    }
    // Frees every buffer, so pointers got from Buffer() are no longer valid after this.
    for (const Chunk& chunk : chunks_) {
        ReleaseChunk(chunk);
    }
    chunks_.clear();
    free_.clear();
    return error;
}

void WriteBehind::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) {
            return; // stopping, with every piece written
        }
        const Piece piece = queue_.front();
        queue_.pop_front();
        writing_ = true;
        // After a failure the remaining pieces still pass through here unwritten, so that their
        // buffers come back and Drain() can end.
        const bool failed = error_ != 0;
        lock.unlock();
        const int error =
            failed ? 0 : write_(std::span<const uint8_t>(piece.buffer, piece.size), piece.at);
        lock.lock();
        if (error_ == 0) {
            error_ = error;
        }
        writing_ = false;
        free_.push_back(piece.buffer);
        done_.notify_all();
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
        // Counted before the thread starts, so a wait begun right after this call can't miss the
        // close.
        ++closing.count;
    }
    // Takes `fd` by value because the detached thread may outlive this call.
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
