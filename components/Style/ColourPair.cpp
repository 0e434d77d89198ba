/*
 * Handles a colour pair as its two halves, each by its own functions; reading must keep the order
 * of writing, colours before factors.
 */
#include "Style/ColourPair.h"

bool ColourPair::Equal(const ColourPair& a, const ColourPair& b) {
    return MeasurePair::Equal(a.colours, b.colours) && ScaleFactor::Equal(a.factors, b.factors);
}

void WriteColourPair(coll::BinaryOutStream& stream, const ColourPair& value) {
    WriteMeasurePair(stream, value.colours);
    WriteScaleFactor(stream, value.factors);
}

void ReadColourPair(coll::BinaryInStream& stream, ColourPair& value) {
    ReadMeasurePair(stream, value.colours);
    ReadScaleFactor(stream, value.factors);
}
