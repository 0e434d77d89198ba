#pragma once

// CompoundFile: our own reader and writer of the open compound-file format (version 3: 512-byte
// sectors, 64-byte mini sectors below 4096 bytes, 128-byte directory entries). A file is a tree
// of named storages (folders) and streams (byte sequences).
//
// - A file is read whole on open and validated; the tree then lives in memory. Every change is
//   made to that tree; the file itself is only ever replaced whole: a fresh, compact file is
//   written to a temporary in the same folder, synced and renamed over the original.
// - Roots: CompoundFile::Create / Open / OpenBytes hand out the root storage. A direct root
//   writes the file on Commit() and, when changed since, when its last handle goes away. A
//   transacted root writes only on Commit(); Revert() goes back to the last commit.
// - Handles are shared pointers. A child keeps its parent alive, so a stream may outlive the
//   storage handles it was opened through; a copy of a handle is the same open element.
// - An element can be open through one handle at a time: a second open of an element that is
//   open gives CfResult::AccessDenied. A file can be open for writing by one writer at a time
//   (an advisory lock on the file): a second writer gets CfResult::LockViolation. Readers take no
//   lock; they see the last complete save.
// - Names are UTF-16, 1 to 31 units, without '/', '\', ':' or '!'. Look-up ignores case; names
//   are ordered by length and then by their upper-case forms (the format's own order).
// - Results are the platform's storage result codes (negative = failure), so a layer above can
//   map them one to one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cf {
constexpr int32_t ResultCode(uint32_t bits) {
    return static_cast<int32_t>(bits);
}
struct Node;
struct FileRun;
class FileState;
} // namespace cf

// Result of every operation: the storage result codes of the platform. Ok is the only success.
enum class [[nodiscard]] CfResult : int32_t{
    Ok = 0,
    Failure = cf::ResultCode(0x80004005),            // unspecified failure
    InvalidFunction = cf::ResultCode(0x80030001),    // operation not possible here
    FileNotFound = cf::ResultCode(0x80030002),       // file or element not found
    PathNotFound = cf::ResultCode(0x80030003),       // folder of the file not found
    TooManyOpenFiles = cf::ResultCode(0x80030004),   // out of file descriptors
    AccessDenied = cf::ResultCode(0x80030005),       // permissions, read-only, element open
    InsufficientMemory = cf::ResultCode(0x80030008), // allocation failed
    WriteFault = cf::ResultCode(0x8003001D),         // the disk refused a write or sync
    ReadFault = cf::ResultCode(0x8003001E),          // the disk refused a read
    ShareViolation = cf::ResultCode(0x80030020),
    LockViolation = cf::ResultCode(0x80030021), // another writer has the file open
    FileAlreadyExists = cf::ResultCode(0x80030050),
    InvalidParameter = cf::ResultCode(0x80030057),
    MediumFull = cf::ResultCode(0x80030070),    // out of disk space or quota
    InvalidHeader = cf::ResultCode(0x800300FB), // not a compound file of a version we read
    InvalidName = cf::ResultCode(0x800300FC),
    InvalidFlag = cf::ResultCode(0x800300FF), // mode flags unknown or not allowed here
    Reverted = cf::ResultCode(0x80030102),    // the element went away with a revert
    FileCorrupt = cf::ResultCode(0x80030109), // damaged compound file
};

// Stable English name of a result, for logs and test output.
const char* CfResultName(CfResult result);

// Mode flags: the platform's storage mode bits. One access value, optionally or-ed with
// CfCreate and CfTransacted; the sharing bits are accepted and every open is exclusive.
constexpr uint32_t CfRead = 0x0;
constexpr uint32_t CfWrite = 0x1;
constexpr uint32_t CfReadWrite = 0x2;
constexpr uint32_t CfShareExclusive = 0x10;
constexpr uint32_t CfShareDenyWrite = 0x20;
constexpr uint32_t CfShareDenyRead = 0x30;
constexpr uint32_t CfShareDenyNone = 0x40;
constexpr uint32_t CfCreate = 0x1000;      // create, replacing an element or file of that name
constexpr uint32_t CfTransacted = 0x10000; // changes stay private until Commit

