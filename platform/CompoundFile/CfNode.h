#pragma once

// The in-memory tree of an open compound file: what the reader builds, the handles change and
// the writer stores.

#include "CompoundFile/CfSpill.h"
#include "CompoundFile/CfStreamBytes.h"
#include "CompoundFile/CompoundFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// Storages deeper than this are refused, both in files read and in trees built, so every walk
// of a tree (copy, save, destruction) stays well inside the stack.
constexpr uint32_t kMaxDepth = 256;

struct NameLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const {
        return CompoundFile::CompareNames(a, b) < 0;
    }
};

using Bytes = std::vector<uint8_t>;

// Where a file's bytes are read from: the file itself or bytes already in memory.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual uint64_t Size() const = 0;
    // Fills `into` with the bytes from `at`: ReadFault when the system fails to read them,
    // FileCorrupt when the file ends first (it shrank while being read).
    [[nodiscard]] virtual CfResult ReadAt(uint64_t at, std::span<uint8_t> into) const = 0;
};

// The bytes of a large stream where they lie in its file, read only when asked for.
struct FileRun {
    std::shared_ptr<const ImageSource> file;
    uint64_t at = 0;
    uint64_t size = 0;
};

struct Node {
    std::u16string name;
    CfElementType type = CfElementType::Storage;
    // Stream contents: owned bytes (shared between a transacted copy and its base until one
    // side writes), or, until the first change, a run of the file image they were read from, or
    // for a large stream where they lie in the file; or a large stream written to a spill file
    // (shared like owned bytes; once it is part of a saved file, read only, as a file run).
    std::shared_ptr<StreamBytes> data;
    std::shared_ptr<const uint8_t[]> image; // keeps `imageRun` alive
    std::span<const uint8_t> imageRun;
    std::shared_ptr<const FileRun> fileRun;
    std::shared_ptr<SpillFile> spill;
    std::map<std::u16string, std::unique_ptr<Node>, NameLess> children;
    bool open = false; // a handle is open on this element

    uint64_t Size() const {
        return data      ? data->Size()
               : spill   ? spill->Size()
               : fileRun ? fileRun->size
                         : imageRun.size();
    }
    // Copies up to `into.size()` bytes of the contents from `at` and gives their count in
    // `read`; fails only when the file a large stream lies in cannot be read.
    [[nodiscard]] CfResult Read(uint64_t at, std::span<uint8_t> into, size_t& read) const;
    // Appends the contents to `out` as pieces in order; a stream in a file (its own or a spill
    // file) is read into a buffer kept in `loaded` first.
    [[nodiscard]] CfResult AppendPieces(std::vector<std::span<const uint8_t>>& out,
                                        std::vector<std::shared_ptr<uint8_t[]>>& loaded) const;
    // The stream contents for writing, first made private when shared or read from a file.
    [[nodiscard]] CfResult MutableData(StreamBytes*& out);
    // The spill file the stream's writes go to, or null when they go to memory.
    SpillFile* WritableSpill() const {
        return spill && spill.use_count() == 1 && spill->Writable() ? spill.get() : nullptr;
    }
    void ShareContents(const Node& other) {
        data = other.data;
        image = other.image;
        imageRun = other.imageRun;
        fileRun = other.fileRun;
        spill = other.spill;
    }
};

std::unique_ptr<Node> NewNode(std::u16string_view name, CfElementType type);
// A copy of the subtree: names, structure and (shared) contents; nothing in it is open.
std::unique_ptr<Node> Clone(const Node& node);
// Gives `target` the children of `source` (copies); `target` keeps its name.
void ReplaceChildren(Node& target, const Node& source);

std::u16string Utf16FromUtf8(std::string_view text);

} // namespace cf
