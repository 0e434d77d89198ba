#pragma once

#include "PersistentStorage/Persistent.h"
#include "Style/CharWidthBase.h"

#include <array>
#include <cstdint>

// Letter spacing: minimum, natural and maximum as percentages of half the width of the space.
// The record keeps minimum <= natural <= maximum: construction, SetValues and reading correct
// the values the same way.
class FactorTriple : public PersistentObject {
public:
    static constexpr int kFactorCount = 3;
    static constexpr float kWidthFactor = 0.5f;
    static constexpr char16_t kCharCode = u' ';

    FactorTriple();
    FactorTriple(float f1, float f2, float f3, int32_t widthKind);

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // Stores the three values, then corrects them; true when nothing had to be corrected.
    bool SetValues(float f1, float f2, float f3);

    float GetFactor(int index) const { return factors_.at(static_cast<size_t>(index)); }
    const std::array<float, kFactorCount>& GetFactors() const { return factors_; }
    char16_t GetCharCode() const { return kCharCode; }
    const CharWidthBase& WidthBase() const { return base_; }
    CharWidthBase& WidthBase() { return base_; }

    // The width parts field by field and the three percentages exactly.
    friend bool operator==(const FactorTriple& a, const FactorTriple& b);

private:
    // A minimum above the natural value comes down to it; a maximum below it goes up to it.
    // True when nothing changed.
    bool Normalise();

    CharWidthBase base_;
    std::array<float, kFactorCount> factors_{};
};
