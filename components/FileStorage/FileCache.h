#pragma once

#include "FileStorage/FileName.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One copy in the image cache: its name, how many images hold it, and the size of the source
// when it was copied.
class CacheEntry {
public:
    CacheEntry(const FileName& name, uint64_t size) : fileName_(name), size_(size) {}

    const FileName& GetFileName() const { return fileName_; }
    int32_t RefCount() const { return refCount_; }
    uint64_t Size() const { return size_; }

private:
    friend class FileCache;
    FileName fileName_;
    int32_t refCount_ = 1;
    uint64_t size_ = 0;
};

// The image cache: copies image files from slow places (the content disc, folders reached
// through the search roots) into a folder on the local disk and hands out the copy's name.
// Copies are shared and counted; the last release deletes a copy. There is no eviction: when the
// disk is short of space, files are simply used where they are.
//
// A file is copied to the cache folder followed by its stored path, so a file three folders
// below a search root lands three folders below the cache folder, and files with the same path
// below different roots share one copy. Nothing the cache writes or deletes lies outside its
// folder.
class FileCache {
public:
    // Free bytes on the file system that holds the path; 0 when unknown.
    using FreeSpaceQuery = std::function<uint64_t(const std::string& path)>;

    // Bytes that must stay free after a copy: the usual setting, and the one for machines
    // started as short of disk space.
    static constexpr uint64_t kDefaultLimit = 10485760;
    static constexpr uint64_t kLowDiskSpaceLimit = 524288000;
    static constexpr std::string_view kFolderName = "imgcache";

    // The cache folder under the home path; empty (no cache) when there is no home path.
    static std::string FolderUnder(std::string_view homePath);

    // The limit is 0 (never copy) until SetLimit. Without a query, the free space of the cache
    // folder's file system (or of its nearest existing parent) is asked of the system.
    explicit FileCache(std::string_view folder, FreeSpaceQuery freeSpace = {});
    FileCache(const FileCache&) = delete;
    FileCache& operator=(const FileCache&) = delete;
    // Deletes every copy still held.
    ~FileCache();

    // CopyIn for a plain path.
    [[nodiscard]] bool Add(std::string_view path, FileName& out);
    // True when `out` now names a cached copy (holding one more reference to it); false when it
    // names the source itself, which the caller then uses where it is.
    [[nodiscard]] bool CopyIn(const FileName& source, FileName& out);
    // One more reference to a copy; false when it is not cached or its file has gone.
    [[nodiscard]] bool AddRef(const FileName& copy);
    // Gives back a reference; the last one, or any once the copy has vanished from the disk,
    // deletes the copy and the folders it leaves empty. False when the name is not cached.
    bool Release(const FileName& copy);
    CacheEntry* Find(const FileName& copy);
    // True when the limit is above 0 and `size` bytes can be copied with the limit left free.
    bool HasRoomFor(uint64_t size) const;
    // Deletes every copy and the folders left empty, the cache folder too when it is.
    void DeleteAll();

    void SetLimit(uint64_t bytes) { limit_ = bytes; }
    uint64_t Limit() const { return limit_; }
    const std::string& Folder() const { return folder_; }
    size_t EntryCount() const { return entries_.size(); }

private:
    // The copy's path below the folder, or empty when the stored path would leave it.
    std::string CopyPathFor(const FileName& source) const;
    bool IsInsideFolder(const std::string& path) const;
    void DeleteCopy(const std::string& path) const;
    // Removes the folders above the path that are empty, up to and including the cache folder.
    void RemoveEmptyFolders(const std::string& path) const;

    std::string folder_; // no trailing separator
    FreeSpaceQuery freeSpace_;
    uint64_t limit_ = 0;
    // In the order the copies were made.
    std::vector<std::unique_ptr<CacheEntry>> entries_;
};
