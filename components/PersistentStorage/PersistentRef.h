#pragma once

#include "Collections/BinaryStream.h"
#include "FileStorage/FileNameRecord.h"
#include "FileStorage/RegisteredObject.h"
#include "FileStorage/StorageElement.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "PersistentStorage/SharedCount.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_ReferenceResolver.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Counted handles to shared, registered objects, and their stored form.
//
// In memory a reference counts itself on its target and deletes the target with the last
// reference when the target is owned (SharedCount). In a stream it stores the target's identity
// (file name and id), so a target shared by many references is stored once and found again
// through the registry of its class when they are read back. The forms:
// - PersistentRef<T>: the identity; a reader finds the target in the registry or creates it and
//   loads it from the element its file name gives;
// - VirtualRef<T>: for polymorphic targets, the kind number follows the identity and a reader
//   creates the right class through the class's factory table;
// - InlineRef<T>: the reference may hold its target inline: the target's own data follows the
//   identity in the referring object's stream, and its file name ends in "--inline--";
// - VirtualInlineRef<T>: both.
//
// Stored form, behind the version header (current 1.1) that the owner writes:
//   inline flag (int32, 1 when this reference holds the target)      inline forms only
//   the target's file name (file-name record; empty for null)
//   the target's id (int32)                                           when the name is not empty
//   the target's kind (int32)                                         virtual forms, likewise
//   the target's version header and fields                            inline flag 1 only
// Before 1.1 the file name was three strings (container, inner and plain path).
//
// A target class T derives from Registration<T>, SharedCount and a persistent base, and has a
// default constructor and a copy constructor T(const T&, UT_ReferenceResolver&). The virtual
// forms use PersistentRefTraits<T> for its kind, factory and copy operation; specialise the
// traits where a class names them differently.

inline constexpr std::string_view kInlineComponent = "--inline--";

template <class T>
struct PersistentRefTraits {
    static std::unique_ptr<T> Create() { return std::make_unique<T>(); }
    static std::unique_ptr<T> Copy(const T& source, UT_ReferenceResolver& resolver) {
        return std::make_unique<T>(source, resolver);
    }
    static int32_t KindOf(const T& target) { return target.Kind(); }
    static std::unique_ptr<T> CreateKind(int32_t kind) {
        return UT_FactoryTable<T>::Shared().Create(kind);
    }
    static std::unique_ptr<T> CopyVirtual(const T& source, UT_ReferenceResolver& resolver) {
        return source.Copy(resolver);
    }
};

// What a reference resolver sees of a reference: both the reference (its target's id) and the
// requester (answered with the copy of that target).
class ResolvableRef : public UT_ResolverReference, public UT_ResolverRequester {
protected:
    ~ResolvableRef() = default;
};

namespace persist_detail {
// The last component of the name as stored (not as resolved on disk).
std::string_view LastStoredComponent(const FileName& name);
// The element a stream belongs to, or null for a stream of no storage.
StorageElement* ElementOf(coll::BinaryInStream& in);
// The file name of the element an output stream belongs to (empty when none).
FileName FileNameOf(coll::BinaryOutStream& out);
} // namespace persist_detail

template <class T>
class PersistentRef : public PersistentObject, public ResolvableRef, public CountedRef {
public:
    PersistentRef() = default;
    explicit PersistentRef(T* target) { Take(target); }
    PersistentRef(const PersistentRef& other) : PersistentObject(other) { Take(other.target_); }
    // Moving hands the count over; the source is null afterwards.
    PersistentRef(PersistentRef&& other) noexcept
        : PersistentObject(other), target_(other.target_) {
        other.target_ = nullptr;
        if (target_ != nullptr) {
            Shared(target_)->NoteMoved(&other, this);
        }
    }
    PersistentRef& operator=(const PersistentRef& other) {
        Assign(other);
        return *this;
    }
    ~PersistentRef() override { Take(nullptr); }

