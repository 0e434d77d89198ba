#pragma once

#include "Utility/UT_EnumValue.h"

// The print resolution the job asks the engine to stay within: index 0-3 for 100, 200, 400 and
// 800 dots per inch.
class PrintResolutionValue : public UT_EnumValue {
public:
    explicit PrintResolutionValue(int32_t index = 1) : UT_EnumValue(index) {}

    // 0 for an index outside 0-3.
    int32_t DotsPerInch() const;
    // In the single precision the engine's "resolution_limit" has always been written with.
    double DotsPerMillimetre() const;
};
