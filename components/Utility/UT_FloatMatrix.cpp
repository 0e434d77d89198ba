/*
 * Does dense float matrix arithmetic over one flat vector. At and Get both reach elements through
 * Index, so the storage layout is decided in one place. Resize discards the old contents;
 * assignment runs through CopyFrom, which resizes and then lets Assign fill in the elements.
 */
#include "Utility/UT_FloatMatrix.h"

#include <algorithm>
#include <cassert>

UT_FloatMatrix::UT_FloatMatrix(int32_t rows, int32_t columns) : rows_(0), columns_(0) {
    Resize(rows, columns);
}

UT_FloatMatrix& UT_FloatMatrix::operator=(const UT_FloatMatrix& other) {
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

UT_FloatMatrix::~UT_FloatMatrix() = default;

void UT_FloatMatrix::Resize(int32_t rows, int32_t columns) {
    assert(rows >= 0 && columns >= 0);
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    // Both factors are widened before multiplying, so the product is not computed in 32 bits.
    elements_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), 0.0f);
}

int32_t UT_FloatMatrix::Index(int32_t r, int32_t c) const {
    assert(r >= 0 && r < rows_ && c >= 0 && c < columns_);
    // With 3 rows, element (1, 2) sits at 1 + 2 * 3 = 7.
    return r + c * rows_;
}

float& UT_FloatMatrix::At(int32_t r, int32_t c) {
    return elements_[static_cast<size_t>(Index(r, c))];
}

float UT_FloatMatrix::Get(int32_t r, int32_t c) const {
    return elements_[static_cast<size_t>(Index(r, c))];
}

void UT_FloatMatrix::Fill(float value) {
    std::fill(elements_.begin(), elements_.end(), value);
}

void UT_FloatMatrix::SetIdentity() {
    for (int32_t c = 0; c < columns_; ++c) {
        for (int32_t r = 0; r < rows_; ++r) {
            At(r, c) = r == c ? 1.0f : 0.0f;
        }
    }
}

void UT_FloatMatrix::Assign(const UT_FloatMatrix& other) {
    if (this == &other) {
        return;
    }
    // Only the shared corner is copied: a 2 x 3 source into a 3 x 2 target writes 2 x 2 elements.
    const int32_t rows = std::min(rows_, other.rows_);
    const int32_t columns = std::min(columns_, other.columns_);
    for (int32_t c = 0; c < columns; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            At(r, c) = other.Get(r, c);
        }
    }
}

void UT_FloatMatrix::CopyFrom(const UT_FloatMatrix& other) {
    if (this == &other) {
        return;
    }
    Resize(other.rows_, other.columns_);
    Assign(other);
}

void UT_FloatMatrix::Multiply(const UT_FloatMatrix& other, UT_FloatMatrix& result) const {
    assert(other.columns_ == rows_);
    // Resize zeroes the result before the operands are read, so a result that is also an operand
    // would lose its input.
    assert(&result != this && &result != &other);
    result.Resize(other.rows_, columns_);
    const int32_t inner = std::min(other.columns_, rows_);
    for (int32_t r = 0; r < result.rows_; ++r) {
        for (int32_t c = 0; c < result.columns_; ++c) {
            float sum = 0.0f;
            for (int32_t j = 0; j < inner; ++j) {
                sum = other.Get(r, j) * Get(j, c) + sum;
            }
            result.At(r, c) = sum;
        }
    }
}
