#pragma once

#include "FileStorage/FileName.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class RegisteredObject;

// Where the objects of one registered class can be found again by (file, id). The key of a
// registration is the compound file of the name (its container path, resolved under the search
// roots), so every element of one file shares a key and is told apart by its id; a plain name
// has the empty key. Ids count up per registry from 1; ids read from files enter through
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

    // The key text of a name: the full path of its compound file; a relative file that resolves
    // under no root keys by its stored path, so the key never depends on a probe that failed.
    static std::string KeyOf(const FileName& name);

    RegisteredObject* Find(const FileName& name, int32_t id) const;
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
    size_t Size() const;

private:
    friend class RegisteredObject;

    void Insert(std::string key, int32_t id, RegisteredObject& object);
    void Erase(const std::string& key, const RegisteredObject& object);
    void Clear();

    int32_t counter_ = 0;
    std::unordered_map<std::string, std::unordered_map<int32_t, RegisteredObject*>> keys_;
};
