#pragma once

#include "PersistentStorage/Persistent.h"
#include "Style/CharWidthBase.h"

#include <array>
#include <cstdint>

// Word spacing: five percentages of the width of a reference character (minimum, natural,
// maximum, the fixed-space test value and a fifth that is carried along) and that character.
// The record keeps minimum <= natural <= maximum and natural <= the fourth value: whatever sets
// the percentages (construction, SetValues, reading) corrects them the same way.
class SpacingParameters : public PersistentObject {
public:
    static constexpr int kFactorCount = 5;
    static constexpr float kWidthFactor = 1.0f;

    // 18, 50, 100, 100 and 100 of the width of the space.
    SpacingParameters();
    SpacingParameters(float p1, float p2, float p3, float p4, float p5, char16_t charCode,
                      int32_t widthKind);

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // Stores the five values, then corrects them; true when nothing had to be corrected.
    bool SetValues(float p1, float p2, float p3, float p4, float p5);

    float GetFactor(int index) const { return factors_.at(static_cast<size_t>(index)); }
    const std::array<float, kFactorCount>& GetFactors() const { return factors_; }
    char16_t GetCharCode() const { return charCode_; }
    void SetCharCode(char16_t code) { charCode_ = code; }
    const CharWidthBase& WidthBase() const { return base_; }
    CharWidthBase& WidthBase() { return base_; }

    // The first four percentages exactly and the characters; the fifth value and the width
    // part take no part.
    friend bool operator==(const SpacingParameters& a, const SpacingParameters& b);

private:
    // A minimum above the natural value comes down to it; a maximum or fourth value below the
    // natural value goes up to it. True when nothing changed.
    bool Normalise();

    CharWidthBase base_;
    std::array<float, kFactorCount> factors_;
    char16_t charCode_;
};
