#pragma once

#include "Graphic/SmallGraphicValues.h"

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// Two colours with their blend, and the factors (tints) that go with them: the value of the
// colour-pair attributes.
struct ColourPair {
    MeasurePair colours;
    ScaleFactor factors;

    // MeasurePair::Equal, then ScaleFactor::Equal.
    static bool Equal(const ColourPair& a, const ColourPair& b);
};

// The measure pair, then the scale factor.
void WriteColourPair(coll::BinaryOutStream& stream, const ColourPair& value);
void ReadColourPair(coll::BinaryInStream& stream, ColourPair& value);
