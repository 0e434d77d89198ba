/*
 * Keeps word-spacing percentages in order and streams them with their reference character. The
 * value constructor, SetValues and Read all store raw values first and then run Normalise, which
 * corrects them in place.
 */
#include "Style/SpacingParameters.h"

#include "Collections/BinaryStream.h"
#include "Utility/UT_StreamHelpers.h"

// These defaults already satisfy the ordering, so Normalise is not called.
SpacingParameters::SpacingParameters()
    : base_(0, kWidthFactor), factors_{18.0f, 50.0f, 100.0f, 100.0f, 100.0f}, charCode_(u' ') {}

SpacingParameters::SpacingParameters(float p1, float p2, float p3, float p4, float p5,
                                     char16_t charCode, int32_t widthKind)
    : base_(widthKind, kWidthFactor), factors_{p1, p2, p3, p4, p5}, charCode_(charCode) {
    (void)Normalise();
}

bool SpacingParameters::Normalise() {
    const bool ordered = style_detail::OrderAroundNatural(factors_[0], factors_[1], factors_[2]);
    // The fourth value is held at or above the natural one like the maximum.
    float noMinimum = factors_[1];
    // Called before `ordered` is tested, so short-circuiting cannot skip correcting the fourth
    // value when the first three needed a change.
    return style_detail::OrderAroundNatural(noMinimum, factors_[1], factors_[3]) && ordered;
}

// For example, 60, 50, 40, 30, 100 becomes 50, 50, 50, 50, 100 and the result is false.
bool SpacingParameters::SetValues(float p1, float p2, float p3, float p4, float p5) {
    factors_ = {p1, p2, p3, p4, p5};
    return Normalise();
}

bool operator==(const SpacingParameters& a, const SpacingParameters& b) {
    for (int i = 0; i < 4; ++i) {
        if (a.factors_[static_cast<size_t>(i)] != b.factors_[static_cast<size_t>(i)]) {
            return false;
        }
    }
    return a.charCode_ == b.charCode_;
}

UT_TypedError SpacingParameters::Read(coll::BinaryInStream& in) {
    std::array<float, kFactorCount> factors{};
    in.Get(factors.data(), factors.size());
    char16_t code = 0;
    const size_t decoded = ReadUtf8(in, &code, 1);
    // Factors and character are replaced together or not at all.
    if (in.Good() && decoded == 1) {
        factors_ = factors;
        charCode_ = code;
        (void)Normalise();
    }
    return UT_TypedError::Ok();
}

UT_TypedError SpacingParameters::Write(coll::BinaryOutStream& out, bool) {
    // The width part is not stored, so reading leaves `base_` unchanged.
    out.Put(factors_.data(), factors_.size());
    WriteUtf8(out, std::u16string_view(&charCode_, 1));
    return UT_TypedError::Ok();
}
