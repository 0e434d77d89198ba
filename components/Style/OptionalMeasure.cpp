/*
 * Compares optional lengths and streams them as a flag followed by the length; Write puts the
 * length whatever the flag says, so Read takes it unconditionally.
 */
#include "Style/OptionalMeasure.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Unit/Length.h"

#include <cmath>

bool operator==(const OptionalMeasure& a, const OptionalMeasure& b) {
    if (a.IsPresent() != b.IsPresent()) {
        return false;
    }
    return !a.IsPresent() || std::fabs(a.length_ - b.length_) <= kGeometryTolerance;
}

UT_TypedError OptionalMeasure::Read(coll::BinaryInStream& in) {
    int32_t present = 0;
    in.Get(present);
    // Without a whole flag, both members keep their earlier values.
    if (in.Good()) {
        present_ = present;
        ReadLength(in, length_);
    }
    return UT_TypedError::Ok();
}

UT_TypedError OptionalMeasure::Write(coll::BinaryOutStream& out, bool) {
    out.Put(present_);
    WriteLength(out, length_);
    return UT_TypedError::Ok();
}
