#pragma once

#include "FileStorage/FileName.h"
#include "FileStorage/ObjectRegistry.h"

#include <cstdint>
#include <string>

// The identity of a shared model object: the file it lives in and an id given by the registry
// of its class. Classes derive from Registration<T>, which names that registry.
//
// A copy of a registered object starts unregistered (id 0, empty name): identity is not copied.
class RegisteredObject {
public:
    RegisteredObject() = default;
    RegisteredObject(const RegisteredObject&) {}
    RegisteredObject& operator=(const RegisteredObject&) { return *this; }
    // Leaves the registry it is registered in, under the key it was registered with.
    virtual ~RegisteredObject();

    virtual void RegisterWithId(const FileName& name, int32_t id);
    virtual void Register(const FileName& name);
    virtual void Unregister(const FileName& name);
    virtual void Rekey(const FileName& newName, const FileName& oldName);

    // Registers under the name (a fresh id) or, when already named, moves to the name's key
    // (a fresh id only when the file changes); then takes the name.
    void SetFileName(const FileName& name);
    // Registers under the name with the given id, then takes the name.
    void SetFileNameAndId(const FileName& name, int32_t id);
    // Appends a component to the inner path; the file, and so the key, stay the same.
    void AppendToFileName(std::string_view component);

    int32_t GetId() const { return id_; }
    const FileName& GetFileName() const { return fileName_; }
    bool IsRegistered() const { return registry_ != nullptr; }

protected:
    // The registry of the object's class.
    virtual ObjectRegistry& Registry() const = 0;

private:
    friend class ObjectRegistry;

    int32_t id_ = 0;
    FileName fileName_;
    // Where the object is registered now, and under which key; null when it is not.
    ObjectRegistry* registry_ = nullptr;
    ObjectRegistry::Key key_ = 0;
};

// The registration part of a registered class T: its objects live in ObjectRegistry::Of<T>().
template <class T>
class Registration : public RegisteredObject {
public:
    static ObjectRegistry& ClassRegistry() { return ObjectRegistry::Of<T>(); }

protected:
    ObjectRegistry& Registry() const override { return ClassRegistry(); }
};
