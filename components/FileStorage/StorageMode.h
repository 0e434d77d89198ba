#pragma once

#include <cstdint>

// The access mode of a storage node or stream: a small integer.
using StorageMode = int;

enum : StorageMode {
    StorageModeWrapped = 0, // direct read with no sharing flag (a wrapped root)
    StorageModeParent = 1,  // the mode of the node opened from
    StorageModeRead = 2,
    StorageModeWrite = 3,
    StorageModeReadWrite = 4,
    StorageModeCreateWrite = 5, // create (replacing an existing element), write
    StorageModeCreateReadWrite = 6,
    StorageModeTransactedWrite = 7, // nothing reaches the parent or the file before Commit
    StorageModeTransactedReadWrite = 8,
    StorageModeTransactedCreateWrite = 9,
    StorageModeTransactedCreateReadWrite = 10,
};

// The compound-file mode flags of a mode; every mode but 0 (and unknown modes) includes
// exclusive sharing.
uint32_t StorageModeFlags(StorageMode mode);
// True for the modes that create the element (5, 6, 9, 10).
bool StorageModeCreates(StorageMode mode);
