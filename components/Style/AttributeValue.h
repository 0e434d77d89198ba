#pragma once

#include "Graphic/SmallGraphicValues.h"
#include "PersistentStorage/Persistent.h"
#include "Style/AttributeKind.h"
#include "Style/ColourPair.h"
#include "Style/FactorTriple.h"
#include "Style/IntPair.h"
#include "Style/OptionalMeasure.h"
#include "Style/PlacementGeometry.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/TabStopList.h"

#include <cstdint>
#include <memory>
#include <string>

// The value of one style attribute, in one of the 19 kinds. An attribute set owns its values
// and keys them by attribute id; a value never knows its id. Values are made by the typed
// setters of a style, by Clone, and, when a stored set is read, empty by kind number through the
// attribute-value factory table (UT_FactoryTable<AttributeValue>::Shared()), which
// RegisterStyleKinds() fills.
class AttributeValue : public PersistentObject {
public:
    // A new value of the same kind with a copy of the payload (stored version words included).
    virtual std::unique_ptr<AttributeValue> Clone() const = 0;
    // Values of different kinds are never equal; within a kind the kind's own rule holds
    // (tolerances for lengths and reals, exact for integers and percentages).
    virtual bool Equals(const AttributeValue& other) const = 0;
    virtual AttributeKind TypeCode() const = 0;

protected:
    AttributeValue() = default;
    AttributeValue(const AttributeValue&) = default;
    AttributeValue& operator=(const AttributeValue&) = default;
};

// The payload type of each kind.
template <AttributeKind K>
struct AttributePayload;

#define QM_ATTRIBUTE_PAYLOAD(kind, type)                                                           \
    template <>                                                                                    \
    struct AttributePayload<AttributeKind::kind> {                                                 \
        using Type = type;                                                                         \
    }
QM_ATTRIBUTE_PAYLOAD(String, std::string);
QM_ATTRIBUTE_PAYLOAD(Short, int16_t);
QM_ATTRIBUTE_PAYLOAD(UShort, uint16_t);
QM_ATTRIBUTE_PAYLOAD(Long, int32_t);
QM_ATTRIBUTE_PAYLOAD(RGB, uint32_t);
QM_ATTRIBUTE_PAYLOAD(Measure, double);
QM_ATTRIBUTE_PAYLOAD(ColourPair, ColourPair);
QM_ATTRIBUTE_PAYLOAD(Real, double);
QM_ATTRIBUTE_PAYLOAD(RelativeMeasure, RelativeMeasure);
QM_ATTRIBUTE_PAYLOAD(OptionalMeasure, OptionalMeasure);
QM_ATTRIBUTE_PAYLOAD(Spacing, SpacingParameters);
QM_ATTRIBUTE_PAYLOAD(FactorTriple, FactorTriple);
QM_ATTRIBUTE_PAYLOAD(GraphicValue, RealArray);
QM_ATTRIBUTE_PAYLOAD(Float, float);
QM_ATTRIBUTE_PAYLOAD(PaletteColour, PaletteColourRef);
QM_ATTRIBUTE_PAYLOAD(Colour, ScaleFactor);
QM_ATTRIBUTE_PAYLOAD(Placement, PlacementGeometry);
QM_ATTRIBUTE_PAYLOAD(IntPair, IntPair);
QM_ATTRIBUTE_PAYLOAD(TabStops, TabStopList);
#undef QM_ATTRIBUTE_PAYLOAD

// The value class of one kind. Its members are defined, and all 19 classes instantiated, in
// AttributeValue.cpp, where each kind's rules for its initial payload, equality and stored form
// stand side by side.
template <AttributeKind K>
class TypedAttributeValue final : public AttributeValue {
public:
    using Payload = typename AttributePayload<K>::Type;
    static constexpr AttributeKind Kind = K;

    // The payload the creator table gives: zero, empty or the payload's own default, except
    // that an optional measure starts present at the typesetter's default length.
    TypedAttributeValue();
    explicit TypedAttributeValue(const Payload& value) : value_(value) {}

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    std::unique_ptr<AttributeValue> Clone() const override {
        return std::make_unique<TypedAttributeValue>(*this);
    }
    bool Equals(const AttributeValue& other) const override;
    AttributeKind TypeCode() const override { return K; }

