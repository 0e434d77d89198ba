/*
 * Stores a palette value as its colour and then its tint, in the same order both ways, and
 * supplies one shared default value.
 */
#include "Graphic/PaletteColour.h"

#include "Collections/BinaryStream.h"

UT_TypedError PaletteColour::Read(coll::BinaryInStream& in) {
    ReadColour(in, colour);
    in.Get(tint);
    return UT_TypedError::Ok();
}

UT_TypedError PaletteColour::Write(coll::BinaryOutStream& out, bool) {
    WriteColour(out, colour);
    out.Put(tint);
    return UT_TypedError::Ok();
}

const PaletteColour& DefaultPaletteColour() {
    static const PaletteColour defaultColour;
    return defaultColour;
}
