/*
 * Checks the typed attribute values of all 19 kinds: creation by kind number, equality, cloning,
 * and the bytes they are written as and read from. One set of sample values, ordered by kind
 * number, feeds both the round trip and the short-stream test, while tables of named cases pin
 * down equality, stored bytes and failing reads. Reading and creating by number go through the
 * shared factory table, so the fixture registers the creators before each test.
 */
#include "Style/AttributeValue.h"

#include "PersistentStorage/PersistentStorageError.h"
#include "Style/StyleRegistration.h"
#include "Style/TypesetDefaults.h"
#include "StyleTestSupport.h"
#include "Utility/UT_FactoryTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ValuePtr = std::unique_ptr<AttributeValue>;

// The kind has to be named in the call, because it cannot be deduced from a payload type nested in
// the class. In return a plain literal converts to the payload type, so
// Make<AttributeKind::Short>(5) and Make<AttributeKind::Long>(5) give values of different kinds
// from the same number.
template <AttributeKind K>
ValuePtr Make(const typename TypedAttributeValue<K>::Payload& payload) {
    return std::make_unique<TypedAttributeValue<K>>(payload);
}

RealArray Reals(std::vector<double> values) {
    RealArray array;
    array.SetValues(values);
    return array;
}

// The stops go in out of order and the list sorts them, so it holds 10000 and then 30000. They are
// far more than 0.1 apart, so neither replaces the other.
TabStopList SampleTabs() {
    TabStopList tabs;
    tabs.SetDefaultInterval(12700.0);
    tabs.SetDefaultValue(2);
    (void)tabs.Add(TabStop(30000.0, 1, "dot"));
    (void)tabs.Add(TabStop(10000.0, 0));
    return tabs;
}

PlacementGeometry SamplePlacement() {
    PlacementGeometry placement;
    placement.horizontal.Set(UT_LengthChoice::GivenLength, 1200.0);
    placement.vertical.Set(2, 0.0);
    placement.fitMode = 1;
    return placement;
}

// One value of every kind, at the index of its kind, none of them holding its initial payload.
std::vector<ValuePtr> SampleValues() {
    // The order of these calls is the order of the kind numbers, from String at 0 to TabStops at
    // 18. A value added or moved out of place fails the kind check in the round-trip test. Each
    // payload must also differ from the one a new value of its kind starts with, which the same
    // test checks.
    std::vector<ValuePtr> values;
    values.push_back(Make<AttributeKind::String>("Times New Roman"));
    values.push_back(Make<AttributeKind::Short>(-12));
    values.push_back(Make<AttributeKind::UShort>(65000));
    values.push_back(Make<AttributeKind::Long>(-70000));
    values.push_back(Make<AttributeKind::RGB>(0x00336699u));
    values.push_back(Make<AttributeKind::Measure>(4233.672));
    values.push_back(Make<AttributeKind::ColourPair>(
        ColourPair{MeasurePair{UT_Colour(10, 20, 30, 255), UT_Colour(1, 2, 3, 4), 2},
                   ScaleFactor{0.5f, 0.25f, 1}}));
    values.push_back(Make<AttributeKind::Real>(-1.5));
    values.push_back(Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakePercent(120.0f)));
    values.push_back(Make<AttributeKind::OptionalMeasure>(OptionalMeasure(0, 1234.5)));
    // The character lies outside ASCII and takes two bytes in UTF-8, so the round trip covers more
    // than single-byte characters.
    values.push_back(
        Make<AttributeKind::Spacing>(SpacingParameters(17, 25, 50, 50, 50, u'\u00E9', 0)));
    values.push_back(Make<AttributeKind::FactorTriple>(FactorTriple(-5, 0, 10, 0)));
    values.push_back(Make<AttributeKind::GraphicValue>(Reals({1.5, -2.25})));
    values.push_back(Make<AttributeKind::Float>(0.75f));
    PaletteColourRef ref;
    ref.firstId = 3;
    ref.secondId = 7;
    ref.blendMode = 1;
    values.push_back(Make<AttributeKind::PaletteColour>(ref));
    values.push_back(Make<AttributeKind::Colour>(ScaleFactor{0.3f, 0.6f, 2}));
    values.push_back(Make<AttributeKind::Placement>(SamplePlacement()));
    values.push_back(Make<AttributeKind::IntPair>(IntPair(80, 120)));
    values.push_back(Make<AttributeKind::TabStops>(SampleTabs()));
    return values;
}

