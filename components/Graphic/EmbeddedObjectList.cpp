/*
 * Moves embedded objects between a book's compound file and memory. Load reads the list stream and
 * hands it to LoadRecords, which first checks all records and reads their storages, then makes the
 * objects, registers them and adds them to the list. An object whose stored id is taken gets a
 * fresh one, and the open EmbeddedObjectRenumbering lets the book's references still reach it
 * through Find. Save drops invalid objects, removes the old elements and writes everything anew.
 */
#include "Graphic/EmbeddedObjectList.h"

#include "Collections/MemoryStreamBuf.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/FileStorageError.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_Utf8.h"

#include <algorithm>
#include <new>
#include <set>
#include <string>

namespace {

constexpr uint32_t kOlderForm = 0;
constexpr uint32_t kCurrentForm = 1;
// A storage name is at most 31 UTF-16 units, at most three bytes each in UTF-8.
constexpr size_t kMaxNameBytes = 31 * 3;
// The smallest record: form, an empty name, rectangle.
constexpr size_t kSmallestRecord = 4 + 4 + 16;

EmbeddedObjectRenumbering*& OpenRenumbering() {
    static EmbeddedObjectRenumbering* open = nullptr;
    return open;
}

UT_TypedError Damaged() {
    return FileStorageError(FileStorageError::Damaged);
}

bool IsEmbeddingName(std::u16string_view name) {
    const std::u16string prefix = UT_Utf16FromUtf8(EmbeddedObjectList::kStoragePrefix);
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix;
}

struct StoredRecord {
    uint32_t form = kCurrentForm;
    std::u16string storageName;
    UT_IntRect rect;
    int32_t id = 0;
    EmbeddedStorage storage;
};

std::unique_ptr<EmbeddedObject> MakeObject() {
    // The application's own kind when it registered one (it adds what its views need).
    std::unique_ptr<ImageSource> made =
        UT_FactoryTable<ImageSource>::Shared().Create(EmbeddedObject::kTypeCode);
    // The cast yields null both when the factory made nothing and when it made another kind; made
    // then frees whatever it holds.
    if (auto* object = dynamic_cast<EmbeddedObject*>(made.get()); object != nullptr) {
        (void)made.release();
        return std::unique_ptr<EmbeddedObject>(object);
    }
    return std::make_unique<EmbeddedObject>();
}

} // namespace

// Renumberings nest like a stack: each remembers the one open before it and its destructor puts
// that back, so they must end in the reverse order of their making.
EmbeddedObjectRenumbering::EmbeddedObjectRenumbering() : previous_(OpenRenumbering()) {
    OpenRenumbering() = this;
}

EmbeddedObjectRenumbering::~EmbeddedObjectRenumbering() {
    OpenRenumbering() = previous_;
}

void EmbeddedObjectRenumbering::Add(int32_t storedId, EmbeddedObject& object) {
    moved_[storedId] = &object;
}

// Only the innermost open renumbering is asked, not those opened before it. Null tells the caller
// that the stored id was not moved.
EmbeddedObject* EmbeddedObjectRenumbering::Find(const FileName& name, int32_t storedId) {
    const EmbeddedObjectRenumbering* open = OpenRenumbering();
    if (open == nullptr || !FileNameEqual(name, EmbeddedObject::RegistryName())) {
        return nullptr;
    }
    const auto found = open->moved_.find(storedId);
    return found != open->moved_.end() ? found->second : nullptr;
}

