/*
 * Gives each attribute kind its behaviour: what a new value holds, when two values are equal and
 * how the payload is stored. TypedAttributeValue forwards to Rules<K>, chosen at compile time, so
 * a kind's behaviour is changed in its Rules specialisation. Reading goes from the stored kind
 * number through the factory table to a value with its initial payload, which then reads its own
 * content. RegisterAttributeValueKinds therefore has to run before the first stored value is read.
 */
#include "Style/AttributeValue.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Style/TypesetDefaults.h"
#include "Unit/Angle.h"
#include "Unit/Length.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_StreamHelpers.h"
#include "Utility/UT_TextHelpers.h"

#include <cmath>
#include <utility>

namespace {

// The relative tolerance of real-valued attributes.
constexpr double kRealTolerance = 0.00001;

// Each kind's rules: Initial() (the payload a creator gives), Equal, Write and Read. A read
// that the stream cannot complete leaves the payload as it was.
template <AttributeKind K>
struct Rules;

// For numbers stored as they are. Write and Read use the same T, which fixes the stored width, so
// changing a kind's payload type also changes its stored form. For float the comparison is exact
// too: a NaN payload does not even equal itself.
template <class T>
struct ExactRules {
    static T Initial() { return T{}; }
    static bool Equal(T a, T b) { return a == b; }
    static UT_TypedError Write(coll::BinaryOutStream& out, T value) {
        out.Put(value);
        return UT_TypedError::Ok();
    }
    static UT_TypedError Read(coll::BinaryInStream& in, T& value) {
        // The number goes into a local first, so a failed read cannot disturb the payload.
        T read{};
        in.Get(read);
        if (in.Good()) {
            value = read;
        }
        // Ok is returned even when the stream has failed. The failure is kept in the stream's
        // state, which AttributeSet::Read tests after its loop.
        return UT_TypedError::Ok();
    }
};

// Payloads that are versioned objects of their own, compared by `Equal`.
template <class T, bool (*Equal_)(const T&, const T&)>
struct PersistentRules {
    static T Initial() { return T{}; }
    static bool Equal(const T& a, const T& b) { return Equal_(a, b); }
    // The value is taken as non-const here, unlike in the other rules, because WriteVersioned is
    // called on the payload object itself. This is also why WriteAttributeValue needs a non-const
    // value.
    static UT_TypedError Write(coll::BinaryOutStream& out, T& value) {
        return value.WriteVersioned(out);
    }
    // The payload object is read in place: a failure part way leaves the fields it reached.
    static UT_TypedError Read(coll::BinaryInStream& in, T& value) {
        return value.ReadVersioned(in);
    }
};

// Plain records stored without version words by their own stream functions.
template <class T, bool (*Equal_)(const T&, const T&),
          void (*Write_)(coll::BinaryOutStream&, const T&),
          void (*Read_)(coll::BinaryInStream&, T&)>
struct RecordRules {
    static T Initial() { return T{}; }
    static bool Equal(const T& a, const T& b) { return Equal_(a, b); }
    static UT_TypedError Write(coll::BinaryOutStream& out, const T& value) {
        Write_(out, value);
        return UT_TypedError::Ok();
    }
    static UT_TypedError Read(coll::BinaryInStream& in, T& value) {
        // Starts from the current payload, so a field that Read_ does not set keeps its value when
        // the copy is assigned back.
        T read = value;
        Read_(in, read);
        if (in.Good()) {
            value = read;
        }
        return UT_TypedError::Ok();
    }
};

// Wraps operator== in a function with an address, which PersistentRules needs for its Equal_
// parameter.
template <class T>
bool ByOperator(const T& a, const T& b) {
    return a == b;
}

bool SameRealArray(const RealArray& a, const RealArray& b) {
    return a.Equal(b);
}

// Compares the two ids and the blend mode and nothing else, so a difference in another field would
// not make two values unequal.
bool SamePaletteColour(const PaletteColourRef& a, const PaletteColourRef& b) {
    return a.firstId == b.firstId && a.secondId == b.secondId && a.blendMode == b.blendMode;
}

// The limit is absolute and inclusive, whatever the size of the lengths. Equality within a
// tolerance does not carry over: a may equal b and b equal c while a and c differ.
bool SameLength(double a, double b) {
    return std::fabs(a - b) <= kGeometryTolerance;
}

template <>
struct Rules<AttributeKind::String> {
    static std::string Initial() { return {}; }
    static bool Equal(const std::string& a, const std::string& b) { return a == b; }
    static UT_TypedError Write(coll::BinaryOutStream& out, const std::string& value) {
        WriteString(out, value);
        return UT_TypedError::Ok();
    }
    // Reads into a separate string and moves it in only when the stream is still good, so a string
    // cut short never replaces the payload.
    static UT_TypedError Read(coll::BinaryInStream& in, std::string& value) {
        std::string read;
        ReadString(in, read);
        if (in.Good()) {
            value = std::move(read);
        }
        return UT_TypedError::Ok();
    }
};

template <>
struct Rules<AttributeKind::Short> : ExactRules<int16_t> {};
template <>
struct Rules<AttributeKind::UShort> : ExactRules<uint16_t> {};
template <>
struct Rules<AttributeKind::Long> : ExactRules<int32_t> {};
template <>
struct Rules<AttributeKind::RGB> : ExactRules<uint32_t> {};
// Unlike Measure and Real, which also hold real numbers, this kind allows no tolerance: 1.0f and
// the next float above it are different values.
template <>
struct Rules<AttributeKind::Float> : ExactRules<float> {};

// Lengths go through WriteLength and ReadLength rather than a raw Put and Get, so the two calls
// have to stay a matching pair.
template <>
struct Rules<AttributeKind::Measure> {
    static double Initial() { return 0.0; }
    static bool Equal(double a, double b) { return SameLength(a, b); }
    static UT_TypedError Write(coll::BinaryOutStream& out, double value) {
        WriteLength(out, value);
        return UT_TypedError::Ok();
    }
    static UT_TypedError Read(coll::BinaryInStream& in, double& value) {
        ReadLength(in, value);
        return UT_TypedError::Ok();
    }
};

// Shares the payload type double with Measure but is stored as an angle and compared by a relative
// tolerance. Around b = 200 the limit is 200 * 0.00001 = 0.002, so 200.001 is equal and 200.01 is
// not.
template <>
struct Rules<AttributeKind::Real> {
    static double Initial() { return 0.0; }
    // The bounds around b are ordered, so negative values compare too; 0 admits only 0.
    static bool Equal(double a, double b) { return WithinTolerance(a, b, kRealTolerance); }
    static UT_TypedError Write(coll::BinaryOutStream& out, double value) {
        WriteAngle(out, value);
        return UT_TypedError::Ok();
    }
    static UT_TypedError Read(coll::BinaryInStream& in, double& value) {
        ReadAngle(in, value);
        return UT_TypedError::Ok();
    }
};

template <>
struct Rules<AttributeKind::ColourPair>
    : RecordRules<ColourPair, ColourPair::Equal, WriteColourPair, ReadColourPair> {};
template <>
struct Rules<AttributeKind::Colour>
    : RecordRules<ScaleFactor, ScaleFactor::Equal, WriteScaleFactor, ReadScaleFactor> {};
template <>
struct Rules<AttributeKind::Placement> : RecordRules<PlacementGeometry, PlacementGeometry::Equal,
                                                     WritePlacementRecord, ReadPlacementRecord> {};

template <>
struct Rules<AttributeKind::RelativeMeasure>
    : PersistentRules<RelativeMeasure, ByOperator<RelativeMeasure>> {};
template <>
struct Rules<AttributeKind::OptionalMeasure>
    : PersistentRules<OptionalMeasure, ByOperator<OptionalMeasure>> {
    // Hides the Initial of PersistentRules. The constructor calls Rules<K>::Initial(), so name
    // lookup finds this one first and a new value starts with the default length instead of an
    // empty payload.
    static OptionalMeasure Initial() { return OptionalMeasure(1, kTypesetDefaultLength); }
};
template <>
struct Rules<AttributeKind::Spacing>
    : PersistentRules<SpacingParameters, ByOperator<SpacingParameters>> {};
template <>
struct Rules<AttributeKind::FactorTriple>
    : PersistentRules<FactorTriple, ByOperator<FactorTriple>> {};
template <>
struct Rules<AttributeKind::GraphicValue> : PersistentRules<RealArray, SameRealArray> {};
template <>
struct Rules<AttributeKind::PaletteColour> : PersistentRules<PaletteColourRef, SamePaletteColour> {
};
template <>
struct Rules<AttributeKind::IntPair> : PersistentRules<IntPair, ByOperator<IntPair>> {};
template <>
struct Rules<AttributeKind::TabStops> : PersistentRules<TabStopList, ByOperator<TabStopList>> {};

// The creator for one kind. The factory's kind argument is unused because K already fixes the
// class.
template <AttributeKind K>
std::unique_ptr<AttributeValue> MakeValue(int32_t) {
    return std::make_unique<TypedAttributeValue<K>>();
}

// Expands to one SetCreator call per number in the sequence, each with the MakeValue of the same
// number. The cast needs the AttributeKind values to run from 0 without gaps up to
// kAttributeKindCount - 1.
template <int32_t... Kinds>
void RegisterCreators(std::integer_sequence<int32_t, Kinds...>) {
    auto& table = UT_FactoryTable<AttributeValue>::Shared();
    ((void)table.SetCreator(Kinds, &MakeValue<static_cast<AttributeKind>(Kinds)>), ...);
}

} // namespace

