#pragma once

#include "Utility/UT_TypedError.h"

// The errors of the graphic library. No value of it is OK: an operation that succeeds returns
// the plain UT_TypedError of type 0.
class GraphicError : public UT_LibraryError<UT_ErrorDomain::Graphic> {
public:
    enum Number : uint32_t {
        SchemeExists = 0,       // a scheme with that name already exists
        NoSuchScheme = 1,       // no scheme has that name
        NoSuchColour = 2,       // no entry (or no value in the current scheme) has that id
        TooFewSchemes = 3,      // a palette keeps at least one scheme
        NoCurrentScheme = 4,    // there is no current scheme
        ColourNameExists = 5,   // another entry already has that name
        NotFinite = 6,          // a stored or exchanged number of an image is not finite
        DescriptionSize = 7,    // an image description record of the wrong size
        DescriptionVersion = 8, // an image description record of an unknown version
        BadScale = 9,           // a scale factor of zero or not finite, which has no inverse
    };
    constexpr explicit GraphicError(uint32_t number) : UT_LibraryError(number) {}
};