// The largest stream version 3 of the format holds.
constexpr uint64_t CfMaxStreamSize = 0x7FFFFFFF;

enum class CfElementType : uint8_t { Storage = 1, Stream = 2 };
enum class CfSeek : uint8_t { Set = 0, Current = 1, End = 2 };

struct CfStat {
    std::u16string name; // element name; for a root opened from a file, the file's path
    CfElementType type = CfElementType::Storage;
    uint64_t size = 0;  // bytes of a stream; 0 for a storage
    uint32_t flags = 0; // mode flags of the open element (0 in an enumeration)
};

class CfStorage;
class CfStream;

// The open-a-file side of the library.
class CompoundFile {
public:
    // Creates a file. With CfCreate an existing file is replaced (at the first save; until then
    // it stays as it was), without it an existing file gives FileAlreadyExists. Needs write
    // access in `flags`.
    [[nodiscard]] static CfResult Create(const std::string& path, uint32_t flags,
                                         std::shared_ptr<CfStorage>& root);
    // Opens an existing file with the given access; CfCreate is not allowed here.
    [[nodiscard]] static CfResult Open(const std::string& path, uint32_t flags,
                                       std::shared_ptr<CfStorage>& root);
    // Reads a compound file held in memory, read-only (no file behind it).
    [[nodiscard]] static CfResult OpenBytes(std::span<const uint8_t> bytes,
                                            std::shared_ptr<CfStorage>& root);
    // Rewrites the file compactly under the same path; a file that is compact already is not
    // written at all. On failure it stays as it was.
    [[nodiscard]] static CfResult Compact(const std::string& path);

    // True for 1 to 31 UTF-16 units without '/', '\', ':', '!' or a zero unit.
    static bool IsValidName(std::u16string_view name);
    // The format's order: shorter names first, then unit by unit on the upper-case forms.
    static int CompareNames(std::u16string_view a, std::u16string_view b);
};

class CfStorage : public std::enable_shared_from_this<CfStorage> {
public:
    ~CfStorage();
    CfStorage(const CfStorage&) = delete;
    CfStorage& operator=(const CfStorage&) = delete;

    // Creates a child (CfCreate replaces an existing element of that name, which must not be
    // open; without it an existing name gives FileAlreadyExists). `flags` is the child's mode.
    [[nodiscard]] CfResult CreateStorage(std::u16string_view name, uint32_t flags,
                                         std::shared_ptr<CfStorage>& out);
    [[nodiscard]] CfResult CreateStream(std::u16string_view name, uint32_t flags,
                                        std::shared_ptr<CfStream>& out);
    // Opens an existing child; FileNotFound when there is none of that kind.
    [[nodiscard]] CfResult OpenStorage(std::u16string_view name, uint32_t flags,
                                       std::shared_ptr<CfStorage>& out);
    [[nodiscard]] CfResult OpenStream(std::u16string_view name, uint32_t flags,
                                      std::shared_ptr<CfStream>& out);

    // The direct children, in the format's name order.
    [[nodiscard]] CfResult Enumerate(std::vector<CfStat>& out) const;
    [[nodiscard]] CfResult Stat(CfStat& out) const;
    // Removes a child and everything in it; the child must not be open.
    [[nodiscard]] CfResult DestroyElement(std::u16string_view name);
    // Renames a child that is not open; FileAlreadyExists when the new name is taken.
    [[nodiscard]] CfResult RenameElement(std::u16string_view oldName, std::u16string_view newName);

    // Transacted: hands the changes to the parent (a root: writes the file). Direct root:
    // writes the file. Direct child: nothing to do.
    [[nodiscard]] CfResult Commit();
    // Transacted: drops the changes since the last commit; children opened through this
    // storage then answer Reverted. Direct: nothing to do.
    [[nodiscard]] CfResult Revert();

