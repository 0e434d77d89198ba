/*
 * Derives angles from displacements or raw radians by adding FullTurn to negative values, and
 * stores them through the length functions.
 */
#include "Unit/Angle.h"

#include "Unit/Length.h"

#include <cmath>

Angle::Angle(double dx, double dy) {
    // atan2(0.0, -0.0) is pi, so a zero displacement is caught first; the comparison also matches
    // -0.0.
    if (dx == 0.0 && dy == 0.0) {
        radians = 0.0;
        return;
    }
    radians = std::atan2(dy, dx);
    if (radians < 0.0) {
        radians += FullTurn;
    }
}

double Angle::Normalise(double radians) {
    // fmod keeps the sign of its first argument: -7.0 becomes about -0.717 here, and the addition
    // below makes it about 5.566.
    if (std::fabs(radians) > FullTurn) {
        radians = std::fmod(radians, FullTurn);
    }
    if (radians < 0.0) {
        radians += FullTurn;
    }
    return radians;
}

void WriteAngle(coll::BinaryOutStream& stream, double radians) {
    WriteLength(stream, radians);
}

void ReadAngle(coll::BinaryInStream& stream, double& radians) {
    ReadLength(stream, radians);
}
