#pragma once

#include "FileStorage/FileName.h"
#include "FileStorage/StorageMode.h"
#include "Utility/UT_TypedError.h"

#include <memory>
#include <string>
#include <string_view>

class Storage;
class BinaryStorageStream;

// A node of the tree over a compound file: a storage or a stream. Its file name has the
// compound file as container path and the names from the root down to this element as inner
// path.
class StorageElement {
public:
    virtual ~StorageElement();
    StorageElement(const StorageElement&) = delete;
    StorageElement& operator=(const StorageElement&) = delete;

    // Open an element named by a whole file name (a stored reference) rather than by a name
    // inside this node. A name of another file is opened only below the search roots
    // (OpenStoredStorage, OpenStoredStream).
    virtual UT_TypedError OpenStorageAt(const FileName& name, std::unique_ptr<Storage>& out,
                                        StorageMode mode) = 0;
    virtual UT_TypedError OpenStreamAt(const FileName& name,
                                       std::unique_ptr<BinaryStorageStream>& out,
                                       StorageMode mode) = 0;

    StorageMode GetMode() const { return mode_; }
    // The storage node this element was opened from; null for a root, and once that node has
    // been deleted.
    Storage* GetParent() const;
    const std::string& GetName() const { return name_; }
    const FileName& GetFileName() const { return fileName_; }

    void SetMode(StorageMode mode) { mode_ = mode; }
    void SetName(std::string_view name) { name_ = name; }
    void SetFileName(const FileName& name) { fileName_ = name; }

protected:
    explicit StorageElement(Storage* parent);

private:
    StorageMode mode_ = 0;
    Storage* parent_;
    std::weak_ptr<const int> parentAlive_;
    std::string name_;
    FileName fileName_;
};
