#pragma once

#include "CompoundFile/CompoundFile.h"

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

// A stream buffer over one compound-file stream. The first three quarters of its buffer
// collect output, the last quarter holds input read ahead (a long read goes on in a read-ahead
// buffer of its own that grows); the compound-file stream is called only when one of them is
// used up or the buffer is synchronised. Only one of the two areas is in use at a time: the
// first write after reading moves the stream back to where the reader stands, and the first
// read after writing writes the output first, so reading and writing may follow each other.
// Output written on and on collects in a larger area at each hand-over (twice as much, up to
// 256 KB): a stream of tens of megabytes costs the compound file a few hundred calls, and a
// large stream spilled to its file takes each area from where it lies, while it is still in the
// processor's cache. (Handing a long write to the stream from where it lies instead, past the
// area, made a book's save slower: the system copied 30 MB of stored lines from memory at a
// seventh of the speed of a copy into the area.)
class StorageStreamBuf : public std::streambuf {
public:
    static constexpr size_t DefaultSize = 8192;

    // `size` is rounded up to a multiple of 4, at least 8.
    explicit StorageStreamBuf(size_t size = DefaultSize);
    // Synchronises (pending output is written) and releases the stream.
    ~StorageStreamBuf() override;

    // Opens (or with `create`, creates) the stream `name` in `storage`: 0, or -1 when this
    // buffer already has a stream or the open failed.
    [[nodiscard]] int Open(const std::shared_ptr<CfStorage>& storage, std::u16string_view name,
                           uint32_t flags, bool create);
    // Attaches a stream opened elsewhere; -1 when there already is one.
    [[nodiscard]] int Attach(std::shared_ptr<CfStream> stream);
    bool IsOpen() const { return stream_ != nullptr; }

    // Writes all pending output: 0, or -1 (the bytes stay pending).
    [[nodiscard]] int FlushOutput();
    // Moves the stream back over the bytes read ahead but not used, and forgets them.
    [[nodiscard]] int DropInput();
    // The result of the last failed call on the stream (Ok when none failed).
    CfResult LastFailure() const { return lastFailure_; }
    // While only read, a large stream not changed since its file was opened: its bytes where
    // they lie in the file (one object for the life of this buffer), and in `offset` where the
    // next byte read lies in them; else null.
    std::shared_ptr<const CfStreamImage> FileImage(uint64_t& offset);

protected:
    int_type overflow(int_type ch) override;
    int_type underflow() override;
    int sync() override;
    // Moves the reading place on or back from where it stands (std::ios_base::cur only, while
    // no output is pending): within the bytes read ahead by moving past them, else in the stream,
    // which is read ahead afresh from there. A reader that passes over bytes it need not look at
    // (a list's stored lines, read again later from the file) copies none of them. Fails (-1) for
    // any other direction, for output, or before the start.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;

private:
    void ResetPutArea();
    // After a hand-over of a full area: the next one twice as large, up to kMostWriteBehind.
    void GrowPutArea();
    void EmptyGetArea();

    std::shared_ptr<CfStream> stream_;
    std::vector<char> buffer_;
    size_t putSize_;
    // A stream read on and on reads ahead more at each refill (twice as much, up to
    // kMostReadAhead), into a buffer of its own once the buffer's quarter is too small: a long
    // stream then costs the file a few hundred calls instead of one for every quarter's worth.
    static constexpr size_t kMostReadAhead = size_t{256} << 10;
    std::vector<char> readAhead_;
    size_t nextReadAhead_ = 0; // 0: the buffer's own quarter
    static constexpr size_t kMostWriteBehind = size_t{256} << 10;
    std::unique_ptr<char[]> writeBehind_; // empty: the buffer's first three quarters
    size_t writeBehindSize_ = 0;
    CfResult lastFailure_ = CfResult::Ok;
    std::shared_ptr<const CfStreamImage> fileImage_;
};
