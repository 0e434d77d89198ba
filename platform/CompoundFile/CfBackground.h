#pragma once

// Work of a save that need not hold up the caller, done on threads of their own: syncing a file
// while it is still being written, and closing the file a save replaced.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace cf {

// Syncs a file whenever asked, on a thread of its own, while the caller goes on writing it. A
// disk with a write cache (a virtual machine's disk in the host's memory, a drive's own cache)
// takes written pages at once but makes a sync wait until they are stored, and that wait grows
// with what has come in since the last sync: 22 ms for the 41 MB of a 1,000-page book here,
// when its pages had all been written before the sync. Syncing as the file grows lets that
// happen while the rest is made, and leaves the save's own sync only the last part.
class BackgroundSync {
public:
    explicit BackgroundSync(int fd) : fd_(fd) {}
    ~BackgroundSync() { (void)Stop(); }
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // Asks for a sync of what the file holds by now; a sync under way takes it up when it ends.
    // Where no thread can be started, nothing happens: the save's sync does it all.
    void Request();
    // Waits for the sync under way and ends the thread (a later request starts another). Gives
    // the first error (an errno value) a sync met, and keeps giving it: the pages it concerns
    // are not known to be stored.
    [[nodiscard]] int Stop();

private:
    void Run();

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool wanted_ = false;
    bool stopping_ = false;
    int error_ = 0;
};

// Closes `fd` on a thread of its own. Closing the last descriptor of a file whose name a save
// has just given to the new file frees the old file's blocks, which took 12-18 ms for 41 MB on
// this machine's file system, after the save was already done. Closes at once where no thread
// can be started.
void CloseInBackground(int fd);

} // namespace cf
