#pragma once

#include <cstdint>
#include <vector>

// A general matrix of floats, stored column by column: element (r, c) sits at r + c * rows.
class UT_FloatMatrix {
public:
    // A rows x columns matrix of zeros.
    UT_FloatMatrix(int32_t rows, int32_t columns);
    UT_FloatMatrix(const UT_FloatMatrix&) = default;
    UT_FloatMatrix& operator=(const UT_FloatMatrix& other);
    virtual ~UT_FloatMatrix();

    int32_t Rows() const { return rows_; }
    int32_t Columns() const { return columns_; }

    // Gives the matrix a new size; every element becomes 0.
    void Resize(int32_t rows, int32_t columns);

    float& At(int32_t r, int32_t c);
    float Get(int32_t r, int32_t c) const;

    void Fill(float value);
    // 1 on the diagonal, 0 elsewhere.
    void SetIdentity();

    // Copies the elements of `other` that fall inside this matrix's size; elements outside the
    // other's size keep their values.
    void Assign(const UT_FloatMatrix& other);
    // Takes the other's size, then its elements.
    void CopyFrom(const UT_FloatMatrix& other);

    // result = other x this. The sums are accumulated in single precision, in column order of
    // `other`, so results are bit-for-bit repeatable.
    void Multiply(const UT_FloatMatrix& other, UT_FloatMatrix& result) const;

private:
    int32_t Index(int32_t r, int32_t c) const;

    int32_t rows_;
    int32_t columns_;
    std::vector<float> elements_;
};
