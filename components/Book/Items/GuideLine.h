#pragma once

#include "Book/Items/GuideLineInterface.h"
#include "PersistentStorage/Persistent.h"
#include "Utility/UT_FactoryTable.h"

#include <cstdint>
#include <memory>

class UT_ReferenceResolver;

// A ruler guide: a straight line across the page at a position along one axis, which the page
// views draw and snap to. The book and each section keep theirs in ordered lists, stored as the
// guide's kind followed by its record, and made again by kind through the guide factory.
//
// Stored form (version 0.0): the position as a length.
class GuideLine : public PersistentObject, public GuideLineInterface {
public:
    enum Kind : int32_t {
        NoKind = 0,
        Vertical = 1,
        Horizontal = 2,
    };

    GuideLine() = default;
    ~GuideLine() override = default;

    // GuideLineInterface
    void SetPosition(double position) override { position_ = position; }
    const double& GetPosition() const override { return position_; }
    int32_t GetKind() const override { return NoKind; }
    GuideLine& GetObject() override { return *this; }
    PersistentObject& GetElement() override { return *this; }

    // A new guide of the same kind at the same position (none for the plain base). Guides refer
    // to nothing, so the copy context only passes through.
    virtual std::unique_ptr<GuideLine> CloneGuide(UT_ReferenceResolver& context) const;
    // Same kind, positions within the geometry tolerance: a list removes the first guide that
    // equals the one given, so guides closer than that count as one.
    virtual bool Equals(const GuideLine& other) const;

    // Changes the position only when it was read.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

protected:
    GuideLine(const GuideLine&) = default;

private:
    double position_ = 0.0;
};

class VerticalGuideLine : public GuideLine {
public:
    VerticalGuideLine() = default;
    int32_t GetKind() const override { return Vertical; }
    std::unique_ptr<GuideLine> CloneGuide(UT_ReferenceResolver& context) const override;
};

class HorizontalGuideLine : public GuideLine {
public:
    HorizontalGuideLine() = default;
    int32_t GetKind() const override { return Horizontal; }
    std::unique_ptr<GuideLine> CloneGuide(UT_ReferenceResolver& context) const override;
};

using GuideLineFactory = UT_FactoryTable<GuideLine>;

// Puts the vertical (1) and horizontal (2) guides into the guide factory; idempotent.
void RegisterGuideLineKinds();

// A guide as its list stores it: the kind (int32), then the versioned record.
[[nodiscard]] UT_TypedError WriteGuideWithKind(coll::BinaryOutStream& out, GuideLine& guide);
// Makes the guide of the stored kind and reads it; a kind the factory does not make gives
// UnknownKind. `guide` is set only on success.
[[nodiscard]] UT_TypedError ReadGuideWithKind(coll::BinaryInStream& in,
                                              std::unique_ptr<GuideLine>& guide);
