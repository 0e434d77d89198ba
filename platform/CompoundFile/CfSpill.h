#pragma once

// A large stream written to a file of its own as it grows, instead of into memory the process
// has never touched: on a virtual machine whose host takes back the memory its guest frees,
// such memory costs far more than the page cache the file's pages come from (see
// DESIGN-NOTE.md). The file has no name (it vanishes with its descriptor), lies in the folder
// of the compound file, and holds the stream where a save puts the first large stream, so that
// the save can write the rest of the new file around it and give it the file's name.

#include "CompoundFile/CfStreamBytes.h"
#include "CompoundFile/CompoundFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace cf {

// A stream that passes this size by appends goes to a spill file.
constexpr uint64_t kSpillFrom = uint64_t{16} << 20;
// kSpillFrom, or the size a test set (see CfTesting.h).
uint64_t SpillThreshold();
// Where the stream lies in its spill file: right after the header, as the first large stream.
constexpr uint64_t kSpillAt = 512;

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
    int Fd() const { return fd_; }
    // Writes and resizes go to the file until it becomes a saved file, or until a failure leaves
    // bytes past the stream that could show through a later gap.
    bool Writable() const { return writable_; }
    // A save can still take the file in place: writable, and never given a name yet.
    bool TakesSave() const { return writable_ && linkable_; }

    // Copies up to `into.size()` bytes from `at`; `read` is their count (0 at or past the end).
    [[nodiscard]] CfResult Read(uint64_t at, std::span<uint8_t> into, size_t& read) const;
    // Writes `bytes` at `at`, growing the stream; a gap reads as zeros (a hole in the file).
    [[nodiscard]] CfResult Write(uint64_t at, std::span<const uint8_t> bytes);
    [[nodiscard]] CfResult Resize(uint64_t size);

    // A save that wrote around the stream failed: the file is cut back to the stream. With
    // `lastTry` (it was named once, and the system links a file without a name only once; or
    // naming it failed) later saves write a new file as usual.
    void SaveFailed(bool lastTry);
    // The file is now the saved file: it is never written again.
    void Saved() { writable_ = false; }

private:
    SpillFile(int fd, bool linkable) : fd_(fd), linkable_(linkable) {}
    // Cuts the file back to the end of the stream; where that fails, it is written no more.
    void CutToStream();

    int fd_;
    uint64_t size_ = 0;
    bool writable_ = true;
    bool linkable_;
};

} // namespace cf
