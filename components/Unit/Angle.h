#pragma once

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// An angle in radians, counted counter-clockwise from the x axis.
struct Angle {
    // Full turn as the stored data and older code use it: the decimal 6.283185308, a little
    // more than the double nearest to 2 pi. Angles normalise into [0, FullTurn).
    static constexpr double FullTurn = 6.283185308;

    double radians = 0.0;

    constexpr Angle() = default;
    // The direction of the displacement (dx, dy), in [0, FullTurn); 0 when both are zero.
    Angle(double dx, double dy);

    static constexpr Angle FromRadians(double value) {
        Angle angle;
        angle.radians = value;
        return angle;
    }

    constexpr operator double() const { return radians; }

    // Brings the angle into [0, FullTurn).
    void Normalise() { radians = Normalise(radians); }
    static double Normalise(double radians);
};

// An angle on a binary stream: the 64-bit double of its radians, read as lengths are.
void WriteAngle(coll::BinaryOutStream& stream, double radians);
void ReadAngle(coll::BinaryInStream& stream, double& radians);
