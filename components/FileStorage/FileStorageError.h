#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

// The status codes of storage operations. Code 1 tests OK while the value keeps this type; a
// node keeps success as the plain value of type 0, so a node's status is 0 or a failure.
class FileStorageError : public UT_CodedLibraryError<UT_ErrorDomain::FileStorage, 1> {
public:
    enum Code : uint32_t {
        Success = 1,
        Failure = 2,
        AccessDenied = 3,
        NotFound = 4,
        MediumFull = 5,
        InvalidName = 6,
        TooManyOpenFiles = 8,
        NoMemory = 9,
        LockViolation = 10,
        ShareViolation = 11,
        AlreadyExists = 12,
        // The file is not a whole compound file: cut short, damaged, or of another kind.
        Damaged = 13,
    };
    constexpr explicit FileStorageError(uint32_t code) : UT_CodedLibraryError(code) {}
};

// The code for a storage result: 1 for every non-negative result, a code of its own for the
// results listed with the codes above (a damaged file or one of another kind is Damaged), 2 for
// every other failure.
uint32_t StorageCodeFromResult(int32_t result);

// The status a node keeps for a code: the plain success value for code 1.
UT_TypedError StorageStatusFromCode(uint32_t code);
