#pragma once

// Work of a save that need not hold up the caller, done on threads of their own: writing a file
// and syncing it while it is still being made, and closing the file a save replaced.

#include "CompoundFile/CfChunkMemory.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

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

// Writes pieces of a file on a thread of its own while the caller goes on making the next ones.
// Handing bytes to the page cache is most of what writing a large stream costs the writer (the
// system copies every byte and finds the file's blocks for every page: about 10 ms of a
// 1,000-page book's 50 ms save); here the caller only fills buffers, which a second processor
// writes out meanwhile. A few buffers of kBufferSize go round: the caller waits for one only
// when the writer is that far behind.
class WriteBehind {
public:
    static constexpr size_t kBufferSize = kHugePageSize;
    // Writes the bytes at the offset; gives 0 or an errno value. Runs on the writer's thread, or
    // on the caller's where no thread can be started, one piece after another, in the order
    // they were handed over.
    using WriteFn = std::function<int(std::span<const uint8_t> bytes, uint64_t at)>;

    explicit WriteBehind(WriteFn write) : write_(std::move(write)) {}
    ~WriteBehind() { (void)Release(); }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // A buffer of kBufferSize bytes to fill, waiting for the writer to be done with one when
    // all are out. Throws std::bad_alloc.
    uint8_t* Buffer();
    // Hands the first `size` bytes of `buffer` (from Buffer()) over, to be written at `at`; its
    // bytes stay as they are until Buffer() gives it out again, so the caller may still read
    // them. After a write failed, nothing more is written.
    void Submit(uint8_t* buffer, size_t size, uint64_t at);
    // Gives the buffer back unwritten.
    void Return(uint8_t* buffer);
    // Waits until every piece handed over is written. Gives the first error (an errno value) a
    // write met, and keeps giving it.
    [[nodiscard]] int Drain();
    // The first error a write met so far, without waiting.
    [[nodiscard]] int Error();
    // Drains, ends the thread and gives the buffers back (later calls start afresh).
    [[nodiscard]] int Release();

private:
    static constexpr size_t kBuffers = 3;
    struct Piece {
        uint8_t* buffer;
        size_t size;
        uint64_t at;
    };
    void Run();
    // The piece written where the caller is (no thread), the lock held.
    void WriteHere(const Piece& piece);

    WriteFn write_;
    std::mutex mutex_;
    std::condition_variable wake_; // a piece or the stop for the writer
    std::condition_variable done_; // a buffer back, or the writer idle
    std::thread thread_;
    std::deque<Piece> queue_;
    std::vector<Chunk> chunks_;
    std::vector<uint8_t*> free_;
    bool writing_ = false;
    bool stopping_ = false;
    int error_ = 0;
};

// Closes `fd` on a thread of its own. Closing the last descriptor of a file whose name a save
// has just given to the new file frees the old file's blocks, which took 12-18 ms for 41 MB on
// this machine's file system, after the save was already done. Closes at once where no thread
// can be started.
void CloseInBackground(int fd);

} // namespace cf
