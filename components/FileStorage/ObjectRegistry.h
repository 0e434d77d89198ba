#pragma once

#include "Collections/FlatTable.h"
#include "FileStorage/FileName.h"

#include <cstddef>
#include <cstdint>

class RegisteredObject;

// Where the objects of one registered class can be found again by (file, id). The key of a
// registration is the compound file of the name (its container path, resolved under the search
// roots), so every element of one file shares a key and is told apart by its id; a plain name
// has the empty key. Key texts are interned once per process as small numbers, so looking an
// object up, adding it or moving it to another file hashes no text and allocates nothing of its
// own. Ids count up per registry from 1; ids read from files enter through
// AddWithId and push the counter past them, so Add never hands out a stored id again.
//
// Objects are not owned. An object knows the registry and key it is registered under and
// leaves it when it is destroyed or registered again, so no entry outlives its object.
class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    // The registry of class T: one per class, built on first use and kept for the whole run (so
    // objects destroyed during exit can still leave it).
    template <class T>
    static ObjectRegistry& Of() {
        static ObjectRegistry* registry = new ObjectRegistry;
        return *registry;
    }
    // Forgets every entry of every registry and sets the counters back to 0 (tests only).
    // Objects still alive then count as unregistered.
    static void ResetAllForTest();

    // A file's key: equal numbers for equal key texts, 0 for the empty key.
    using Key = uint32_t;

    // The key of a name. Its text is the full path of the name's compound file; a relative file
    // that resolves under no root keys by its stored path, so the key never depends on a probe
    // that failed.
    static Key KeyOf(const FileName& name);

    RegisteredObject* Find(const FileName& name, int32_t id) const {
        return FindUnder(KeyOf(name), id);
    }
    RegisteredObject* FindUnder(Key key, int32_t id) const;
    // Counts up and registers the object with the new id.
    void Add(const FileName& name, RegisteredObject& object);
    // Raises the counter to the id when it is larger, and registers the object with the id. An
    // object already under that key and id is hidden by the new one.
    void AddWithId(const FileName& name, int32_t id, RegisteredObject& object);
    // Removes the object's node under the key of the name, when that node holds the object.
    void Remove(const FileName& name, const RegisteredObject& object);
    // Moves the object to the new name's key with a fresh id; nothing when the keys are equal.
    void Rekey(const FileName& newName, const FileName& oldName, RegisteredObject& object);

    int32_t Counter() const { return counter_; }
    // The number of registered objects.
    size_t Size() const { return entries_.Count(); }

    // One number for a key and an id.
    static uint64_t EntryOf(Key key, int32_t id) {
        return static_cast<uint64_t>(key) << 32 | static_cast<uint32_t>(id);
    }

private:
    friend class RegisteredObject;

    struct EntryHash {
        uint64_t operator()(uint64_t entry) const { return entry; }
    };

    void AddUnder(Key key, RegisteredObject& object);
    void Insert(Key key, int32_t id, RegisteredObject& object);
    void Erase(Key key, const RegisteredObject& object);
    void Clear();

    int32_t counter_ = 0;
    coll::FlatTable<uint64_t, RegisteredObject*, EntryHash> entries_;
};
