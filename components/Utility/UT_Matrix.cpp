/*
 * Builds 2-D affine transforms and chains them. Each composing call has MakeStep fill a temporary
 * matrix through one of the setters, and Compose then multiplies that step with the held transform
 * and stores the product back. Calls therefore take effect in the order written, which the
 * rotations about a point rely on.
 */
#include "Utility/UT_Matrix.h"

#include <cmath>

namespace {

template <class SetStep>
UT_Matrix MakeStep(SetStep set) {
    UT_Matrix step;
    set(step);
    return step;
}

} // namespace

UT_Matrix::UT_Matrix() : UT_FloatMatrix(3, 3) {}

void UT_Matrix::SetScaling(float sx, float sy) {
    SetIdentity();
    At(0, 0) = sx;
    At(1, 1) = sy;
}

void UT_Matrix::SetTranslation(float tx, float ty) {
    SetIdentity();
    At(0, 2) = tx;
    At(1, 2) = ty;
}

void UT_Matrix::SetRotation(float angle) {
    const auto cosine = static_cast<float>(std::cos(static_cast<double>(angle)));
    const auto sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    SetIdentity();
    At(0, 0) = cosine;
    At(0, 1) = -sine;
    At(1, 0) = sine;
    At(1, 1) = cosine;
}

void UT_Matrix::SetRotate90() {
    SetIdentity();
    // Exact zeros and ones, so repeated quarter turns add none of the rounding a computed sine and
    // cosine would bring.
    At(0, 0) = 0.0f;
    At(0, 1) = 1.0f;
    At(1, 0) = -1.0f;
    At(1, 1) = 0.0f;
}

void UT_Matrix::SetRotateMinus90() {
    SetIdentity();
    At(0, 0) = 0.0f;
    At(0, 1) = -1.0f;
    At(1, 0) = 1.0f;
    At(1, 1) = 0.0f;
}

void UT_Matrix::Compose(const UT_Matrix& step) {
    // The product gets its own matrix, so no element is overwritten while the multiplication still
    // reads it.
    UT_FloatMatrix product(3, 3);
    Multiply(step, product);
    Assign(product);
}

void UT_Matrix::Scale(float sx, float sy) {
    Compose(MakeStep([&](UT_Matrix& m) { m.SetScaling(sx, sy); }));
}

void UT_Matrix::Translate(float tx, float ty) {
    Compose(MakeStep([&](UT_Matrix& m) { m.SetTranslation(tx, ty); }));
}

void UT_Matrix::Rotate(float angle) {
    Compose(MakeStep([&](UT_Matrix& m) { m.SetRotation(angle); }));
}

void UT_Matrix::Rotate90() {
    Compose(MakeStep([](UT_Matrix& m) { m.SetRotate90(); }));
}

void UT_Matrix::RotateMinus90() {
    Compose(MakeStep([](UT_Matrix& m) { m.SetRotateMinus90(); }));
}

void UT_Matrix::Rotate90About(float cx, float cy) {
    // The pivot moves to the origin, the turn happens there, and the pivot moves back. About (0.5,
    // 0.5), (0, 0) goes to (-0.5, -0.5), then (-0.5, 0.5), and ends at (0, 1).
    Translate(-cx, -cy);
    Rotate90();
    Translate(cx, cy);
}

void UT_Matrix::Rotate90AboutCentre() {
    Rotate90About(0.5f, 0.5f);
}

void UT_Matrix::RotateMinus90About(float cx, float cy) {
    Translate(-cx, -cy);
    RotateMinus90();
    Translate(cx, cy);
}

void UT_Matrix::RotateMinus90AboutCentre() {
    RotateMinus90About(0.5f, 0.5f);
}

void UT_Matrix::MirrorX() {
    // Column 2 is negated too, so the translation is mirrored as well: x' = x + 2 becomes x' = -x
    // - 2.
    for (int32_t c = 0; c < 3; ++c) {
        At(0, c) = -At(0, c);
    }
}
