#pragma once

#include "PersistentStorage/Persistent.h"
#include "Utility/UT_Colour.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// A reference to palette colours by entry id: the payload of the palette-colour attributes.
// Ids that no entry has (NoColour among them) resolve to the default value.
class PaletteColourRef : public PersistentObject {
public:
    static constexpr int32_t NoColour = -99;

    std::string_view TypeName() const override { return "PaletteColourRef"; }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    int32_t firstId = NoColour;
    int32_t secondId = NoColour;
    int32_t blendMode = 0;
};

// Two colours and how they blend; mode 0 is a single colour (only `first` counts).
struct MeasurePair {
    UT_Colour first;
    UT_Colour second;
    int32_t blendMode = 0;

    // `first` becomes the colour and the mode 0; `second` stays.
    void Set(const UT_Colour& colour) {
        first = colour;
        blendMode = 0;
    }
    // The first colours agree, and the second ones too when a blends two different colours.
    // The modes themselves are not compared, so this is not symmetric.
    static bool Equal(const MeasurePair& a, const MeasurePair& b);
};
void WriteMeasurePair(coll::BinaryOutStream& stream, const MeasurePair& value);
void ReadMeasurePair(coll::BinaryInStream& stream, MeasurePair& value);

// Two factors and their kind; kinds 1 and 2 use the mean of both.
struct ScaleFactor {
    float first = 1.0f;
    float second = 1.0f;
    int32_t kind = 0;

    float Value() const;
    // Exact comparison of the first factors, and of the second ones when a's kind is 1 or 2.
    static bool Equal(const ScaleFactor& a, const ScaleFactor& b);
};
void WriteScaleFactor(coll::BinaryOutStream& stream, const ScaleFactor& value);
void ReadScaleFactor(coll::BinaryInStream& stream, ScaleFactor& value);

// An array of lengths in micrometres.
class RealArray : public PersistentObject {
public:
    RealArray() = default;

    std::string_view TypeName() const override { return "RealArray"; }
    // Reads the count and that many lengths; a count the stream cannot hold fails the stream
    // and keeps the old values.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    void SetValues(std::span<const double> values) { values_.assign(values.begin(), values.end()); }
    std::span<const double> Values() const { return values_; }
    int32_t Count() const { return static_cast<int32_t>(values_.size()); }
    // Same count and every pair within the geometry tolerance (0.1 micrometre).
    bool Equal(const RealArray& other) const;

private:
    std::vector<double> values_;
};
