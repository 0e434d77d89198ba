/*
 * Keeps a colour record and an opacity record in step: each setter updates both, and Read takes
 * them in the order Write puts them.
 */
#include "Style/ResolvedColour.h"

#include "Graphic/PaletteColour.h"

namespace {

// A tint of 25 gives 0.75 and a tint of 100 gives 0; tints outside 0 to 100 are not clamped.
float OpacityOfTint(float tint) {
    return (100.0f - tint) * 0.01f;
}

} // namespace

UT_TypedError ResolvedColour::Read(coll::BinaryInStream& in) {
    ReadMeasurePair(in, colours_);
    ReadScaleFactor(in, opacities_);
    return UT_TypedError::Ok();
}

UT_TypedError ResolvedColour::Write(coll::BinaryOutStream& out, bool) {
    WriteMeasurePair(out, colours_);
    WriteScaleFactor(out, opacities_);
    return UT_TypedError::Ok();
}

void ResolvedColour::SetFirstColour(const PaletteColour& value) {
    colours_.first = value.colour;
    opacities_.first = OpacityOfTint(value.tint);
}

void ResolvedColour::SetSecondColour(const PaletteColour& value) {
    colours_.second = value.colour;
    opacities_.second = OpacityOfTint(value.tint);
}

void ResolvedColour::SetBlendMode(int32_t mode) {
    colours_.blendMode = mode;
    opacities_.kind = mode;
}
