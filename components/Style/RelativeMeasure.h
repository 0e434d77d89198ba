#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstdint>

// A length that may be absolute, added to a base, or a percentage of a base (line spacing is
// one). Stored as the mode (16-bit), then only the field the mode uses.
class RelativeMeasure : public PersistentObject {
public:
    enum Mode : int32_t { None = 0, Absolute = 1, Relative = 2, Percent = 3 };

    RelativeMeasure() = default;
    RelativeMeasure(int32_t mode, float percentage, double length)
        : mode_(mode), percentage_(percentage), length_(length) {}

    static RelativeMeasure MakeAbsolute(double length) { return {Absolute, 0.0f, length}; }
    static RelativeMeasure MakeRelative(double length) { return {Relative, 0.0f, length}; }
    static RelativeMeasure MakePercent(float percentage) { return {Percent, percentage, 0.0}; }

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    int32_t GetMode() const { return mode_; }
    float GetPercentage() const { return percentage_; }
    double GetLength() const { return length_; }

    // The length, only in the mode that uses it; otherwise false and `out` is left alone.
    bool GetAbsolute(double& out) const;
    bool GetRelative(double& out) const;
    bool GetPercent(float& out) const;

    // None gives the default, absolute the length, relative base + length, percent
    // base x percentage / 100. A mode no writer makes (from a damaged file) gives the default.
    double Resolve(double defaultLength, double base) const;

    // Equal modes; then lengths within 0.1 micrometre for absolute and relative, exactly equal
    // percentages for percent, nothing more for any other mode.
    friend bool operator==(const RelativeMeasure& a, const RelativeMeasure& b);

private:
    int32_t mode_ = None;
    float percentage_ = 0.0f;
    double length_ = 0.0;
};