// The whole stored form of the value as bytes: kind, version words and payload. The parameter is
// not const because writing a persistent object is not a const operation. A failed write is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string Stored(AttributeValue& value) {
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(WriteAttributeValue(out, value).IsOk());
    return out.Data();
}

class AttributeValueTest : public ::testing::Test {
protected:
    // Runs before each test because one test empties the shared factory table. Registering again
    // when the creators are already there changes nothing.
    void SetUp() override { RegisterStyleKinds(); }
};

TEST_F(AttributeValueTest, EveryKindWrittenReadBackAndClonedIsEqual) {
    std::vector<ValuePtr> values = SampleValues();
    ASSERT_EQ(values.size(), static_cast<size_t>(kAttributeKindCount));
    for (int32_t kind = 0; kind < kAttributeKindCount; ++kind) {
        SCOPED_TRACE(kind);
        AttributeValue& value = *values[static_cast<size_t>(kind)];
        // Ties the position in the sample list to the kind number. The checks below create a fresh
        // value by that number, so a mismatch ends the test here.
        ASSERT_EQ(KindNumber(value.TypeCode()), kind);

        const std::string bytes = Stored(value);
        coll::MemoryBinaryStream in(bytes);
        ValuePtr read;
        ASSERT_TRUE(ReadAttributeValue(in, read).IsOk());
        ASSERT_NE(read, nullptr);
        // The reader must stop exactly at the end of the value, because in a longer stream the
        // next item starts there.
        EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
        EXPECT_EQ(read->TypeCode(), value.TypeCode());
        EXPECT_TRUE(read->Equals(value));
        // Equality is asked in both directions, so a rule that favours one side shows up.
        EXPECT_TRUE(value.Equals(*read));
        // Equals accepts small differences, such as lengths up to 0.1 apart, so the bytes are
        // compared as well to show that nothing drifted on the way.
        EXPECT_EQ(Stored(*read), bytes);

        ValuePtr clone = value.Clone();
        EXPECT_TRUE(clone->Equals(value));
        EXPECT_EQ(Stored(*clone), bytes);
        // A fresh value of the kind holds its initial payload, which no sample has.
        ValuePtr fresh = CreateAttributeValue(kind);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->TypeCode(), value.TypeCode());
        // This gives the equality checks above their weight: a reader that left the payload at its
        // initial state would produce a value unequal to the sample and fail there.
        EXPECT_FALSE(fresh->Equals(value));
    }
}

TEST_F(AttributeValueTest, CreatorsGiveTheInitialPayloads) {
    const ValuePtr optional = CreateAttributeValue(KindNumber(AttributeKind::OptionalMeasure));
    // The reference points into the value owned by `optional`, which has to outlive it.
    const OptionalMeasure& measure =
        AttributeValueCast<AttributeKind::OptionalMeasure>(optional.get())->Value();
    EXPECT_TRUE(measure.IsPresent());
    EXPECT_EQ(measure.GetLength(), kTypesetDefaultLength);

    const ValuePtr spacing = CreateAttributeValue(KindNumber(AttributeKind::Spacing));
    // Filled with values that differ from the expected ones, so that the checks below pass only if
    // Get overwrites the factors, the character and the source.
    SpacingParameters parameters(0, 0, 0, 0, 0, u'x', 4);
    AttributeValueCast<AttributeKind::Spacing>(spacing.get())->Get(parameters);
    EXPECT_EQ(parameters.GetFactors(), (std::array<float, 5>{18, 50, 100, 100, 100}));
    EXPECT_EQ(parameters.GetCharCode(), u' ');
    EXPECT_EQ(parameters.WidthBase().GetSource(), 0);

    const ValuePtr placement = CreateAttributeValue(KindNumber(AttributeKind::Placement));
    EXPECT_EQ(AttributeValueCast<AttributeKind::Placement>(placement.get())->Value().fitMode, 3);
    const ValuePtr integer = CreateAttributeValue(KindNumber(AttributeKind::Long));
    EXPECT_EQ(AttributeValueCast<AttributeKind::Long>(integer.get())->Value(), 0);
    // Asking for another kind than the value has gives null instead of a reinterpreted payload.
    EXPECT_EQ(AttributeValueCast<AttributeKind::Short>(integer.get()), nullptr);

    // Kinds run from 0 to 18, so -1 and 19 are the nearest numbers outside the range on either
    // side.
    for (int32_t kind : {-1, 19, 1000}) {
        EXPECT_EQ(CreateAttributeValue(kind), nullptr) << kind;
    }
}

