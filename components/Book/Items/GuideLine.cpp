/*
 * Compares, copies and stores ruler guides, and makes them again from a stored kind number. A list
 * entry is the kind followed by the versioned record, so the reader can create the right class
 * through the factory before that object reads its own position.
 */
#include "Book/Items/GuideLine.h"

#include "Book/BookStreamStatus.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Unit/Length.h"

#include <cmath>

std::unique_ptr<GuideLine> GuideLine::CloneGuide(UT_ReferenceResolver&) const {
    return nullptr;
}

bool GuideLine::Equals(const GuideLine& other) const {
    // The kind is asked through the virtual call, so a vertical and a horizontal guide at the same
    // position differ.
    return other.GetKind() == GetKind() &&
           std::fabs(other.position_ - position_) <= kGeometryTolerance;
}

UT_TypedError GuideLine::Read(coll::BinaryInStream& in) {
    double position = 0.0;
    ReadLength(in, position);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    position_ = position;
    return UT_TypedError::Ok();
}

UT_TypedError GuideLine::Write(coll::BinaryOutStream& out, bool) {
    WriteLength(out, position_);
    return BookStreamStatus(out);
}

std::unique_ptr<GuideLine> VerticalGuideLine::CloneGuide(UT_ReferenceResolver&) const {
    return std::make_unique<VerticalGuideLine>(*this);
}

std::unique_ptr<GuideLine> HorizontalGuideLine::CloneGuide(UT_ReferenceResolver&) const {
    return std::make_unique<HorizontalGuideLine>(*this);
}

namespace {

// The template argument fixes the class, so the kind number passed in is ignored.
template <class Kind>
std::unique_ptr<GuideLine> MakeGuide(int32_t) {
    return std::make_unique<Kind>();
}

} // namespace

void RegisterGuideLineKinds() {
    auto& factory = GuideLineFactory::Shared();
    // Horizontal is registered last, so finding it means vertical was registered here too.
    // Swapping the two calls below would break that inference.
    if (factory.HasCreator(GuideLine::Horizontal)) {
        return;
    }
    (void)factory.SetCreator(GuideLine::Vertical, &MakeGuide<VerticalGuideLine>);
    (void)factory.SetCreator(GuideLine::Horizontal, &MakeGuide<HorizontalGuideLine>);
}

UT_TypedError WriteGuideWithKind(coll::BinaryOutStream& out, GuideLine& guide) {
    // The plain base would write kind 0, for which no creator is registered here.
    out.Put(guide.GetKind());
    return guide.WriteVersioned(out);
}

UT_TypedError ReadGuideWithKind(coll::BinaryInStream& in, std::unique_ptr<GuideLine>& guide) {
    int32_t kind = 0;
    in.Get(kind);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    // Registering here lets a guide be read before anything else has set up the factory.
    RegisterGuideLineKinds();
    std::unique_ptr<GuideLine> made = GuideLineFactory::Shared().Create(kind);
    if (made == nullptr) {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    // The new guide reads itself first, so on failure the caller keeps the guide it had.
    const UT_TypedError status = made->ReadVersioned(in);
    if (status.IsOk()) {
        guide = std::move(made);
    }
    return status;
}
