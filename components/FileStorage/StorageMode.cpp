/*
 * Turns the small mode numbers into the compound file's flag words and tells which of them create
 * an element.
 */
#include "FileStorage/StorageMode.h"

uint32_t StorageModeFlags(StorageMode mode) {
    switch (mode) {
    case StorageModeRead:
        return 0x00010;
    case StorageModeWrite:
        return 0x00011;
    case StorageModeReadWrite:
        return 0x00012;
    case StorageModeCreateWrite:
        return 0x01011;
    case StorageModeCreateReadWrite:
        return 0x01012;
    case StorageModeTransactedWrite:
        return 0x10011;
    case StorageModeTransactedReadWrite:
        return 0x10012;
    case StorageModeTransactedCreateWrite:
        return 0x11011;
    case StorageModeTransactedCreateReadWrite:
        return 0x11012;
    // Modes 0 and 1 end here with the unknown ones, so StorageModeParent has to be replaced by the
    // parent's own mode before the flags are asked for.
    default:
        return 0;
    }
}

bool StorageModeCreates(StorageMode mode) {
    return mode == StorageModeCreateWrite || mode == StorageModeCreateReadWrite ||
           mode == StorageModeTransactedCreateWrite || mode == StorageModeTransactedCreateReadWrite;
}