TEST_F(AttributeValueTest, RegistrationIsRepeatableAndFillsTheSharedTable) {
    UT_FactoryTable<AttributeValue>::ResetForTest();
    // With the table emptied even a valid kind has no creator, and the answer is null rather than
    // a failure.
    EXPECT_EQ(CreateAttributeValue(0), nullptr);
    RegisterStyleKinds();
    // The second call must not add a second set of creators; the count below stays at one for each
    // kind.
    RegisterStyleKinds();
    EXPECT_EQ(UT_FactoryTable<AttributeValue>::Shared().Count(),
              static_cast<size_t>(kAttributeKindCount));
    EXPECT_EQ(CreateAttributeValue(18)->TypeCode(), AttributeKind::TabStops);
}

// Equality depends on the kind: some payloads compare exactly, lengths within a tolerance, and
// some leave out fields that have no effect in their mode. Values of different kinds are unequal
// even when they hold the same number, as the short and long 5 show.
TEST_F(AttributeValueTest, EqualityRulesOfEveryKind) {
    struct Case {
        const char* what;
        ValuePtr a;
        ValuePtr b;
        bool equal;
    };
    // 30000.05 is within 0.1 of the stop at 30000, so Add replaces that stop instead of adding a
    // third. The list still has two stops, and their positions match the sample's within the
    // tolerance.
    TabStopList moved = SampleTabs();
    (void)moved.Add(TabStop(30000.05, 1, "dot"));
    // Replaces the stop at the same position with one whose text differs. Texts are compared byte
    // for byte, so this alone makes the lists unequal.
    TabStopList retext = SampleTabs();
    (void)retext.Add(TabStop(30000.0, 1, "line"));
    // The two triples separate the arguments of SetCachedWidth: a width of 0.05 with 0 leaves the
    // triple equal to a plain one, while a width of 0.0 with 1 does not.
    FactorTriple measured(1, 2, 3, 0);
    measured.WidthBase().SetCachedWidth(0.05, 0);
    FactorTriple stale(1, 2, 3, 0);
    stale.WidthBase().SetCachedWidth(0.0, 1);
    PlacementGeometry nudged = SamplePlacement();
    // Off by 0.09, just inside the 0.1 allowed for lengths.
    nudged.horizontal.Set(UT_LengthChoice::GivenLength, 1200.09);
    PlacementGeometry refitted = SamplePlacement();
    refitted.fitMode = 2;
    PaletteColourRef blended;
    blended.blendMode = 1;

    // Measures have an absolute tolerance: 100.0 equals 100.1 but not 100.2. Reals have a relative
    // one of about 0.00001: for -2.0 a difference of 0.00001 is 0.000005 of the value and passes,
    // while 0.00003 is 0.000015 and fails. At a million the same limit lets 9 pass and stops 11.
    // Against 0.0 even 1e-300 is unequal, because the difference is as large as the value itself.
    Case cases[] = {
        {"string case", Make<AttributeKind::String>("Normal"),
         Make<AttributeKind::String>("normal"), false},
        {"string", Make<AttributeKind::String>("Normal"), Make<AttributeKind::String>("Normal"),
         true},
        {"short vs ushort", Make<AttributeKind::Short>(5), Make<AttributeKind::UShort>(5), false},
        {"short vs long", Make<AttributeKind::Short>(5), Make<AttributeKind::Long>(5), false},
        {"long vs rgb", Make<AttributeKind::Long>(5), Make<AttributeKind::RGB>(5), false},
        {"measure vs real", Make<AttributeKind::Measure>(5), Make<AttributeKind::Real>(5), false},
        {"rgb", Make<AttributeKind::RGB>(0xFF), Make<AttributeKind::RGB>(0xFE), false},
        {"float exact", Make<AttributeKind::Float>(1.0f),
         Make<AttributeKind::Float>(std::nextafter(1.0f, 2.0f)), false},
        {"measure 0.1", Make<AttributeKind::Measure>(100.0), Make<AttributeKind::Measure>(100.1),
         true},
        {"measure 0.2", Make<AttributeKind::Measure>(100.0), Make<AttributeKind::Measure>(100.2),
         false},
        {"measure negative", Make<AttributeKind::Measure>(-100.0),
         Make<AttributeKind::Measure>(-100.1), true},
        {"real negative", Make<AttributeKind::Real>(-2.0), Make<AttributeKind::Real>(-2.00001),
         true},
        {"real beyond", Make<AttributeKind::Real>(-2.0), Make<AttributeKind::Real>(-2.00003),
         false},
        {"real large", Make<AttributeKind::Real>(1e6 + 9.0), Make<AttributeKind::Real>(1e6), true},
        {"real large beyond", Make<AttributeKind::Real>(1e6 + 11.0), Make<AttributeKind::Real>(1e6),
         false},
        {"real zero", Make<AttributeKind::Real>(0.0), Make<AttributeKind::Real>(0.0), true},
        {"real near zero", Make<AttributeKind::Real>(1e-300), Make<AttributeKind::Real>(0.0),
         false},
        {"colour pair tint", Make<AttributeKind::ColourPair>(ColourPair{{}, {0.5f, 1.0f, 0}}),
         Make<AttributeKind::ColourPair>(ColourPair{{}, {0.5f, 0.2f, 0}}), true},
        {"colour pair colour",
         Make<AttributeKind::ColourPair>(ColourPair{{UT_Colour(1, 0, 0, 255), {}, 0}, {}}),
         Make<AttributeKind::ColourPair>(ColourPair{}), false},
        {"relative modes", Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakeAbsolute(5)),
         Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakeRelative(5)), false},
        {"relative length", Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakeRelative(5)),
         Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakeRelative(5.09)), true},
        {"percent exact", Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakePercent(120)),
         Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakePercent(120.001f)), false},
        {"none ignores fields",
         Make<AttributeKind::RelativeMeasure>(RelativeMeasure(RelativeMeasure::None, 3, 4)),
         Make<AttributeKind::RelativeMeasure>(RelativeMeasure()), true},
        {"optional both absent", Make<AttributeKind::OptionalMeasure>(OptionalMeasure(0, 10)),
         Make<AttributeKind::OptionalMeasure>(OptionalMeasure(0, 99)), true},
        {"optional present", Make<AttributeKind::OptionalMeasure>(OptionalMeasure(1, 10)),
         Make<AttributeKind::OptionalMeasure>(OptionalMeasure(2, 10.05)), true},
        {"optional one absent", Make<AttributeKind::OptionalMeasure>(OptionalMeasure(1, 10)),
         Make<AttributeKind::OptionalMeasure>(OptionalMeasure(0, 10)), false},
        {"spacing fifth", Make<AttributeKind::Spacing>(SpacingParameters(1, 2, 3, 4, 5, u' ', 0)),
         Make<AttributeKind::Spacing>(SpacingParameters(1, 2, 3, 4, 9, u' ', 1)), true},
        {"spacing fourth", Make<AttributeKind::Spacing>(SpacingParameters(1, 2, 3, 4, 5, u' ', 0)),
         Make<AttributeKind::Spacing>(SpacingParameters(1, 2, 3, 5, 5, u' ', 0)), false},
        {"spacing char", Make<AttributeKind::Spacing>(SpacingParameters(1, 2, 3, 4, 5, u' ', 0)),
         Make<AttributeKind::Spacing>(SpacingParameters(1, 2, 3, 4, 5, u'm', 0)), false},
        {"triple cached width", Make<AttributeKind::FactorTriple>(measured),
         Make<AttributeKind::FactorTriple>(FactorTriple(1, 2, 3, 0)), true},
        {"triple state", Make<AttributeKind::FactorTriple>(stale),
         Make<AttributeKind::FactorTriple>(FactorTriple(1, 2, 3, 0)), false},
        {"triple source", Make<AttributeKind::FactorTriple>(FactorTriple(1, 2, 3, 1)),
         Make<AttributeKind::FactorTriple>(FactorTriple(1, 2, 3, 0)), false},
        {"real array", Make<AttributeKind::GraphicValue>(Reals({1.0, 2.0})),
         Make<AttributeKind::GraphicValue>(Reals({1.05, 2.0})), true},
        {"real array count", Make<AttributeKind::GraphicValue>(Reals({1.0, 2.0})),
         Make<AttributeKind::GraphicValue>(Reals({1.0})), false},
        {"palette blend", Make<AttributeKind::PaletteColour>(blended),
         Make<AttributeKind::PaletteColour>(PaletteColourRef()), false},
        {"scale factor kind 0", Make<AttributeKind::Colour>(ScaleFactor{0.5f, 0.1f, 0}),
         Make<AttributeKind::Colour>(ScaleFactor{0.5f, 0.9f, 0}), true},
        {"scale factor kind 1", Make<AttributeKind::Colour>(ScaleFactor{0.5f, 0.1f, 1}),
         Make<AttributeKind::Colour>(ScaleFactor{0.5f, 0.9f, 1}), false},
        {"placement length", Make<AttributeKind::Placement>(nudged),
         Make<AttributeKind::Placement>(SamplePlacement()), true},
        {"placement fit", Make<AttributeKind::Placement>(refitted),
         Make<AttributeKind::Placement>(SamplePlacement()), false},
        {"int pair", Make<AttributeKind::IntPair>(IntPair(1, 2)),
         Make<AttributeKind::IntPair>(IntPair(2, 1)), false},
        {"tabs moved", Make<AttributeKind::TabStops>(moved),
         Make<AttributeKind::TabStops>(SampleTabs()), true},
        {"tabs retexted", Make<AttributeKind::TabStops>(retext),
         Make<AttributeKind::TabStops>(SampleTabs()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a->Equals(*c.b), c.equal);
    }
}

