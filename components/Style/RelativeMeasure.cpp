/*
 * Turns a mode-dependent length into a concrete one and stores it compactly. The mode selects
 * which field counts: the getters, Resolve and the comparison all branch on it and ignore the
 * unused field. Read and Write must branch alike, or whatever follows in the stream is read from
 * the wrong position.
 */
#include "Style/RelativeMeasure.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Unit/Length.h"

#include <cmath>

bool RelativeMeasure::GetAbsolute(double& out) const {
    if (mode_ != Absolute) {
        return false;
    }
    out = length_;
    return true;
}

bool RelativeMeasure::GetRelative(double& out) const {
    if (mode_ != Relative) {
        return false;
    }
    out = length_;
    return true;
}

bool RelativeMeasure::GetPercent(float& out) const {
    if (mode_ != Percent) {
        return false;
    }
    out = percentage_;
    return true;
}

double RelativeMeasure::Resolve(double defaultLength, double base) const {
    switch (mode_) {
    case Absolute:
        return length_;
    case Relative:
        return base + length_;
    case Percent:
        // A percentage of 120 on a base of 10 gives 10 * 120 * 0.01 = 12.
        return base * percentage_ * 0.01;
    default:
        return defaultLength;
    }
}

bool operator==(const RelativeMeasure& a, const RelativeMeasure& b) {
    if (a.mode_ != b.mode_) {
        return false;
    }
    switch (a.mode_) {
    case RelativeMeasure::Absolute:
    case RelativeMeasure::Relative:
        return std::fabs(a.length_ - b.length_) <= kGeometryTolerance;
    case RelativeMeasure::Percent:
        return a.percentage_ == b.percentage_;
    default:
        return true;
    }
}

UT_TypedError RelativeMeasure::Read(coll::BinaryInStream& in) {
    int16_t mode = 0;
    in.Get(mode);
    if (!in.Good()) {
        return UT_TypedError::Ok();
    }
    // The mode is taken before its field is read, so if the percentage then fails to arrive, the
    // new mode stands beside the old percentage.
    mode_ = mode;
    if (mode_ == Absolute || mode_ == Relative) {
        ReadLength(in, length_);
    } else if (mode_ == Percent) {
        float percentage = 0.0f;
        in.Get(percentage);
        if (in.Good()) {
            percentage_ = percentage;
        }
    }
    return UT_TypedError::Ok();
}

UT_TypedError RelativeMeasure::Write(coll::BinaryOutStream& out, bool) {
    // Narrowed to 16 bits because Read takes the mode as an int16_t.
    out.Put(static_cast<int16_t>(mode_));
    if (mode_ == Absolute || mode_ == Relative) {
        WriteLength(out, length_);
    } else if (mode_ == Percent) {
        out.Put(percentage_);
    }
    return UT_TypedError::Ok();
}
