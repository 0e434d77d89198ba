/*
 * Keeps three spacing factors in order around the natural one, running the same correction after
 * construction, SetValues and reading. Only the factors are streamed here; the width base is left
 * out of both Read and Write.
 */
#include "Style/FactorTriple.h"

#include "Collections/BinaryStream.h"

// The factors start at zero, which is already in order, so no correction runs.
FactorTriple::FactorTriple() : base_(0, kWidthFactor) {}

FactorTriple::FactorTriple(float f1, float f2, float f3, int32_t widthKind)
    : base_(widthKind, kWidthFactor), factors_{f1, f2, f3} {
    (void)Normalise();
}

bool FactorTriple::Normalise() {
    return style_detail::OrderAroundNatural(factors_[0], factors_[1], factors_[2]);
}

bool FactorTriple::SetValues(float f1, float f2, float f3) {
    factors_ = {f1, f2, f3};
    return Normalise();
}

bool operator==(const FactorTriple& a, const FactorTriple& b) {
    return a.base_ == b.base_ && a.factors_ == b.factors_;
}

UT_TypedError FactorTriple::Read(coll::BinaryInStream& in) {
    // Filled apart from factors_, so that a failed read keeps the earlier values.
    std::array<float, kFactorCount> factors{};
    in.Get(factors.data(), factors.size());
    if (in.Good()) {
        factors_ = factors;
        (void)Normalise();
    }
    return UT_TypedError::Ok();
}

UT_TypedError FactorTriple::Write(coll::BinaryOutStream& out, bool) {
    out.Put(factors_.data(), factors_.size());
    return UT_TypedError::Ok();
}
