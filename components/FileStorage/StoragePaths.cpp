/*
 * Opens a storage or stream from a whole file name: the compound file first, then one inner
 * component at a time. Just the newest node is held, each step replacing the one before, and the
 * first failing status ends the walk. The variants for stored names resolve the name under the
 * search roots and hand the resolved name to the same two functions.
 */
#include "FileStorage/StoragePaths.h"

#include "FileStorage/StructuredStorage.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> InnerComponents(const FileName& name) {
    std::vector<std::string> parts;
    FileNameComponents components(name);
    while (components.Next() == 1) {
        parts.push_back(components.Current());
    }
    return parts;
}

// The compound file alone: the name without its inner path.
std::unique_ptr<Storage> OpenContainer(const FileName& name, StorageMode mode) {
    FileName file(name);
    file.SetParts(name.ContainerPath(), "", name.PlainPath(), name.IsRelative());
    return std::make_unique<StructuredStorage>(file, mode);
}

// Opens the storages of `parts` up to (not including) `end`, each in the one before; false
// with `status` set when one fails, `node` then empty.
[[nodiscard]] bool WalkStorages(std::unique_ptr<Storage>& node,
                                const std::vector<std::string>& parts, size_t end, StorageMode mode,
                                UT_TypedError& status) {
    for (size_t i = 0; i < end && status.IsOk(); ++i) {
        std::unique_ptr<Storage> next;
        // Opened without deferral, so an element that cannot be opened stops the walk here and not
        // at its first use.
        status = node->OpenStorage(parts[i], next, mode, false);
        // This deletes the node one level up. The child can do without it, since it took the
        // parent's open storage when it was built.
        node = std::move(next);
    }
    // When the container itself did not open, the loop does not run and node still holds the
    // failed root; the reset empties it in that case too.
    if (!status.IsOk()) {
        node.reset();
        return false;
    }
    return true;
}

// Opens by `open` the name resolved below the search roots; a name they refuse opens nothing.
template <class Node>
UT_TypedError OpenBelowRoots(const FileName& name, std::unique_ptr<Node>& out, StorageMode mode,
                             UT_TypedError (*open)(const FileName&, std::unique_ptr<Node>&,
                                                   StorageMode)) {
    // A refused name does not reach open, which would otherwise do the emptying.
    out.reset();
    FileName found;
    const UT_TypedError status = ResolveUnderSearchRoots(name, found);
    return status.IsOk() ? open(found, out, mode) : status;
}

} // namespace

UT_TypedError OpenStorageByPath(const FileName& name, std::unique_ptr<Storage>& out,
                                StorageMode mode) {
    out.reset();
    std::unique_ptr<Storage> node = OpenContainer(name, mode);
    UT_TypedError status = node->GetStatus();
    const std::vector<std::string> parts = InnerComponents(name);
    if (WalkStorages(node, parts, parts.size(), mode, status)) {
        out = std::move(node);
    }
    return status;
}

UT_TypedError OpenStreamByPath(const FileName& name, std::unique_ptr<BinaryStorageStream>& out,
                               StorageMode mode) {
    out.reset();
    std::unique_ptr<Storage> node = OpenContainer(name, mode);
    UT_TypedError status = node->GetStatus();
    const std::vector<std::string> parts = InnerComponents(name);
    // The last component names the stream: for the components a and b, a is walked as a storage
    // and b is opened in it. The test for an empty list comes first because size() - 1 would wrap
    // around for it.
    if (parts.empty() || !WalkStorages(node, parts, parts.size() - 1, mode, status)) {
        return status;
    }
    return node->OpenStream(parts.back(), out, mode, false);
}

UT_TypedError OpenStoredStorage(const FileName& name, std::unique_ptr<Storage>& out,
                                StorageMode mode) {
    return OpenBelowRoots(name, out, mode, &OpenStorageByPath);
}

UT_TypedError OpenStoredStream(const FileName& name, std::unique_ptr<BinaryStorageStream>& out,
                               StorageMode mode) {
    return OpenBelowRoots(name, out, mode, &OpenStreamByPath);
}
