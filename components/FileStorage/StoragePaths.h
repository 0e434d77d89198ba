#pragma once

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/Storage.h"

#include <memory>

// Opening an element named by a whole file name: the compound file of its container path,
// then each storage of its inner path in turn, all with the same mode (a creating mode creates
// each anew). The nodes on the way are deleted; the result keeps its own open storage or
// stream, but has no parent node (opening a sibling by name or reopening is not available).

// The last storage of the inner path, or the file's root when there is none.
UT_TypedError OpenStorageByPath(const FileName& name, std::unique_ptr<Storage>& out,
                                StorageMode mode);
// The stream named by the last component; with no inner path, no stream and the file's status.
UT_TypedError OpenStreamByPath(const FileName& name, std::unique_ptr<BinaryStorageStream>& out,
                               StorageMode mode);

// The same for a name that stored data gives (a reference to an element of another file): the
// file is opened only where ResolveUnderSearchRoots finds it below the search roots; a name it
// refuses gives its status and opens nothing.
UT_TypedError OpenStoredStorage(const FileName& name, std::unique_ptr<Storage>& out,
                                StorageMode mode);
UT_TypedError OpenStoredStream(const FileName& name, std::unique_ptr<BinaryStorageStream>& out,
                               StorageMode mode);
