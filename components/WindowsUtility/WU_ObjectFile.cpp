/*
 * Saves one persistent object into a file the user picks, or loads it back. Both public transfer
 * calls run TransferObject, whose direction picks the chooser call, the stream mode and whether
 * the object is written or read. The chosen path goes through OpenChosen, which turns it into an
 * open storage or a status. A status that is not Ok ends the transfer and goes back to the caller,
 * and a save must also pass the storage's own check and a commit.
 */
#include "WindowsUtility/WU_ObjectFile.h"

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/FileName.h"
#include "FileStorage/Storage.h"
#include "FileStorage/StorageMode.h"
#include "FileStorage/StoragePaths.h"
#include "PersistentStorage/Persistent.h"
#include "Utility/UT_ApplicationServices.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

WU_FileChooser::~WU_FileChooser() = default;

std::optional<std::string> WU_ApplicationFileChooser::ChooseForSave(std::string_view extension) {
    return UT_ChooseFile(UT_FileChoice::Save, extension, title_);
}

std::optional<std::string> WU_ApplicationFileChooser::ChooseForOpen(std::string_view extension) {
    return UT_ChooseFile(UT_FileChoice::Open, extension, title_);
}

namespace {

UT_TypedError OpenChosen(const std::optional<std::string>& path, StorageMode mode,
                         std::unique_ptr<Storage>& out) {
    // Emptied before the path is looked at, so a cancelled choice cannot leave the caller holding
    // a storage from an earlier call.
    out.reset();
    if (!path) {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::Cancelled);
    }
    FileName name(*path);
    name.MakeContainer();
    return OpenStorageByPath(name, out, mode);
}

enum class Direction { Save, Load };

UT_TypedError TransferObject(Persistent& object, std::string_view extension,
                             WU_FileChooser& chooser, Direction direction) {
    std::unique_ptr<Storage> storage;
    UT_TypedError status = direction == Direction::Save
                               ? ChooseFileForSave(chooser, extension, storage)
                               : ChooseFileForOpen(chooser, extension, storage);
    if (!status.IsOk() || storage == nullptr) {
        return status;
    }
    // Declared after the storage so that on an early return the stream is destroyed first, while
    // its storage still exists.
    std::unique_ptr<BinaryStorageStream> stream;
    // The same mode ChooseFileForSave or ChooseFileForOpen opened the storage with; keep the two
    // in step.
    const StorageMode mode =
        direction == Direction::Save ? StorageModeCreateReadWrite : StorageModeRead;
    status = storage->OpenStream(WU_ObjectStreamName, stream, mode);
    if (!status.IsOk() || stream == nullptr) {
        return status;
    }
    status = direction == Direction::Save ? object.WriteVersioned(*stream)
                                          : object.ReadVersioned(*stream);
    // Closing the stream writes what is pending; output that did not reach the file becomes
    // the storage's status, so a failed save is not reported as done.
    stream.reset();
    // A load has nothing to commit. After a failed write the storage is not asked, so the write's
    // own status is the one returned and nothing is committed.
    if (status.IsOk() && direction == Direction::Save) {
        // Only meaningful after the stream is closed above, since the closing write may be the one
        // that fails.
        status = storage->GetStatus();
        if (status.IsOk()) {
            status = storage->Commit();
        }
    }
    return status;
}

} // namespace

UT_TypedError ChooseFileForSave(WU_FileChooser& chooser, std::string_view extension,
                                std::unique_ptr<Storage>& out) {
    return OpenChosen(chooser.ChooseForSave(extension), StorageModeCreateReadWrite, out);
}

UT_TypedError ChooseFileForOpen(WU_FileChooser& chooser, std::string_view extension,
                                std::unique_ptr<Storage>& out) {
    return OpenChosen(chooser.ChooseForOpen(extension), StorageModeRead, out);
}

UT_TypedError SaveObjectToFile(Persistent& object, std::string_view extension,
                               WU_FileChooser& chooser) {
    return TransferObject(object, extension, chooser, Direction::Save);
}

UT_TypedError LoadObjectFromFile(Persistent& object, std::string_view extension,
                                 WU_FileChooser& chooser) {
    return TransferObject(object, extension, chooser, Direction::Load);
}
