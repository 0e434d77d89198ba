#pragma once

#include "Utility/UT_ReferenceResolver.h"

#include <cstdint>

// The shared-count part of a class that persistent references point to: how many references
// hold the object, whether the last of them deletes it (owned), and which inline reference holds
// it (an object held inline lives in its holder's stream). Its address is the object's id in a
// reference resolver.
//
// A copy starts with no references; a copy constructor that copies an object for a graph copy
// calls RecordCopyOf last, once the copy is complete, so that the references waiting for it are
// answered with a whole object.
class SharedCount : public UT_Resolvable {
public:
    SharedCount() = default;
    SharedCount(const SharedCount&) : SharedCount() {}
    SharedCount& operator=(const SharedCount&) { return *this; }

    int32_t RefCount() const { return count_; }
    bool IsOwned() const { return owned_ != 0; }
    // With the flag set, the last reference to let go deletes the object.
    void SetOwned(bool owned) { owned_ = owned ? 1 : 0; }
    const void* InlineHolder() const { return holder_; }

    void RecordCopyOf(const SharedCount& source, UT_ReferenceResolver& resolver) {
        resolver.Register(UT_Resolvable::IdOf(&source), this);
    }

private:
    template <class T>
    friend class PersistentRef;

    int32_t count_ = 0;
    int32_t owned_ = 0;
    const void* holder_ = nullptr;
};