    T* Get() const { return target_; }
    // Whether the last read made the target rather than finding it registered. Such a target
    // belongs to nothing yet: its owner in the model takes it (or sets its owned flag).
    bool MadeByRead() const { return madeByRead_; }
    T* operator->() const { return target_; }
    T& operator*() const { return *target_; }
    explicit operator bool() const { return target_ != nullptr; }

    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }

    // Takes the other's target.
    virtual void Assign(const PersistentRef& other) { Take(other.target_); }
    // Takes the target.
    virtual void AssignPointer(T* target) { Take(target); }

    UT_TypedError Read(coll::BinaryInStream& in) override {
        T* target = nullptr;
        const UT_TypedError status = ReadIdentity(in, target, false);
        AssignPointer(target);
        return status;
    }

    // A null reference, or one to a target without identity, stores the empty name and nothing
    // after it; the second is reported as UnregisteredTarget, since reading it back gives null.
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override {
        return WriteIdentity(out, inPlace);
    }

    // Copying a graph: this reference takes the copy of the source reference's target, now or
    // as soon as that copy registers with the resolver. The resolver keeps the addresses of both
    // references until it is destroyed, so neither may move or go away before it.
    void ResolveCopyOf(const PersistentRef& source, UT_ReferenceResolver& resolver) {
        (void)resolver.Resolve(&source, this);
    }
    // A new target copied from the source (the copy records itself in the resolver).
    virtual std::unique_ptr<T> CopyTarget(const T& source, UT_ReferenceResolver& resolver) const {
        return PersistentRefTraits<T>::Copy(source, resolver);
    }

    UT_ResolverId GetReferenceId() const override {
        return target_ != nullptr ? UT_Resolvable::IdOf(Shared(target_)) : 0;
    }
    void OnReferenceResolved(const UT_ResolverReference*, UT_Resolvable* object) override {
        Take(TargetOf(object));
    }
    void DropTarget() override { Take(nullptr); }

protected:
    // What follows the identity: nothing in this form.
    virtual UT_TypedError WriteTargetData(coll::BinaryOutStream&, bool) {
        return UT_TypedError::Ok();
    }
    // Loads a newly made target from the element its name gives.
    virtual UT_TypedError ReadTargetData(const FileName& name, coll::BinaryInStream& in,
                                         T& target) {
        StorageElement* element = persist_detail::ElementOf(in);
        if (element == nullptr) {
            return PersistentStorageError(PersistentStorageError::NoElement);
        }
        return static_cast<Persistent&>(target).LoadFromElement(name, *element);
    }
    virtual std::unique_ptr<T> CreateTarget(coll::BinaryInStream&, UT_TypedError& status) {
        status = UT_TypedError::Ok();
        return PersistentRefTraits<T>::Create();
    }
    virtual void SkipTargetData(coll::BinaryInStream&) {}
    virtual T* FindTarget(const FileName& name, int32_t id, bool isInline) {
        (void)isInline;
        return dynamic_cast<T*>(Registration<T>::ClassRegistry().Find(name, id));
    }

    // The identity (and what follows it) of the current target.
    UT_TypedError WriteIdentity(coll::BinaryOutStream& out, bool inPlace) {
        if (target_ == nullptr || Registered(*target_).GetFileName().IsEmpty()) {
            WriteFileName(out, FileName());
            return target_ == nullptr
                       ? UT_TypedError::Ok()
                       : PersistentStorageError(PersistentStorageError::UnregisteredTarget);
        }
        WriteFileName(out, Registered(*target_).GetFileName());
        out.Put(Registered(*target_).GetId());
        return WriteTargetData(out, inPlace);
    }

    // Reads an identity into `target`: null for the empty name, else the registered target
    // (its further data skipped), else a new one registered under the stored name and id and
    // loaded. A new target that fails to load is discarded; one whose id an object of the same
    // read holds is refused (PersistentReadSession).
    UT_TypedError ReadIdentity(coll::BinaryInStream& in, T*& target, bool isInline) {
        target = nullptr;
        madeByRead_ = false;
        FileName name;
        if (VersionAtLeast(1, 1)) {
            ReadFileName(in, name);
        } else {
            ReadFileNameParts(in, name);
        }
        if (!in.Good()) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        if (name.IsEmpty()) {
            return UT_TypedError::Ok();
        }
        int32_t id = 0;
        in.Get(id);
        if (!in.Good()) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        if (T* found = FindTarget(name, id, isInline); found != nullptr) {
            SkipTargetData(in);
            if (!in.Good()) {
                return PersistentStorageError(PersistentStorageError::StreamFailed);
            }
            target = found;
            return UT_TypedError::Ok();
        }
        UT_TypedError status(0);
        std::unique_ptr<T> created = CreateTarget(in, status);
        if (created == nullptr) {
            return status;
        }
        if (!persist_detail::ClaimStoredId(Registration<T>::ClassRegistry(), name, id)) {
            return PersistentStorageError(PersistentStorageError::IdTaken);
        }
        Registered(*created).SetFileNameAndId(name, id);
        std::vector<CountedRef*> takers;
        Shared(created.get())->takenWhileReading_ = &takers;
        status = ReadTargetData(name, in, *created);
        Shared(created.get())->takenWhileReading_ = nullptr;
        if (!status.IsOk()) {
            Discard(std::move(created), name, takers);
            return status;
        }
        target = created.release();
        madeByRead_ = true;
        return status;
    }

    // A target whose data failed to read is registered already, and references read with it
    // may have found it there: one inside its own data, or in an object it refers to. It leaves
    // the registry, those references are made null, and it is deleted with nothing pointing at
    // it; not owned meanwhile, so letting go of it never deletes it a second time.
    static void Discard(std::unique_ptr<T> target, const FileName& name,
                        const std::vector<CountedRef*>& takers) {
        Registered(*target).Unregister(name);
        Shared(target.get())->owned_ = 0;
        for (CountedRef* taker : takers) {
            taker->DropTarget();
        }
    }

    // The counting rule: the new target is counted, then the old one let go (and deleted when
    // that was its last reference and it is owned).
    void Take(T* target) {
        if (target == target_) {
            return;
        }
        if (target != nullptr) {
            ++Shared(target)->count_;
            Shared(target)->NoteTaken(this);
        }
        T* old = target_;
        target_ = target;
        if (old != nullptr) {
            Shared(old)->NoteLetGo(this);
            if (--Shared(old)->count_ <= 0 && Shared(old)->owned_ != 0) {
                delete old;
            }
        }
    }

    static SharedCount* Shared(T* target) { return static_cast<SharedCount*>(target); }
    static const SharedCount* Shared(const T* target) {
        return static_cast<const SharedCount*>(target);
    }
    static RegisteredObject& Registered(T& target) {
        return static_cast<RegisteredObject&>(target);
    }
    static T* TargetOf(UT_Resolvable* object) {
        return object != nullptr ? static_cast<T*>(static_cast<SharedCount*>(object)) : nullptr;
    }
    static void SetHolder(T* target, const void* holder) { Shared(target)->holder_ = holder; }
    static void SetOwnedFlag(T* target) { Shared(target)->owned_ = 1; }

    T* target_ = nullptr;
    bool madeByRead_ = false;
};

