#include "FileStorage/ObjectRegistry.h"

#include "FileStorage/RegisteredObject.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<ObjectRegistry*>& AllRegistries() {
    static auto* all = new std::vector<ObjectRegistry*>;
    return *all;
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
}

void ObjectRegistry::Clear() {
    for (auto& [key, ids] : keys_) {
        for (auto& [id, object] : ids) {
            object->registry_ = nullptr;
            object->key_.clear();
        }
    }
    keys_.clear();
}

std::string ObjectRegistry::KeyOf(const FileName& name) {
    if (name.ContainerPath().empty()) {
        return {};
    }
    FileName file;
    file.SetParts(name.ContainerPath(), "", "", name.IsRelative());
    const std::string& full = file.FullPath();
    if (!full.empty()) {
        return full;
    }
    // Unresolved: marked so that it cannot meet a resolved path.
    return "?" + name.ContainerPath();
}

RegisteredObject* ObjectRegistry::Find(const FileName& name, int32_t id) const {
    const auto key = keys_.find(KeyOf(name));
    if (key == keys_.end()) {
        return nullptr;
    }
    const auto node = key->second.find(id);
    return node != key->second.end() ? node->second : nullptr;
}

void ObjectRegistry::Add(const FileName& name, RegisteredObject& object) {
    // Ids from files may have pushed the counter to the top; it never wraps into used ids.
    if (counter_ < INT32_MAX) {
        ++counter_;
    }
    Insert(KeyOf(name), counter_, object);
}

void ObjectRegistry::AddWithId(const FileName& name, int32_t id, RegisteredObject& object) {
    counter_ = std::max(counter_, id);
    Insert(KeyOf(name), id, object);
}

void ObjectRegistry::Insert(std::string key, int32_t id, RegisteredObject& object) {
    if (object.registry_ != nullptr) {
        object.registry_->Erase(object.key_, object);
    }
    RegisteredObject*& slot = keys_[key][id];
    if (slot != nullptr && slot != &object) {
        // The earlier object can no longer be found; it is no longer registered.
        slot->registry_ = nullptr;
        slot->key_.clear();
    }
    slot = &object;
    object.id_ = id;
    object.registry_ = this;
    object.key_ = std::move(key);
}

void ObjectRegistry::Erase(const std::string& key, const RegisteredObject& object) {
    const auto entry = keys_.find(key);
    if (entry == keys_.end()) {
        return;
    }
    const auto node = entry->second.find(object.id_);
    if (node == entry->second.end() || node->second != &object) {
        return;
    }
    entry->second.erase(node);
    RegisteredObject& removed = const_cast<RegisteredObject&>(object);
    removed.registry_ = nullptr;
    removed.key_.clear();
}

void ObjectRegistry::Remove(const FileName& name, const RegisteredObject& object) {
    Erase(KeyOf(name), object);
}

void ObjectRegistry::Rekey(const FileName& newName, const FileName& oldName,
                           RegisteredObject& object) {
    // The object's own key, not one computed again from the old name: the search roots may
    // have changed since it registered.
    (void)oldName;
    if (object.registry_ == this && KeyOf(newName) == object.key_) {
        return;
    }
    Add(newName, object); // leaves the old registration first
}

size_t ObjectRegistry::Size() const {
    size_t n = 0;
    for (const auto& [key, ids] : keys_) {
        n += ids.size();
    }
    return n;
}
