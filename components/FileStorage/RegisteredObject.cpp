/*
 * Passes registration calls to the registry of the object's class and keeps the object's file name
 * in step with them.
 */
#include "FileStorage/RegisteredObject.h"

RegisteredObject::~RegisteredObject() {
    if (registry_ != nullptr) {
        // Uses the stored registry, since the virtual Registry() of the derived class can no
        // longer be called here.
        registry_->Erase(key_, *this);
    }
}

void RegisteredObject::RegisterWithId(const FileName& name, int32_t id) {
    Registry().AddWithId(name, id, *this);
}

void RegisteredObject::Register(const FileName& name) {
    Registry().Add(name, *this);
}

void RegisteredObject::Unregister(const FileName& name) {
    Registry().Remove(name, *this);
}

void RegisteredObject::Rekey(const FileName& newName, const FileName& oldName) {
    Registry().Rekey(newName, oldName, *this);
}

void RegisteredObject::SetFileName(const FileName& name) {
    // A named object that another one displaced under its key and id has no registry, so it
    // registers afresh.
    if (!fileName_.IsEmpty() && registry_ != nullptr) {
        Rekey(name, fileName_);
    } else {
        Register(name);
    }
    fileName_ = name;
}

void RegisteredObject::SetFileNameAndId(const FileName& name, int32_t id) {
    RegisterWithId(name, id);
    fileName_ = name;
}

void RegisteredObject::AppendToFileName(std::string_view component) {
    fileName_.Append(component);
}
