#pragma once

#include "Collections/BinaryStream.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/PersistentCollection.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "PersistentStorage/StorageAccess.h"
#include "Utility/UT_TextHelpers.h"

#include <cstdint>
#include <set>
#include <string>
#include <type_traits>

// Lists: a count and then the elements, one after another. As a persistent object a list is
// its version header, the count (unsigned 32-bit) and each element as WriteElement writes it.
//
// A stored count is never trusted ahead of the bytes: elements are read one at a time until the
// count is reached or the stream fails, and nothing is reserved for the count.
class PersistentList : public PersistentCollection {
public:
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    virtual size_t Count() const = 0;

protected:
    // Reads one element; called once per stored element, in order.
    virtual UT_TypedError ReadOneElement(coll::BinaryInStream& in) = 0;
    // Writes every element, in the list's order.
    virtual UT_TypedError WriteAllElements(coll::BinaryOutStream& out, bool inPlace) = 0;
    // Called before the first ReadOneElement of a read.
    virtual void BeginRead() {}
};

// A list of elements of type E with the iteration of the list's own class: Rewind, then Next
// until it answers null. ReadElement gets the same element variable (null at the start of a
// read) on every call.
template <class E>
class PersistentListOf : public PersistentList {
public:
    // By default an element is a persistent object written with its version header.
    virtual UT_TypedError WriteElement(E& element, coll::BinaryOutStream& out, bool inPlace) {
        if constexpr (std::is_base_of_v<Persistent, E>) {
            return element.WriteVersioned(out, inPlace);
        } else {
            (void)element;
            (void)out;
            (void)inPlace;
            return PersistentStorageError(PersistentStorageError::UnknownKind);
        }
    }
    virtual UT_TypedError ReadElement(coll::BinaryInStream& in, E*& element) = 0;
    virtual void Rewind() = 0;
    virtual E* Next() = 0;

protected:
    void BeginRead() override { element_ = nullptr; }
    UT_TypedError ReadOneElement(coll::BinaryInStream& in) override {
        return ReadElement(in, element_);
    }
    UT_TypedError WriteAllElements(coll::BinaryOutStream& out, bool inPlace) override {
        UT_TypedError status(0);
        Rewind();
        for (E* element = Next(); element != nullptr && status.IsOk(); element = Next()) {
            status = WriteElement(*element, out, inPlace);
        }
        return status;
    }

private:
    E* element_ = nullptr;
};

