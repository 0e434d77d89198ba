#pragma once

#include "Utility/UT_ReferenceResolver.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A counted reference as the object it counts on sees it: enough to make it null again.
class CountedRef {
public:
    // Lets go of the target without deleting it.
    virtual void DropTarget() = 0;

protected:
    ~CountedRef() = default;
};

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

    // While the object's own data is read, the references that take it are noted, so that a
    // read that fails can make them null before the half-read object is deleted.
    void NoteTaken(CountedRef* ref) {
        if (takenWhileReading_ != nullptr) {
            takenWhileReading_->push_back(ref);
        }
    }
    void NoteLetGo(CountedRef* ref) {
        if (takenWhileReading_ != nullptr) {
            auto& refs = *takenWhileReading_;
            if (auto found = std::find(refs.begin(), refs.end(), ref); found != refs.end()) {
                refs.erase(found);
            }
        }
    }
    void NoteMoved(CountedRef* from, CountedRef* to) {
        if (takenWhileReading_ != nullptr) {
            std::replace(takenWhileReading_->begin(), takenWhileReading_->end(), from, to);
        }
    }

    int32_t count_ = 0;
    int32_t owned_ = 0;
    const void* holder_ = nullptr;
    std::vector<CountedRef*>* takenWhileReading_ = nullptr;
};
