#pragma once

#include "Utility/UT_FloatMatrix.h"

// A 2-D affine transform as a 3x3 matrix of floats. A point is the column (x, y, 1): row 0 gives
// x', row 1 gives y', and the translation sits in column 2.
//
// The Set... operations replace the matrix; the composing operations (Scale, Translate, Rotate,
// ...) put their step after the transform already held: M becomes step x M.
class UT_Matrix : public UT_FloatMatrix {
public:
    // All nine elements 0, not the identity: callers start with SetIdentity or a Set... call.
    UT_Matrix();

    void SetScaling(float sx, float sy);
    void SetTranslation(float tx, float ty);
    // Counter-clockwise by `angle` radians in a y-up system.
    void SetRotation(float angle);
    // (x, y) -> (y, -x).
    void SetRotate90();
    // (x, y) -> (-y, x).
    void SetRotateMinus90();

    void Scale(float sx, float sy);
    void Translate(float tx, float ty);
    void Rotate(float angle);
    void Rotate90();
    void RotateMinus90();
    void Rotate90About(float cx, float cy);
    // About the centre (0.5, 0.5) of the unit square.
    void Rotate90AboutCentre();
    void RotateMinus90About(float cx, float cy);
    void RotateMinus90AboutCentre();

    // Negates row 0, mirroring the result in x.
    void MirrorX();

private:
    void Compose(const UT_Matrix& step);
};