namespace persist_detail {

// The overrides of the virtual and inline forms, chosen at compile time.
template <class T, bool Virtual, bool Inline>
class RefForm : public PersistentRef<T> {
    using Base = PersistentRef<T>;

public:
    RefForm() = default;
    explicit RefForm(T* target) { AssignPointer(target); }
    // A copy counts the target but never holds it inline.
    RefForm(const RefForm& other) : Base(other) {}
    // A move takes over holding as well, so references can live in growing containers.
    RefForm(RefForm&& other) noexcept : Base(std::move(other)) {
        if (this->target_ != nullptr && Base::Shared(this->target_)->InlineHolder() == &other) {
            Base::SetHolder(this->target_, this);
        }
    }
    RefForm& operator=(const RefForm& other) {
        Assign(other);
        return *this;
    }
    ~RefForm() override {
        if constexpr (Inline) {
            LetGo(nullptr);
        }
    }

    bool HoldsInline() const {
        return this->target_ != nullptr && Base::Shared(this->target_)->InlineHolder() == this;
    }

    void Assign(const Base& other) override {
        if constexpr (Inline) {
            LetGo(other.Get());
        }
        this->Take(other.Get());
    }
    // Inline forms: this reference then holds the (new or same) target.
    void AssignPointer(T* target) override {
        if constexpr (Inline) {
            LetGo(target);
            this->Take(target);
            if (target != nullptr) {
                Base::SetHolder(target, this);
            }
        } else {
            this->Take(target);
        }
    }

    UT_TypedError Read(coll::BinaryInStream& in) override {
        if constexpr (!Inline) {
            return Base::Read(in);
        } else {
            int32_t flag = 0;
            in.Get(flag);
            if (!in.Good()) {
                return PersistentStorageError(PersistentStorageError::StreamFailed);
            }
            T* target = nullptr;
            readingHolder_ = flag != 0;
            const UT_TypedError status = this->ReadIdentity(in, target, flag != 0);
            if (flag != 0) {
                AssignPointer(target);
            } else {
                LetGo(target);
                this->Take(target);
            }
            return status;
        }
    }

    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override {
        if constexpr (!Inline) {
            return Base::Write(out, inPlace);
        } else {
            const bool holder = HoldsInline();
            if (holder) {
                PrepareInline(out);
            }
            out.Put(int32_t{holder ? 1 : 0});
            UT_TypedError status = this->WriteIdentity(out, inPlace);
            if (status.IsOk() && holder) {
                status = static_cast<Persistent&>(*this->target_).WriteVersioned(out, inPlace);
            }
            return status;
        }
    }