// Pins the bytes themselves, which a round trip cannot do: a change made alike in writer and
// reader would still read back equal, yet no longer match data already stored.
TEST_F(AttributeValueTest, StoredForms) {
    struct Case {
        const char* what;
        ValuePtr value;
        std::string bytes;
    };
    // The version words 0.0, two 16-bit numbers. The length is given explicitly here and below
    // because a string built from a bare literal would end at its first zero byte.
    const std::string none("\0\0\0\0", 4);
    // Each form is the kind as a 16-bit number, low byte first, then the version words and the
    // payload. For the percent case that is 8, two sets of version words, mode 3 in two bytes and
    // 2.0 as a four-byte float. Mode none stores the mode alone, so its 5.0 and 7.0 are dropped.
    // The 20 zero bytes of the spacing case are its five float factors.
    Case cases[] = {
        {"short", Make<AttributeKind::Short>(-2), std::string("\x01\x00", 2) + none + "\xFE\xFF"},
        {"measure", Make<AttributeKind::Measure>(1.0),
         std::string("\x05\x00", 2) + none + std::string("\0\0\0\0\0\0\xF0\x3F", 8)},
        // Persistent payloads carry version words of their own.
        {"percent", Make<AttributeKind::RelativeMeasure>(RelativeMeasure::MakePercent(2.0f)),
         std::string("\x08\x00", 2) + none + none + std::string("\x03\x00\0\0\0\x40", 6)},
        {"mode none", Make<AttributeKind::RelativeMeasure>(RelativeMeasure(0, 5.0f, 7.0)),
         std::string("\x08\x00", 2) + none + none + std::string("\0\0", 2)},
        // The character goes as UTF-8.
        {"spacing", Make<AttributeKind::Spacing>(SpacingParameters(0, 0, 0, 0, 0, u'\u00E9', 0)),
         std::string("\x0A\x00", 2) + none + none + std::string(20, '\0') + "\xC3\xA9"},
        // Scale factors and placements go without version words.
        {"scale factor", Make<AttributeKind::Colour>(ScaleFactor{0.0f, 0.0f, 2}),
         std::string("\x0F\x00", 2) + none + std::string(8, '\0') + std::string("\x02\0\0\0", 4)},
    };
    // The cases are taken by non-const reference because Stored needs a value it can write.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Stored(*c.value), c.bytes);
    }
}

