#pragma once

#include "Graphic/EmbeddedObject.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

class CfStorage;

// While a book is read, the references to embedded objects that were given a new id on the way
// in: a stored id that an object alive from before already held would otherwise make the book's
// images find that other object. One renumbering is open at a time; it lives from the reading of
// the object list to the end of the book's read.
class EmbeddedObjectRenumbering {
public:
    EmbeddedObjectRenumbering();
    ~EmbeddedObjectRenumbering();
    EmbeddedObjectRenumbering(const EmbeddedObjectRenumbering&) = delete;
    EmbeddedObjectRenumbering& operator=(const EmbeddedObjectRenumbering&) = delete;

    void Add(int32_t storedId, EmbeddedObject& object);
    // The object read under that stored id, when the open renumbering moved it; else null.
    static EmbeddedObject* Find(const FileName& name, int32_t storedId);

private:
    std::unordered_map<int32_t, EmbeddedObject*> moved_;
    EmbeddedObjectRenumbering* previous_;
};

// The embedded objects a book holds, as the document keeps them: each counted, so an object
// lives while the book or an image refers to it. In the book file they are the stream
// "Embedded Items" beside the book's storage, and one storage "Embedding <n>" for each object,
// kept as it was read.
//
// The stream: a 32-bit count, then for each object its form number (1; 0 for the older form,
// which held no id), its storage's name (a string), its rectangle (four 32-bit integers: left,
// top, right, bottom) and, in form 1, its id.
class EmbeddedObjectList {
public:
    static constexpr std::u16string_view kStreamName = u"Embedded Items";
    static constexpr std::string_view kStoragePrefix = "Embedding ";

    EmbeddedObjectList() = default;
    EmbeddedObjectList(const EmbeddedObjectList&) = delete;
    EmbeddedObjectList& operator=(const EmbeddedObjectList&) = delete;

    // The objects of a book's root storage, added to this list and registered under "\ole"
    // with their stored ids. A stored id that another object holds is replaced by a fresh one,
    // and `renumbering` sends the book's references to that id to this object. An object of the
    // older form is kept but marked invalid (`oldForm` counts them). A root without the stream
    // holds no objects. A stream that is cut, counts more than it holds, names no storage of the
    // book or a form we do not know fails with FileStorageError Damaged and adds nothing.
    [[nodiscard]] UT_TypedError Load(CfStorage& root, EmbeddedObjectRenumbering& renumbering,
                                     int32_t& oldForm);
    // The same from the stream's bytes, with the storages looked up in `root` (null: none).
    [[nodiscard]] UT_TypedError LoadRecords(std::span<const uint8_t> stream, CfStorage* root,
                                            EmbeddedObjectRenumbering& renumbering,
                                            int32_t& oldForm);
    // Drops the invalid objects, then writes the stream and one storage for each object into
    // the root, after removing every embedding storage it held before. An object without id
    // gets one.
    [[nodiscard]] UT_TypedError Save(CfStorage& root);

    void Add(EmbeddedObject& object);
    bool Holds(const EmbeddedObject& object) const;
    size_t Count() const { return objects_.size(); }
    EmbeddedObject& At(size_t i) const { return static_cast<EmbeddedObject&>(*objects_[i]); }
    // Drops the objects that are not blank and are marked invalid.
    void PurgeInvalid();
    // Lets go of every object; those the book or anything else still refers to live on.
    void Clear() { objects_.clear(); }
    // Takes every object alive that it does not hold yet.
    void AttachAllLive();

private:
    std::vector<PersistentRef<ImageSource>> objects_;
};
