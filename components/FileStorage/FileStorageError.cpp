#include "FileStorage/FileStorageError.h"

uint32_t StorageCodeFromResult(int32_t result) {
    if (result >= 0) {
        return FileStorageError::Success;
    }
    switch (static_cast<uint32_t>(result)) {
    case 0x80030005u:
        return FileStorageError::AccessDenied;
    case 0x80030002u:
    case 0x80030003u:
        return FileStorageError::NotFound;
    case 0x80030070u:
        return FileStorageError::MediumFull;
    case 0x800300FCu:
        return FileStorageError::InvalidName;
    case 0x80030004u:
        return FileStorageError::TooManyOpenFiles;
    case 0x80030008u:
        return FileStorageError::NoMemory;
    case 0x80030021u:
        return FileStorageError::LockViolation;
    case 0x80030020u:
        return FileStorageError::ShareViolation;
    case 0x80030050u:
        return FileStorageError::AlreadyExists;
    default:
        return FileStorageError::Failure;
    }
}

UT_TypedError StorageStatusFromCode(uint32_t code) {
    if (code == FileStorageError::Success) {
        return UT_TypedError(0);
    }
    return FileStorageError(code);
}
