#pragma once

// A large stream written to a file of its own as it grows, instead of into memory the process
// has never touched: on a virtual machine whose host takes back the memory its guest frees,
// such memory costs far more than the page cache the file's pages come from (see
// DESIGN-NOTE.md). The file has no name (it vanishes with its descriptor), lies in the folder
// of the compound file, and holds the stream where a save puts the largest stream, so that the
// save can write the rest of the new file around it and give it the file's name.

#include "CompoundFile/CfBackground.h"
#include "CompoundFile/CfStreamBytes.h"
#include "CompoundFile/CompoundFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace cf {

// A stream that passes this size by appends goes to a spill file.
constexpr uint64_t kSpillFrom = uint64_t{4} << 20;
// kSpillFrom, or the size a test set (see CfTesting.h).
uint64_t SpillThreshold();
// Where the stream lies in its spill file: right after the header, as the largest stream.
constexpr uint64_t kSpillAt = 512;

// Appends are gathered in buffers of 2 MB that begin at page boundaries (the stream lies 512
// bytes into the file, and writes that begin and end inside pages cost the page cache half as
// much again, in the write and in the sync), each written out by a thread of its own
// (cf::WriteBehind) once full, while the next one fills: a book's stream comes from its stream
// buffer a few KB at a time, and handing every byte to the page cache on the writer's own time
// was a fifth of the save. The part of the last page stays at the start of the next buffer.
// What waits goes to the file before anything else is done to it; a write that failed fails that
// and every later call, as the stream's bytes are then not all in the file.
class SpillFile {
public:
    // A spill file in `folder` holding `contents`. Where the folder takes no unnamed files, the
    // file is made under `temporaryName` (ending in XXXXXX) and its name removed at once; such
    // a file cannot be given a name again.
    [[nodiscard]] static CfResult Make(const std::string& folder, const std::string& temporaryName,
                                       const StreamBytes& contents,
                                       std::shared_ptr<SpillFile>& out);
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    uint64_t Size() const { return size_; }
    // The file, once Flush has put every byte of the stream in it.
    int Fd() const { return fd_; }
    // Writes and resizes go to the file until it becomes a saved file, or until a failure leaves
    // bytes past the stream that could show through a later gap.
    bool Writable() const { return writable_; }
    // A save can still take the file in place: writable, and never given a name yet.
    bool TakesSave() const { return writable_ && linkable_; }

    // Copies up to `into.size()` bytes from `at`; `read` is their count (0 at or past the end).
    [[nodiscard]] CfResult Read(uint64_t at, std::span<uint8_t> into, size_t& read);
    // Writes `bytes` at `at`, growing the stream; a gap reads as zeros (a hole in the file).
    [[nodiscard]] CfResult Write(uint64_t at, std::span<const uint8_t> bytes);
    [[nodiscard]] CfResult Resize(uint64_t size);
    // Writes the part of the last page still waiting.
    [[nodiscard]] CfResult Flush();
    // Before a save writes around the stream: writes what waits and hands every page of the
    // stream to the disk, which then works while the rest of the save is written.
    [[nodiscard]] CfResult HandToDisk();
    // Waits for the writes and syncs under way and gives the buffers back; fails when the disk
    // failed some of the stream's pages meanwhile, and so does every later save: those bytes
    // are lost.
    [[nodiscard]] CfResult StopSyncing();

    // A save that wrote around the stream failed: the file is cut back to the stream. With
    // `lastTry` (it was named once, and the system links a file without a name only once; or
    // naming it failed) later saves write a new file as usual.
    void SaveFailed(bool lastTry);
    // The file is now the saved file: it is never written again.
    void Saved() { writable_ = false; }

private:
    static constexpr uint64_t kPage = 4096;
    static constexpr size_t kBufferSize = WriteBehind::kBufferSize;

    SpillFile(int fd, bool linkable);
    CfResult Append(std::span<const uint8_t> bytes);
    // Hands what the buffer holds to the writer; a part of a page at its end goes on in the next.
    void Submit();
    // Waits until the file holds everything handed over; the first write error, for good.
    CfResult Drain();
    // Writes a piece of the file (on the writer's thread), then hands the disk what came.
    int WritePiece(std::span<const uint8_t> bytes, uint64_t at);
    // Hands the pages written up to `end` to the disk a window at a time, as they come.
    void Stream(uint64_t end);
    // Cuts the file back to the end of the stream; where that fails, it is written no more.
    void CutToStream();

    int fd_;
    uint64_t size_ = 0;
    bool writable_ = true;
    bool linkable_;
    // The file's bytes from the page boundary `bufferAt_` to the end of the stream, when
    // `bufferKnown_` (null until the first append); `bufferWaiting_` when they are not all
    // handed to the writer yet.
    uint8_t* buffer_ = nullptr;
    uint64_t bufferAt_ = 0;
    bool bufferKnown_ = true;
    bool bufferWaiting_ = false;
    int writeError_ = 0; // the first error a write of the stream met
    // Pages before `handedAt_` are on their way to the disk; those before `droppedAt_` are
    // there and out of the page cache, and a sync of the file was asked for. The writer's thread
    // keeps them while it writes.
    static constexpr uint64_t kHandEvery = uint64_t{2} << 20;
    static constexpr uint64_t kDropEvery = uint64_t{4} << 20;
    static constexpr uint64_t kKeepHanded = uint64_t{4} << 20;
    static constexpr uint64_t kLongFrom = uint64_t{32} << 20; // all three twice as large past it
    uint64_t handedAt_ = 0;
    uint64_t droppedAt_ = 0;
    BackgroundSync sync_;
    int diskError_ = 0; // the first error the disk gave a window's pages
    WriteBehind writer_;
};

} // namespace cf
