/*
 * Opens, closes and prunes members of a storage, with failures handed back as results where the
 * caller can act on them. Opening takes a new failure off the parent; closing goes the other way
 * and turns a failure the parent holds into the result. Pruning works on the compound file storage
 * beneath the parent and reports nothing.
 */
#include "PersistentStorage/StorageAccess.h"

#include "CompoundFile/CompoundFile.h"
#include "Utility/UT_Utf8.h"

#include <algorithm>
#include <vector>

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
    // A failure the parent held before this open is left in place, so an earlier error is not lost
    // by taking the status.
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
    // The stream must be closed before the parent is asked, since closing can still bring out a
    // write failure. An earlier failure in `status` wins over the parent's.
    stream.reset();
    if (status.IsOk() && !parent.IsOk()) {
        return parent.GetStatus();
    }
    return status;
}

void RemoveMembersNotKept(Storage& parent, std::string_view prefix,
                          const std::set<std::string>& kept) {
    const std::shared_ptr<CfStorage> open = parent.GetIStorage();
    std::vector<CfStat> members;
    if (open == nullptr || open->Enumerate(members) != CfResult::Ok) {
        return;
    }
    for (const CfStat& member : members) {
        const std::string name = UT_Utf8FromUtf16(member.name);
        // The start is clamped because substr throws when it lies past the end of a shorter name.
        // With prefix "TestFrameTable", "TestFrameTable3" leaves "3" and may go, while
        // "TestFrameTableIds" leaves "Ids" and stays.
        const std::string_view number =
            std::string_view(name).substr(std::min(prefix.size(), name.size()));
        if (!name.starts_with(prefix) || number.empty() ||
            !std::all_of(number.begin(), number.end(),
                         [](char c) { return c >= '0' && c <= '9'; }) ||
            kept.contains(name)) {
            continue;
        }
        (void)open->DestroyElement(member.name);
    }
}

std::shared_ptr<const CfStreamImage> StreamFileImage(coll::BinaryInStream& in, uint64_t& offset) {
    const auto* stream = dynamic_cast<const BinaryStorageStream*>(&in);
    return stream != nullptr ? stream->FileImage(offset) : nullptr;
}

} // namespace persist_detail
