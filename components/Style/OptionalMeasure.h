#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstdint>

// A length that may be absent. The length is kept (and stored) also while absent, so switching
// the measure back on restores it.
class OptionalMeasure : public PersistentObject {
public:
    OptionalMeasure() = default;
    OptionalMeasure(int32_t present, double length) : present_(present), length_(length) {}

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    bool IsPresent() const { return present_ != 0; }
    int32_t GetPresentFlag() const { return present_; }
    double GetLength() const { return length_; }
    void Set(int32_t present, double length) {
        present_ = present;
        length_ = length;
    }

    // Both absent (whatever their lengths), or both present with lengths within 0.1 micrometre.
    friend bool operator==(const OptionalMeasure& a, const OptionalMeasure& b);

private:
    int32_t present_ = 0;
    double length_ = 0.0;
};
