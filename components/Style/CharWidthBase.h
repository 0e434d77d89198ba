#pragma once

#include <cstdint>

// The part of the spacing records that turns their percentages into lengths: the width of a
// reference character times a factor. The typesetter fills the cached width when it measures;
// the part is never stored, so a record read from a file starts unmeasured.
class CharWidthBase {
public:
    CharWidthBase(int32_t widthKind, float factor) : source_(widthKind), factor_(factor) {}

    int32_t GetSource() const { return source_; }
    uint32_t GetState() const { return state_; }
    double GetCachedWidth() const { return cachedWidth_; }
    float GetFactor() const { return factor_; }

    void SetCachedWidth(double width, uint32_t state) {
        cachedWidth_ = width;
        state_ = state;
    }

    // Source, state and factor exactly; cached widths within 0.1 micrometre.
    friend bool operator==(const CharWidthBase& a, const CharWidthBase& b);

private:
    int32_t source_;
    uint32_t state_ = 0;
    double cachedWidth_ = 0.0;
    float factor_;
};

namespace style_detail {

// Brings a minimum above the natural value down to it and a maximum below it up to it; true
// when nothing changed. The spacing records keep their percentages ordered this way.
inline bool OrderAroundNatural(float& minimum, float natural, float& maximum) {
    bool unchanged = true;
    if (minimum > natural) {
        minimum = natural;
        unchanged = false;
    }
    if (natural > maximum) {
        maximum = natural;
        unchanged = false;
    }
    return unchanged;
}

} // namespace style_detail
