/*
 * Maps storage results to the module's own codes, and those codes to the status a node keeps.
 * Neither function holds state, so the result of the first can be passed straight to the second.
 */
#include "FileStorage/FileStorageError.h"

uint32_t StorageCodeFromResult(int32_t result) {
    if (result >= 0) {
        return FileStorageError::Success;
    }
    struct Entry {
        uint32_t result;
        uint32_t code;
    };
    static constexpr Entry table[] = {
        {0x80030005u, FileStorageError::AccessDenied},
        {0x80030002u, FileStorageError::NotFound},
        {0x80030003u, FileStorageError::NotFound},
        {0x80030070u, FileStorageError::MediumFull},
        {0x800300FCu, FileStorageError::InvalidName},
        {0x80030004u, FileStorageError::TooManyOpenFiles},
        {0x80030008u, FileStorageError::NoMemory},
        {0x80030021u, FileStorageError::LockViolation},
        {0x80030020u, FileStorageError::ShareViolation},
        {0x80030050u, FileStorageError::AlreadyExists},
        {0x800300FBu, FileStorageError::Damaged},
        {0x80030109u, FileStorageError::Damaged},
    };
    for (const Entry& entry : table) {
        // The table is unsigned because these results have the top bit set and would not fit
        // int32_t. The cast compares the same 32 bits: -2147287035 is 0x80030005 and gives
        // AccessDenied.
        if (entry.result == static_cast<uint32_t>(result)) {
            return entry.code;
        }
    }
    return FileStorageError::Failure;
}

UT_TypedError StorageStatusFromCode(uint32_t code) {
    if (code == FileStorageError::Success) {
        return UT_TypedError::Ok();
    }
    return FileStorageError(code);
}