    void OnReferenceResolved(const UT_ResolverReference* reference,
                             UT_Resolvable* object) override {
        T* target = Base::TargetOf(object);
        if constexpr (Inline) {
            LetGo(target);
            this->Take(target);
            const auto* source = dynamic_cast<const RefForm*>(reference);
            if (target != nullptr && source != nullptr && source->HoldsInline()) {
                Base::SetHolder(target, this);
            }
        } else {
            (void)reference;
            this->Take(target);
        }
    }

    std::unique_ptr<T> CopyTarget(const T& source, UT_ReferenceResolver& resolver) const override {
        if constexpr (Virtual) {
            return PersistentRefTraits<T>::CopyVirtual(source, resolver);
        } else {
            return Base::CopyTarget(source, resolver);
        }
    }

protected:
    // The target is registered under the stream being written (a fresh id when it comes from
    // another file) and its name marked as inline; its key stays that of the file.
    void PrepareInline(coll::BinaryOutStream& out) {
        RegisteredObject& target = Base::Registered(*this->target_);
        target.SetFileName(FileNameOf(out));
        target.AppendToFileName(kInlineComponent);
    }

    UT_TypedError WriteTargetData(coll::BinaryOutStream& out, bool inPlace) override {
        if constexpr (Virtual) {
            out.Put(PersistentRefTraits<T>::KindOf(*this->target_));
            return UT_TypedError::Ok();
        } else {
            return Base::WriteTargetData(out, inPlace);
        }
    }
    UT_TypedError ReadTargetData(const FileName& name, coll::BinaryInStream& in,
                                 T& target) override {
        if constexpr (Inline) {
            if (LastStoredComponent(name) == kInlineComponent) {
                // Only the holder's stream carries the data; any other reference would read
                // whatever follows it as the target.
                return readingHolder_
                           ? static_cast<Persistent&>(target).ReadVersioned(in)
                           : PersistentStorageError(PersistentStorageError::HolderNotRead);
            }
        }
        return Base::ReadTargetData(name, in, target);
    }
    std::unique_ptr<T> CreateTarget(coll::BinaryInStream& in, UT_TypedError& status) override {
        if constexpr (Virtual) {
            int32_t kind = 0;
            in.Get(kind);
            if (!in.Good()) {
                status = PersistentStorageError(PersistentStorageError::StreamFailed);
                return nullptr;
            }
            std::unique_ptr<T> created = PersistentRefTraits<T>::CreateKind(kind);
            status = created != nullptr
                         ? UT_TypedError::Ok()
                         : PersistentStorageError(PersistentStorageError::UnknownKind);
            return created;
        } else {
            return Base::CreateTarget(in, status);
        }
    }
    void SkipTargetData(coll::BinaryInStream& in) override {
        if constexpr (Virtual) {
            int32_t kind = 0;
            in.Get(kind);
        } else {
            Base::SkipTargetData(in);
        }
    }
    // An inline target is never looked up: it is made anew from the stream every time.
    T* FindTarget(const FileName& name, int32_t id, bool isInline) override {
        if constexpr (Inline) {
            if (isInline) {
                return nullptr;
            }
        }
        return Base::FindTarget(name, id, isInline);
    }

private:
    bool readingHolder_ = false;

    // When this reference holds its target inline and the target changes, the target is let
    // go from holding: it becomes owned by its references, and the count decides its life.
    void LetGo(const T* next) {
        if (this->target_ != nullptr && this->target_ != next && HoldsInline()) {
            Base::SetHolder(this->target_, nullptr);
            Base::SetOwnedFlag(this->target_);
        }
    }
};

} // namespace persist_detail

template <class T>
class VirtualRef : public persist_detail::RefForm<T, true, false> {
public:
    using persist_detail::RefForm<T, true, false>::RefForm;
};

template <class T>
class InlineRef : public persist_detail::RefForm<T, false, true> {
public:
    using persist_detail::RefForm<T, false, true>::RefForm;
};

template <class T>
class VirtualInlineRef : public persist_detail::RefForm<T, true, true> {
public:
    using persist_detail::RefForm<T, true, true>::RefForm;
};