TEST_F(AttributeValueTest, ReadsThatFail) {
    struct Case {
        const char* what;
        std::string bytes;
        UT_TypedError status;
    };
    const UT_TypedError unknown = PersistentStorageError(PersistentStorageError::UnknownKind);
    const UT_TypedError failed = PersistentStorageError(PersistentStorageError::StreamFailed);
    // A valid long value (kind 3, version 0.0, 7) that an unknown kind before it must hide.
    const std::string valid = std::string("\x03\x00\0\0\0\0\x07\0\0\0", 10);
    // The cut-off cases end at successive stages: inside the kind, inside the version words, after
    // 2 of a measure's 8 bytes, and in a string that claims 255 bytes but has 3. In the tab case
    // the 12 zero bytes are the version words of the value, the list and the default stop. The
    // next 16 are that stop's empty text, position and value, and then a count of 5 is followed by
    // no stops.
    const Case cases[] = {
        {"kind 19", std::string("\x13\x00", 2) + valid, unknown},
        {"kind -1", std::string("\xFF\xFF", 2) + valid, unknown},
        {"half a kind", std::string("\x05", 1), failed},
        {"no version", std::string("\x05\x00\x00", 3), failed},
        {"measure cut short", std::string("\x05\x00\0\0\0\0\x01\x02", 8), failed},
        {"string longer than the data", std::string("\x00\x00\0\0\0\0\xFF\0\0\0abc", 13), failed},
        {"tab count beyond the data",
         std::string("\x12\x00", 2) + std::string(12, '\0') + std::string(16, '\0') +
             std::string("\x05\x00", 2),
         failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coll::MemoryBinaryStream in(c.bytes);
        // Starts out holding a value, so the null check shows that a failed read clears the result
        // instead of leaving the old one in place.
        ValuePtr value = Make<AttributeKind::Long>(1);
        EXPECT_EQ(ReadAttributeValue(in, value), c.status);
        EXPECT_EQ(value, nullptr);
        // An unknown kind must fail the stream too, although bytes are left in it. Otherwise a
        // caller could go on and take the valid value behind it for the next item.
        EXPECT_FALSE(in.Good());
        // The read stops: nothing more is taken from a failed stream.
        EXPECT_NE(ReadAttributeValue(in, value), UT_TypedError::Ok());
    }
}

// Calls Read on the value directly, without kind or version words, with one byte where even a
// short needs two. A payload has to be replaced only once it has been read completely.
TEST_F(AttributeValueTest, ShortStreamKeepsThePayload) {
    std::vector<ValuePtr> values = SampleValues();
    for (ValuePtr& value : values) {
        SCOPED_TRACE(KindNumber(value->TypeCode()));
        const std::string before = Stored(*value);
        coll::MemoryBinaryStream in(std::string("\x01", 1));
        (void)value->Read(in);
        // The stream's state is checked rather than the returned status, because a payload may
        // answer Ok on a failed stream, as TabStop::Read does.
        EXPECT_FALSE(in.Good());
        // Comparing bytes also catches a payload that was overwritten in part, including changes
        // small enough for Equals to accept.
        EXPECT_EQ(Stored(*value), before);
    }
}

} // namespace