UT_TypedError EmbeddedObjectList::Load(CfStorage& root, EmbeddedObjectRenumbering& renumbering,
                                       int32_t& oldForm) {
    oldForm = 0;
    std::shared_ptr<CfStream> stream;
    const CfResult opened = root.OpenStream(kStreamName, CfRead, stream);
    // A missing list stream is the normal state of a book without embedded objects, since Save
    // writes none for an empty list; other failures to open it count as damage.
    if (opened == CfResult::FileNotFound) {
        return UT_TypedError::Ok();
    }
    if (opened != CfResult::Ok) {
        return Damaged();
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(stream->Size()));
    } catch (const std::bad_alloc&) {
        return FileStorageError(FileStorageError::NoMemory);
    }
    size_t got = 0;
    if (stream->Read(bytes, got) != CfResult::Ok || got != bytes.size()) {
        return Damaged();
    }
    stream.reset();
    return LoadRecords(bytes, &root, renumbering, oldForm);
}

UT_TypedError EmbeddedObjectList::LoadRecords(std::span<const uint8_t> stream, CfStorage* root,
                                              EmbeddedObjectRenumbering& renumbering,
                                              int32_t& oldForm) {
    oldForm = 0;
    coll::MemoryBinaryStream in(
        std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()));
    uint32_t count = 0;
    in.Get(count);
    // Bounds the count before the vector is sized from it. A stream of 52 bytes leaves 48 after
    // the count, room for two 24-byte records, so a count of 3 is refused. Good comes first
    // because size minus 4 would wrap for a shorter stream.
    if (!in.Good() || count > (stream.size() - 4) / kSmallestRecord) {
        return Damaged();
    }
    // Everything is read and checked before any object is made, so a damaged list adds none.
    std::vector<StoredRecord> records(count);
    for (StoredRecord& record : records) {
        std::string name;
        in.Get(record.form);
        in.GetString(name, kMaxNameBytes + 1);
        in.Get(record.rect.left)
            .Get(record.rect.top)
            .Get(record.rect.right)
            .Get(record.rect.bottom);
        if (record.form == kCurrentForm) {
            in.Get(record.id);
        }
        record.storageName = UT_Utf16FromUtf8(name);
        if (!in.Good() || record.form > kCurrentForm || name.size() > kMaxNameBytes ||
            !IsEmbeddingName(record.storageName) ||
            !CompoundFile::IsValidName(record.storageName)) {
            return Damaged();
        }
    }
    // Bytes left after the last record mean that the count and the records disagree.
    if (in.Buf().ReadPosition() != stream.size()) {
        return Damaged();
    }
    for (size_t i = 0; i < records.size(); ++i) {
        StoredRecord& record = records[i];
        for (size_t j = 0; j < i; ++j) {
            // The compound file's own comparison decides, so names it treats as equal are caught
            // even when spelt differently.
            if (CompoundFile::CompareNames(records[j].storageName, record.storageName) == 0) {
                return Damaged();
            }
        }
        std::shared_ptr<CfStorage> storage;
        // A null root therefore passes only for a list with no records.
        if (root == nullptr ||
            root->OpenStorage(record.storageName, CfRead, storage) != CfResult::Ok ||
            !ReadEmbeddedStorage(*storage, record.storage)) {
            return Damaged();
        }
    }

    ObjectRegistry& registry = ImageSource::ClassRegistry();
    const FileName& name = EmbeddedObject::RegistryName();
    std::set<int32_t> storedIds;
    for (StoredRecord& record : records) {
        std::unique_ptr<EmbeddedObject> object = MakeObject();
        object->SetStored(std::move(record.storage), record.rect);
        object->SetOwned(true);
        if (record.form == kOlderForm) {
            // No id was stored: nothing in the book can find it, and it is not written again.
            object->MarkInvalid();
            object->SetFileName(name);
            ++oldForm;
        } else if (record.id <= 0 || registry.Find(name, record.id) != nullptr) {
            // Another object holds the id (one alive from an earlier book, or an earlier record
            // of this one): a fresh id, and the book's references to the stored id come here
            // unless they belong to an object of this same list.
            const bool heldByThisList = !storedIds.insert(record.id).second;
            object->SetFileName(name);
            if (!heldByThisList && record.id > 0) {
                renumbering.Add(record.id, *object);
            }
        } else {
            object->SetFileNameAndId(name, record.id);
            // Ids that were kept are remembered too, or a later duplicate would claim the
            // references that belong to this object.
            storedIds.insert(record.id);
        }
        // Ownership passes from the unique_ptr to the counted reference in the list.
        Add(*object.release());
    }
    return UT_TypedError::Ok();
}