    void Get(Payload& out) const { out = value_; }
    const Payload& Value() const { return value_; }
    void Set(const Payload& value) { value_ = value; }

private:
    Payload value_;
};

using StringAttribute = TypedAttributeValue<AttributeKind::String>;
using ShortAttribute = TypedAttributeValue<AttributeKind::Short>;
using UShortAttribute = TypedAttributeValue<AttributeKind::UShort>;
using LongAttribute = TypedAttributeValue<AttributeKind::Long>;
using RGBAttribute = TypedAttributeValue<AttributeKind::RGB>;
using MeasureAttribute = TypedAttributeValue<AttributeKind::Measure>;
using ColourPairAttribute = TypedAttributeValue<AttributeKind::ColourPair>;
using RealAttribute = TypedAttributeValue<AttributeKind::Real>;
using RelativeMeasureAttribute = TypedAttributeValue<AttributeKind::RelativeMeasure>;
using OptionalMeasureAttribute = TypedAttributeValue<AttributeKind::OptionalMeasure>;
using SpacingAttribute = TypedAttributeValue<AttributeKind::Spacing>;
using FactorTripleAttribute = TypedAttributeValue<AttributeKind::FactorTriple>;
using GraphicValueAttribute = TypedAttributeValue<AttributeKind::GraphicValue>;
using FloatAttribute = TypedAttributeValue<AttributeKind::Float>;
using PaletteColourAttribute = TypedAttributeValue<AttributeKind::PaletteColour>;
using ColourAttribute = TypedAttributeValue<AttributeKind::Colour>;
using PlacementAttribute = TypedAttributeValue<AttributeKind::Placement>;
using IntPairAttribute = TypedAttributeValue<AttributeKind::IntPair>;
using TabStopsAttribute = TypedAttributeValue<AttributeKind::TabStops>;

// The value as the class of kind K, or none when it holds another kind (or is none).
template <AttributeKind K>
const TypedAttributeValue<K>* AttributeValueCast(const AttributeValue* value) {
    return value != nullptr && value->TypeCode() == K
               ? static_cast<const TypedAttributeValue<K>*>(value)
               : nullptr;
}

// A new value of the kind with its initial payload, through the factory table; none for a number
// that names no kind, or before RegisterStyleKinds().
std::unique_ptr<AttributeValue> CreateAttributeValue(int32_t kind);

// Enters the creators of the 19 kinds into the factory table under their kind numbers. Called by
// RegisterStyleKinds(); calling it again changes nothing.
void RegisterAttributeValueKinds();

// A value as an attribute set stores it after the attribute id: the kind (16-bit signed), then
// the value with its version words.
UT_TypedError WriteAttributeValue(coll::BinaryOutStream& out, AttributeValue& value);
// Reads what WriteAttributeValue wrote into a new value. A kind without a creator gives
// UnknownKind and fails the stream, since the size of what follows is unknown; any failure
// leaves `value` empty.
UT_TypedError ReadAttributeValue(coll::BinaryInStream& in, std::unique_ptr<AttributeValue>& value);

extern template class TypedAttributeValue<AttributeKind::String>;
extern template class TypedAttributeValue<AttributeKind::Short>;
extern template class TypedAttributeValue<AttributeKind::UShort>;
extern template class TypedAttributeValue<AttributeKind::Long>;
extern template class TypedAttributeValue<AttributeKind::RGB>;
extern template class TypedAttributeValue<AttributeKind::Measure>;
extern template class TypedAttributeValue<AttributeKind::ColourPair>;
extern template class TypedAttributeValue<AttributeKind::Real>;
extern template class TypedAttributeValue<AttributeKind::RelativeMeasure>;
extern template class TypedAttributeValue<AttributeKind::OptionalMeasure>;
extern template class TypedAttributeValue<AttributeKind::Spacing>;
extern template class TypedAttributeValue<AttributeKind::FactorTriple>;
extern template class TypedAttributeValue<AttributeKind::GraphicValue>;
extern template class TypedAttributeValue<AttributeKind::Float>;
extern template class TypedAttributeValue<AttributeKind::PaletteColour>;
extern template class TypedAttributeValue<AttributeKind::Colour>;
extern template class TypedAttributeValue<AttributeKind::Placement>;
extern template class TypedAttributeValue<AttributeKind::IntPair>;
extern template class TypedAttributeValue<AttributeKind::TabStops>;
