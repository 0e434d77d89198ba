#pragma once

#include "PersistentStorage/Persistent.h"
#include "Utility/UT_Colour.h"

// The value of one colour entry in one scheme: a colour and a tint (a percentage; drawn with
// an opacity of (100 - tint) x 0.01). Also the record in which palette colours travel to the
// style code and the colour dialogs.
class PaletteColour : public PersistentObject {
public:
    PaletteColour() = default;
    PaletteColour(const UT_Colour& colour, float tint) : colour(colour), tint(tint) {}

    std::string_view TypeName() const override { return "PaletteColour"; }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // Same four colour bytes and exactly the same tint; the version words do not count.
    friend bool operator==(const PaletteColour& a, const PaletteColour& b) {
        return a.colour == b.colour && a.tint == b.tint;
    }

    UT_Colour colour;
    float tint = 0.0f;
};

// The value handed out wherever a value is missing: black, alpha 255, tint 0.
const PaletteColour& DefaultPaletteColour();