UT_TypedError EmbeddedObjectList::Save(CfStorage& root) {
    PurgeInvalid();
    std::vector<CfStat> children;
    if (root.Enumerate(children) != CfResult::Ok) {
        return FileStorageError(FileStorageError::Failure);
    }
    // children was filled beforehand, so destroying elements does not disturb the loop. All old
    // embeddings go, because numbering restarts at 1 and a shorter list would otherwise leave
    // strays behind.
    for (const CfStat& child : children) {
        const bool ours = (child.type == CfElementType::Storage && IsEmbeddingName(child.name)) ||
                          (child.type == CfElementType::Stream && child.name == kStreamName);
        if (ours && root.DestroyElement(child.name) != CfResult::Ok) {
            return FileStorageError(FileStorageError::Failure);
        }
    }
    if (objects_.empty()) {
        return UT_TypedError::Ok();
    }
    coll::MemoryBinaryStream out;
    out.Put(static_cast<uint32_t>(objects_.size()));
    for (size_t i = 0; i < objects_.size(); ++i) {
        EmbeddedObject& object = At(i);
        // The object needs its id by now, because GetId goes into the record below.
        if (!object.IsRegistered() || object.GetFileName().IsEmpty()) {
            object.SetFileName(EmbeddedObject::RegistryName());
        }
        // Numbers follow the position in the list, not the name once read: a sole object loaded
        // from "Embedding 7" is saved as "Embedding 1".
        const std::string name = std::string(kStoragePrefix) + std::to_string(i + 1);
        std::shared_ptr<CfStorage> storage;
        if (root.CreateStorage(UT_Utf16FromUtf8(name), CfReadWrite | CfCreate, storage) !=
                CfResult::Ok ||
            !WriteEmbeddedStorage(*storage, object.Storage())) {
            return FileStorageError(FileStorageError::Failure);
        }
        const UT_IntRect& rect = object.GetItemRect();
        out.Put(kCurrentForm).PutString(name);
        out.Put(rect.left).Put(rect.top).Put(rect.right).Put(rect.bottom).Put(object.GetId());
    }
    // The list stream comes last, so a failure among the storages leaves no new list naming a
    // storage that was not fully written.
    std::shared_ptr<CfStream> stream;
    size_t written = 0;
    const std::string& bytes = out.Data();
    if (!out.Good() ||
        root.CreateStream(kStreamName, CfReadWrite | CfCreate, stream) != CfResult::Ok ||
        stream->Write(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                      written) != CfResult::Ok ||
        written != bytes.size()) {
        return FileStorageError(FileStorageError::Failure);
    }
    return UT_TypedError::Ok();
}

void EmbeddedObjectList::Add(EmbeddedObject& object) {
    if (!Holds(object)) {
        objects_.emplace_back(&object);
    }
}

bool EmbeddedObjectList::Holds(const EmbeddedObject& object) const {
    return std::any_of(objects_.begin(), objects_.end(),
                       [&](const auto& ref) { return ref.Get() == &object; });
}

// A blank object stays even when marked invalid. Erasing drops only this list's reference; the
// object lives on while something else refers to it.
void EmbeddedObjectList::PurgeInvalid() {
    std::erase_if(objects_, [](const PersistentRef<ImageSource>& ref) {
        const auto& object = static_cast<const EmbeddedObject&>(*ref);
        return object.IsInvalid() && !object.IsBlank();
    });
}

// Add takes a reference and makes no object, so the live list does not change under the loop.
void EmbeddedObjectList::AttachAllLive() {
    for (EmbeddedObject* object : EmbeddedObject::LiveObjects()) {
        Add(*object);
    }
}
