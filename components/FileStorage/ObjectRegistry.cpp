#include "FileStorage/ObjectRegistry.h"

#include "FileStorage/RegisteredObject.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::vector<ObjectRegistry*>& AllRegistries() {
    static auto* all = new std::vector<ObjectRegistry*>;
    return *all;
}

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// The key texts met so far and their numbers, counted from 1. The objects of a read or a save
// mostly name one file, so the text asked for last is compared before the table is hashed.
// Like the registries, used from one thread.
class KeyTexts {
public:
    ObjectRegistry::Key Intern(std::string_view text) {
        if (last_ != 0 && text == lastText_) {
            return last_;
        }
        auto found = keys_.find(text);
        if (found == keys_.end()) {
            found =
                keys_.emplace(std::string(text), static_cast<ObjectRegistry::Key>(keys_.size() + 1))
                    .first;
        }
        lastText_ = text;
        last_ = found->second;
        return last_;
    }
    void Clear() {
        keys_.clear();
        last_ = 0;
    }

private:
    std::unordered_map<std::string, ObjectRegistry::Key, TextHash, std::equal_to<>> keys_;
    std::string lastText_;
    ObjectRegistry::Key last_ = 0;
};

KeyTexts& Keys() {
    static auto* keys = new KeyTexts;
    return *keys;
}

} // namespace

ObjectRegistry::ObjectRegistry() {
    AllRegistries().push_back(this);
}

ObjectRegistry::~ObjectRegistry() {
    Clear();
    std::erase(AllRegistries(), this);
}

void ObjectRegistry::ResetAllForTest() {
    for (ObjectRegistry* registry : AllRegistries()) {
        registry->Clear();
        registry->counter_ = 0;
    }
    Keys().Clear();
}

void ObjectRegistry::Clear() {
    entries_.ForEach([](uint64_t, RegisteredObject* object) {
        object->registry_ = nullptr;
        object->key_ = 0;
    });
    entries_.Clear();
}

ObjectRegistry::Key ObjectRegistry::KeyOf(const FileName& name) {
    const std::string& container = name.ContainerPath();
    if (container.empty()) {
        return 0;
    }
    if (!name.IsRelative()) {
        return Keys().Intern(container);
    }
    FileName file;
    file.SetParts(container, "", "", true);
    const std::string& full = file.FullPath();
    if (!full.empty()) {
        return Keys().Intern(full);
    }
    // Unresolved: marked so that it cannot meet a resolved path.
    return Keys().Intern("?" + container);
}

RegisteredObject* ObjectRegistry::FindUnder(Key key, int32_t id) const {
    RegisteredObject* const* found = entries_.Find(EntryOf(key, id));
    return found != nullptr ? *found : nullptr;
}

void ObjectRegistry::Add(const FileName& name, RegisteredObject& object) {
    AddUnder(KeyOf(name), object);
}

void ObjectRegistry::AddUnder(Key key, RegisteredObject& object) {
    // Ids from files may have pushed the counter to the top; it never wraps into used ids.
    if (counter_ < INT32_MAX) {
        ++counter_;
    }
    Insert(key, counter_, object);
}

void ObjectRegistry::AddWithId(const FileName& name, int32_t id, RegisteredObject& object) {
    counter_ = std::max(counter_, id);
    Insert(KeyOf(name), id, object);
}

void ObjectRegistry::Insert(Key key, int32_t id, RegisteredObject& object) {
    if (object.registry_ != nullptr) {
        object.registry_->Erase(object.key_, object);
    }
    const auto [slot, added] = entries_.Insert(EntryOf(key, id), &object);
    if (!added && *slot != &object) {
        // The earlier object can no longer be found; it is no longer registered.
        (*slot)->registry_ = nullptr;
        (*slot)->key_ = 0;
        *slot = &object;
    }
    object.id_ = id;
    object.registry_ = this;
    object.key_ = key;
}

void ObjectRegistry::Erase(Key key, const RegisteredObject& object) {
    const uint64_t entry = EntryOf(key, object.id_);
    RegisteredObject* const* found = entries_.Find(entry);
    if (found == nullptr || *found != &object) {
        return;
    }
    (void)entries_.Erase(entry);
    RegisteredObject& removed = const_cast<RegisteredObject&>(object);
    removed.registry_ = nullptr;
    removed.key_ = 0;
}

void ObjectRegistry::Remove(const FileName& name, const RegisteredObject& object) {
    Erase(KeyOf(name), object);
}

void ObjectRegistry::Rekey(const FileName& newName, const FileName& oldName,
                           RegisteredObject& object) {
    // The object's own key, not one computed again from the old name: the search roots may
    // have changed since it registered.
    (void)oldName;
    const Key key = KeyOf(newName);
    if (object.registry_ == this && key == object.key_) {
        return;
    }
    AddUnder(key, object); // leaves the old registration first
}
