/*
 * Formats a length as millimetre text and moves its double through a binary stream.
 */
#include "Unit/Length.h"

#include "Collections/BinaryStream.h"

#include <locale>
#include <ostream>
#include <sstream>

std::ostream& operator<<(std::ostream& os, const Length& length) {
    // A separate stream fixes the locale and takes only flags and precision from os, so 12500.0
    // gives 12.5 by default.
    std::ostringstream number;
    number.imbue(std::locale::classic());
    number.flags(os.flags());
    number.precision(os.precision());
    number << length.micrometres * 0.001;
    return os << number.str() << " mm";
}

void WriteLength(coll::BinaryOutStream& stream, double length) {
    stream.Put(length);
}

void ReadLength(coll::BinaryInStream& stream, double& length) {
    double value = 0.0;
    stream.Get(value);
    if (!stream.Fail()) {
        length = value;
    }
}
