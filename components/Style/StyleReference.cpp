/*
 * Stores the references that mark where styles start and end in a text, and the list that owns
 * them. Read and Write have to keep the same field order, with the version deciding only whether a
 * scale follows. Rewind and Next work on one cursor inside the list, so two walks through them
 * cannot overlap.
 */
#include "Style/StyleReference.h"

#include "Collections/BinaryStream.h"
#include "Utility/UT_StreamHelpers.h"

StyleReference::StyleReference(std::string_view name, Kind kind, const TextPosition& position,
                               float scale)
    : name_(name), kind_(kind), position_(position), scale_(scale) {}

bool StyleReference::FillsSameSlot(const StyleReference& other) const {
    if (kind_ != other.kind_) {
        return false;
    }
    // Names matter only by being empty or not: modifiers "A" and "B" fill the same slot, "A" and
    // "" do not.
    return kind_ == Current || name_.empty() == other.name_.empty();
}

UT_TypedError StyleReference::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    int32_t kind = 0;
    in.Get(kind);
    // A kind this system does not know is kept (and written back) and passed over by every walk.
    kind_ = static_cast<Kind>(kind);
    ReadTextPosition(in, position_);
    // An older record ends before the scale; reading one anyway would consume bytes of whatever
    // follows.
    if (VersionAtLeast(1, 1)) {
        in.Get(scale_);
    }
    return UT_TypedError::Ok();
}

UT_TypedError StyleReference::Write(coll::BinaryOutStream& out, bool) {
    WriteString(out, name_);
    out.Put(static_cast<int32_t>(kind_));
    WriteTextPosition(out, position_);
    out.Put(scale_);
    return UT_TypedError::Ok();
}

size_t StyleReferenceList::IndexOf(const StyleReference* reference) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == reference) {
            return i;
        }
    }
    return items_.size();
}

UT_TypedError StyleReferenceList::ReadElement(coll::BinaryInStream& in, StyleReference*& element) {
    auto reference = std::make_unique<StyleReference>();
    const UT_TypedError status = reference->ReadVersioned(in);
    if (!status.IsOk()) {
        element = nullptr;
        return status;
    }
    // Taken before the move empties `reference`; the list owns the object and the caller only
    // borrows it.
    element = reference.get();
    items_.push_back(std::move(reference));
    return status;
}

StyleReference* StyleReferenceList::Next() {
    return cursor_ < items_.size() ? items_[cursor_++].get() : nullptr;
}
