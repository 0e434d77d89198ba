#include "ui/kit/UI_ImageCacheFolder.h"

#include "FileStorage/FileCache.h"
#include "Odbc/ContentDatabaseLocation.h"
#include "Utility/UT_Files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// True when `path` is `folder` itself or lies below it; both already resolved and normal.
bool IsInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) {
            continue; // the empty last element of a folder written with a trailing "/"
        }
        if (p == path.end() || *p != *f) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string UI_UserDataFolder() {
    const std::string database = ContentDatabaseLocation::DefaultFile();
    return database.empty() ? std::string() : fs::path(database).parent_path().string();
}

UI_CacheCleanup UI_CleanImageCacheFolder(std::string_view homePath, std::string_view dataFolder) {
    const std::string folder = FileCache::FolderUnder(homePath);
    if (folder.empty()) {
        return UI_CacheCleanup::NoCache;
    }
    std::error_code ec;
    const fs::path data = fs::canonical(fs::path(dataFolder), ec);
    if (ec || dataFolder.empty()) {
        return UI_CacheCleanup::OutsideData;
    }
    // Every link above the cache folder is resolved; the folder's own name is kept as it is,
    // so a link in its place is judged (and removed) as a link.
    const fs::path cache = fs::absolute(fs::path(folder), ec);
    if (ec || cache.filename() != FileCache::kFolderName) {
        return UI_CacheCleanup::OutsideData;
    }
    const fs::path parent = fs::weakly_canonical(cache.parent_path(), ec);
    if (ec) {
        return UI_CacheCleanup::OutsideData;
    }
    const fs::path resolved = parent / cache.filename();
    if (!IsInside(resolved, data)) {
        return UI_CacheCleanup::OutsideData;
    }
    return DeleteTree(resolved.string()) ? UI_CacheCleanup::Emptied : UI_CacheCleanup::Failed;
}
