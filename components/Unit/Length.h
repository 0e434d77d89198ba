#pragma once

#include <iosfwd>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// Lengths of the document model are micrometres held as doubles. Length wraps one only to give
// it its diagnostic text form ("12.5 mm"); it converts to and from double freely.
struct Length {
    double micrometres = 0.0;

    constexpr Length() = default;
    constexpr Length(double value) : micrometres(value) {}
    constexpr operator double() const { return micrometres; }
};

// The length every geometry value starts from.
inline constexpr double ZeroLength = 0.0;

// a / b, with no guard for b = 0.
inline double Ratio(double a, double b) {
    return a / b;
}

// The length in millimetres with the stream's number format (but never its locale's decimal
// separator), followed by " mm".
std::ostream& operator<<(std::ostream& os, const Length& length);

// A length on a binary stream: the 64-bit double. Reading changes `length` only when a whole
// value was read; a failed or already failed stream leaves it as it was.
void WriteLength(coll::BinaryOutStream& stream, double length);
void ReadLength(coll::BinaryInStream& stream, double& length);