template <AttributeKind K>
TypedAttributeValue<K>::TypedAttributeValue() : value_(Rules<K>::Initial()) {}

template <AttributeKind K>
UT_TypedError TypedAttributeValue<K>::Read(coll::BinaryInStream& in) {
    return Rules<K>::Read(in, value_);
}

template <AttributeKind K>
UT_TypedError TypedAttributeValue<K>::Write(coll::BinaryOutStream& out, bool) {
    // The in-place flag has no effect: the payload is written the same way in both cases.
    return Rules<K>::Write(out, value_);
}

template <AttributeKind K>
bool TypedAttributeValue<K>::Equals(const AttributeValue& other) const {
    // The cast gives null for another kind, so Rules<K>::Equal only ever sees two payloads of the
    // same type. A Measure and a Real both holding 1.0 are unequal.
    const TypedAttributeValue* same = AttributeValueCast<K>(&other);
    return same != nullptr && Rules<K>::Equal(value_, same->value_);
}

// The member templates are defined only in this source, so these instantiations supply the code
// that other sources link to. They have to follow the Rules specialisations they use. A new kind
// needs a line here and its extern counterpart in the header.
template class TypedAttributeValue<AttributeKind::String>;
template class TypedAttributeValue<AttributeKind::Short>;
template class TypedAttributeValue<AttributeKind::UShort>;
template class TypedAttributeValue<AttributeKind::Long>;
template class TypedAttributeValue<AttributeKind::RGB>;
template class TypedAttributeValue<AttributeKind::Measure>;
template class TypedAttributeValue<AttributeKind::ColourPair>;
template class TypedAttributeValue<AttributeKind::Real>;
template class TypedAttributeValue<AttributeKind::RelativeMeasure>;
template class TypedAttributeValue<AttributeKind::OptionalMeasure>;
template class TypedAttributeValue<AttributeKind::Spacing>;
template class TypedAttributeValue<AttributeKind::FactorTriple>;
template class TypedAttributeValue<AttributeKind::GraphicValue>;
template class TypedAttributeValue<AttributeKind::Float>;
template class TypedAttributeValue<AttributeKind::PaletteColour>;
template class TypedAttributeValue<AttributeKind::Colour>;
template class TypedAttributeValue<AttributeKind::Placement>;
template class TypedAttributeValue<AttributeKind::IntPair>;
template class TypedAttributeValue<AttributeKind::TabStops>;

