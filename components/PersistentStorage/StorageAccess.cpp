#include "PersistentStorage/StorageAccess.h"

namespace persist_detail {

StorageMode ExistingMemberMode(const Storage& parent) {
    switch (parent.GetMode()) {
    case StorageModeCreateWrite:
        return StorageModeWrite;
    case StorageModeCreateReadWrite:
        return StorageModeReadWrite;
    case StorageModeTransactedCreateWrite:
        return StorageModeTransactedWrite;
    case StorageModeTransactedCreateReadWrite:
        return StorageModeTransactedReadWrite;
    default:
        return parent.GetMode();
    }
}

UT_TypedError OpenMemberStorage(Storage& parent, std::string_view name,
                                std::unique_ptr<Storage>& out, StorageMode mode) {
    const bool wasOk = parent.IsOk();
    const UT_TypedError status = parent.OpenStorage(name, out, mode, false);
    if (!status.IsOk() && wasOk) {
        (void)parent.TakeStatus();
    }
    return status;
}

UT_TypedError OpenMemberStream(Storage& parent, std::string_view name,
                               std::unique_ptr<BinaryStorageStream>& out, StorageMode mode) {
    const bool wasOk = parent.IsOk();
    const UT_TypedError status = parent.OpenStream(name, out, mode, false);
    if (!status.IsOk() && wasOk) {
        (void)parent.TakeStatus();
    }
    return status;
}

UT_TypedError CloseWrittenStream(Storage& parent, std::unique_ptr<BinaryStorageStream>& stream,
                                 UT_TypedError status) {
    stream.reset();
    if (status.IsOk() && !parent.IsOk()) {
        return parent.GetStatus();
    }
    return status;
}

} // namespace persist_detail
