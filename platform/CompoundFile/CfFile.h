#pragma once

// The file behind an open compound file: reading it whole, the writer's lock, and saving a
// fresh image crash-safely (temporary file in the same folder, synced, renamed over).

#include "CompoundFile/CfNode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace cf {

CfResult ResultFromErrno(int error);

class FileState {
public:
    FileState() = default;
    ~FileState();
    FileState(const FileState&) = delete;
    FileState& operator=(const FileState&) = delete;

    // Opens `path` for reading, or for writing under the writer's lock, and reads its tree.
    CfResult Open(const std::string& path, bool writable);
    // Creates `path` (replacing an existing file only with `replace`) under the writer's lock;
    // a new file gets an empty tree on disk at once, an existing one keeps its bytes until the
    // first save.
    CfResult Create(const std::string& path, bool replace);
    CfResult OpenBytes(std::span<const uint8_t> bytes);

    // Writes `root` as the new contents of the file. When the largest stream lies in a spill
    // file of this file, the rest of the new file is written around it there, and that file
    // takes the name.
    CfResult Save(const Node& root);
    // Whether the file on disk already holds byte for byte the image Save would write for
    // `root`; needs the writer's lock. A failure to read the file answers false.
    bool HoldsImageOf(const Node& root) const;

    // Writes to a stream of this file's tree at `at`. The first stream that passes the spill
    // size by appends, while no other stream of the file is being spilled, goes on in a spill
    // file in the file's folder; a folder that takes no spill file leaves it in memory.
    [[nodiscard]] CfResult WriteStream(Node& node, uint64_t at, std::span<const uint8_t> bytes);
    [[nodiscard]] CfResult ResizeStream(Node& node, uint64_t size);

    const std::string& Path() const { return path_; }
    bool Writable() const { return lockFd_ >= 0; }
    Node& Tree() { return *tree_; }
    void Changed() { ++changes_; }
    void Saved() { savedChanges_ = changes_; }
    bool Unsaved() const { return changes_ != savedChanges_; }

private:
    CfResult LockWriter(int fd);
    // Removes what saves of this file that never ended left in its folder; call with the
    // writer's lock held.
    void RemoveStaleTemporaries() const;
    void ResolveSavePath();
    std::string TemporaryBase() const;
    // Moves the stream to a spill file when it may have one; false when it stays in memory.
    bool Spill(Node& node);

    std::string path_;
    std::string savePath_; // path_ with symbolic links resolved: a save replaces the file itself
    std::unique_ptr<Node> tree_;
    int lockFd_ = -1;                // open while writable; holds the writer's lock
    std::weak_ptr<SpillFile> spill_; // the stream being spilled, if any
    bool spillRefused_ = false;      // the folder took no spill file: do not try again
    uint64_t changes_ = 0;
    uint64_t savedChanges_ = 0;
};

} // namespace cf