void RegisterAttributeValueKinds() {
    // The sequence holds 0 up to but not including kAttributeKindCount, so raising that count also
    // asks for Rules and a payload type for the added number.
    RegisterCreators(std::make_integer_sequence<int32_t, kAttributeKindCount>{});
}

std::unique_ptr<AttributeValue> CreateAttributeValue(int32_t kind) {
    // Numbers outside the enumeration are refused before the table is asked, which matters because
    // the kind may come straight from a stream.
    if (!IsAttributeKind(kind)) {
        return nullptr;
    }
    return UT_FactoryTable<AttributeValue>::Shared().Create(kind);
}

UT_TypedError WriteAttributeValue(coll::BinaryOutStream& out, AttributeValue& value) {
    // The kind goes first and outside the versioned part, since the reader must know which class
    // to create before it can read the version words.
    out.Put(static_cast<int16_t>(value.TypeCode()));
    return value.WriteVersioned(out);
}

UT_TypedError ReadAttributeValue(coll::BinaryInStream& in, std::unique_ptr<AttributeValue>& value) {
    // Cleared first, so an early return cannot leave the caller with the value of a previous
    // entry.
    value.reset();
    int16_t kind = 0;
    in.Get(kind);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    std::unique_ptr<AttributeValue> read = CreateAttributeValue(kind);
    if (read == nullptr) {
        // With the kind unknown, the length of its payload is unknown too, so the next entry
        // cannot be found. Failing the stream stops callers from reading on from the middle of
        // this one.
        in.SetState(coll::BinaryStreamState::FailBit);
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    const UT_TypedError status = read->ReadVersioned(in);
    if (status.IsOk()) {
        // Ownership passes to the caller only on an Ok status; otherwise the partly read object is
        // deleted on return.
        value = std::move(read);
    }
    return status;
}
