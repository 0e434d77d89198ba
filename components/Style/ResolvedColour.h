#pragma once

#include "Graphic/SmallGraphicValues.h"
#include "PersistentStorage/Persistent.h"

#include <cstdint>

class PaletteColour;

// The colour and opacity of one drawing role (fill, stroke, text) as resolved from a style: the
// two colours with their blend mode, and the two opacities with theirs. Only what the style
// colour helpers fill is here; the renderer adds its drawing side.
//
// Stored form (version 0.0): the colour part (WriteMeasurePair), then the opacity part
// (WriteScaleFactor).
class ResolvedColour : public PersistentObject {
public:
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // The first colour becomes the value's colour and the first opacity (100 - tint) x 0.01.
    void SetFirstColour(const PaletteColour& value);
    // The same for the second colour and opacity.
    void SetSecondColour(const PaletteColour& value);
    // Both parts take the mode.
    void SetBlendMode(int32_t mode);

    const MeasurePair& Colours() const { return colours_; }
    MeasurePair& Colours() { return colours_; }
    const ScaleFactor& Opacities() const { return opacities_; }
    ScaleFactor& Opacities() { return opacities_; }

private:
    MeasurePair colours_;
    ScaleFactor opacities_;
};