namespace persist_detail {

// Reads the id-table form kept in `storage`: the stream `idsName` (a count, then each id as a
// signed 32-bit number); for each id, in order and while the status is good, `readMember`
// (member name, id) loads the member named `typeName` followed by the id. An id listed twice is
// refused: loading the member again would multiply what a small file makes in memory.
template <class ReadMember>
UT_TypedError ReadIdTable(BinaryStorageStream& ids, std::string_view typeName,
                          ReadMember readMember) {
    uint32_t count = 0;
    ids.Get(count);
    std::set<int32_t> seen;
    UT_TypedError status(0);
    for (uint32_t i = 0; i < count && status.IsOk(); ++i) {
        int32_t id = 0;
        ids.Get(id);
        if (!ids.Good()) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        if (!seen.insert(id).second) {
            return PersistentStorageError(PersistentStorageError::DuplicateMember);
        }
        status = readMember(std::string(typeName) + LongToString(id), id);
    }
    if (status.IsOk() && !ids.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

} // namespace persist_detail

// A list kept as one stream, named after the list's type name, inside its storage.
//
// Older files kept some lists in the id-table form instead (see PersistentIdTable): a storage
// that holds the stream <type name>Ids is read in that form, each member storage handed to
// LoadIdMember, which lists that never had the form leave refusing.
template <class E>
class PersistentStreamList : public PersistentListOf<E> {
public:
    UT_TypedError ReadFromStorage(Storage& storage) override {
        this->SetStorage(storage);
        std::unique_ptr<BinaryStorageStream> stream;
        const std::string idsName = std::string(this->TypeName()) + std::string(kIdsStreamSuffix);
        if (persist_detail::OpenMemberStream(storage, idsName, stream, StorageModeRead).IsOk()) {
            return persist_detail::ReadIdTable(
                *stream, this->TypeName(), [&](const std::string& member, int32_t id) {
                    std::unique_ptr<Storage> memberStorage;
                    const UT_TypedError status = persist_detail::OpenMemberStorage(
                        storage, member, memberStorage,
                        persist_detail::ExistingMemberMode(storage));
                    return status.IsOk() ? LoadIdMember(std::move(memberStorage), id) : status;
                });
        }
        const UT_TypedError status =
            persist_detail::OpenMemberStream(storage, this->TypeName(), stream, StorageModeRead);
        if (!status.IsOk()) {
            return status;
        }
        return this->ReadVersioned(*stream);
    }
    UT_TypedError WriteToStorage(Storage& storage, bool inPlace) override {
        this->SetStorage(storage);
        std::unique_ptr<BinaryStorageStream> stream;
        UT_TypedError status = persist_detail::OpenMemberStream(storage, this->TypeName(), stream,
                                                                StorageModeCreateWrite);
        if (!status.IsOk()) {
            return status;
        }
        status = this->WriteVersioned(*stream, inPlace);
        return persist_detail::CloseWrittenStream(storage, stream, status);
    }

protected:
    // Makes an element from the member storage of the id-table form (stored under `id`) and
    // takes it into the list.
    virtual UT_TypedError LoadIdMember(std::unique_ptr<Storage> memberStorage, int32_t id) {
        (void)memberStorage;
        (void)id;
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
};

// A list of registered elements, each stored as its own member of the table's storage: the ids
// go into the stream <type name>Ids (count, then each id as a signed 32-bit number), and the
// element with id n into the member <type name>n. E derives from RegisteredObject and
// Persistent. Reading registers every element under the table's storage and its stored id;
// writing registers every element under the storage being written, so an element that comes
// from another file gets a fresh id there, and that id is stored.
template <class E>
class PersistentIdTable : public PersistentListOf<E> {
public:
    // Loads one element from the named member into the variable. The default suits elements
    // that are collections: it opens the member storage and hands it to LoadMember.
    virtual UT_TypedError ReadMember(Storage& storage, std::string_view member, E*& element) {
        std::unique_ptr<Storage> memberStorage;
        const UT_TypedError status = persist_detail::OpenMemberStorage(
            storage, member, memberStorage, persist_detail::ExistingMemberMode(storage));
        if (!status.IsOk()) {
            return status;
        }
        return LoadMember(std::move(memberStorage), element);
    }
    // Makes an element and loads it from its member storage (collections only).
    virtual UT_TypedError LoadMember(std::unique_ptr<Storage> memberStorage, E*& element) {
        (void)memberStorage;
        (void)element;
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    // Registers the element under the table's storage and answers its id.
    virtual int32_t IdOf(E& element) {
        RegisteredObject& registered = element;
        registered.SetFileName(this->AttachedStorage()->GetFileName());
        return registered.GetId();
    }
    // The elements' list form (the ids stream replaces it in storages): elements are members.
    UT_TypedError ReadElement(coll::BinaryInStream&, E*&) override {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }

    UT_TypedError ReadFromStorage(Storage& storage) override {
        this->SetStorage(storage);
        std::unique_ptr<BinaryStorageStream> ids;
        const UT_TypedError status =
            persist_detail::OpenMemberStream(storage, IdsName(), ids, StorageModeRead);
        if (!status.IsOk()) {
            return status;
        }
        return persist_detail::ReadIdTable(
            *ids, this->TypeName(), [&](const std::string& member, int32_t id) {
                E* element = nullptr;
                const UT_TypedError read = ReadMember(storage, member, element);
                if (read.IsOk() && element != nullptr) {
                    static_cast<RegisteredObject&>(*element).SetFileNameAndId(storage.GetFileName(),
                                                                              id);
                }
                return read;
            });
    }

    UT_TypedError WriteToStorage(Storage& storage, bool inPlace) override {
        this->SetStorage(storage);
        std::unique_ptr<BinaryStorageStream> ids;
        UT_TypedError status =
            persist_detail::OpenMemberStream(storage, IdsName(), ids, StorageModeCreateWrite);
        if (!status.IsOk()) {
            return status;
        }
        ids->Put(static_cast<uint32_t>(this->Count()));
        std::set<std::string> written;
        this->Rewind();
        for (E* element = this->Next(); element != nullptr && status.IsOk();
             element = this->Next()) {
            const int32_t id = IdOf(*element);
            ids->Put(id);
            written.insert(MemberName(id));
            status = element->SaveToStorage(storage, MemberName(id), inPlace);
        }
        status = persist_detail::CloseWrittenStream(storage, ids, status);
        if (status.IsOk() && inPlace) {
            persist_detail::RemoveMembersNotKept(storage, this->TypeName(), written);
        }
        return status;
    }

    std::string IdsName() const {
        return std::string(this->TypeName()) + std::string(kIdsStreamSuffix);
    }
    std::string MemberName(int32_t id) const {
        return std::string(this->TypeName()) + LongToString(id);
    }
};