    uint32_t Flags() const { return flags_; }

private:
    friend class CompoundFile;
    friend class CfStream;
    CfStorage() = default;
    static std::shared_ptr<CfStorage> NewRoot(std::shared_ptr<cf::FileState> file, uint32_t flags);

    CfResult Usable() const;
    CfResult OpenChild(std::u16string_view name, uint32_t flags, CfElementType type, bool create,
                       std::shared_ptr<CfStorage>* storage, std::shared_ptr<CfStream>* stream);
    void Invalidate();
    void InvalidateChildren();
    void Changed();

    std::shared_ptr<cf::FileState> file_;
    std::shared_ptr<CfStorage> parent_; // keeps the view this element lives in alive
    cf::Node* base_ = nullptr;          // the element in the parent's view (or the file's tree)
    std::unique_ptr<cf::Node> private_; // transacted: the working copy
    cf::Node* view_ = nullptr;          // what operations see: base_ or private_
    uint32_t flags_ = 0;
    uint32_t depth_ = 0;
    bool reverted_ = false;
    std::vector<std::weak_ptr<CfStorage>> openStorages_;
    std::vector<std::weak_ptr<CfStream>> openStreams_;
};

// The bytes of a large stream where they lie in the file it was opened from, readable by offset
// after the stream, its storages and the file's handles are closed: a reader that would copy most
// of such a stream keeps where its parts lie instead and reads them again when asked for. Saves
// never write into a file that was read, so the bytes stay those of the open. Parts are mostly
// asked for in the order they lie (the lines of a page, one after another), so a short read
// takes the next 64 KB from the file at once and the following parts come from that window.
class CfStreamImage {
public:
    explicit CfStreamImage(std::shared_ptr<const cf::FileRun> run);
    ~CfStreamImage();
    uint64_t Size() const;
    // Fills `into` from `at`: FileCorrupt when the bytes are past the stream's end or the file
    // was cut short since, ReadFault when the system fails to read them.
    [[nodiscard]] CfResult ReadAt(uint64_t at, std::span<uint8_t> into) const;

private:
    static constexpr size_t kWindow = size_t{64} << 10;

    std::shared_ptr<const cf::FileRun> run_;
    mutable std::mutex mutex_;
    mutable std::vector<uint8_t> window_;
    mutable uint64_t windowAt_ = 0;
};

class CfStream {
public:
    ~CfStream();
    CfStream(const CfStream&) = delete;
    CfStream& operator=(const CfStream&) = delete;

    // Reads up to `into.size()` bytes from the position; fewer (or 0) at the end.
    [[nodiscard]] CfResult Read(std::span<uint8_t> into, size_t& read);
    // Writes at the position, growing the stream (a gap after a seek past the end reads as
    // zeros). MediumFull when the stream would pass the format's 2 GB limit.
    [[nodiscard]] CfResult Write(std::span<const uint8_t> bytes, size_t& written);
    // Moves the position; InvalidFunction for a position before the start.
    [[nodiscard]] CfResult Seek(int64_t offset, CfSeek origin, uint64_t& position);
    [[nodiscard]] CfResult SetSize(uint64_t size);
    [[nodiscard]] CfResult Stat(CfStat& out) const;
    uint64_t Size() const;
    uint64_t Position() const { return position_; }
    uint32_t Flags() const { return flags_; }
    // The stream's bytes where they lie in its file, while it is a large stream not changed
    // since the open; null otherwise (its bytes are in memory, or written since).
    std::shared_ptr<const CfStreamImage> FileImage() const;

private:
    friend class CfStorage;
    CfStream() = default;
    CfResult Usable() const;

    std::shared_ptr<CfStorage> parent_;
    cf::Node* node_ = nullptr;
    uint64_t position_ = 0;
    uint32_t flags_ = 0;
    bool reverted_ = false;
};
