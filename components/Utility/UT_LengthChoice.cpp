/*
 * Keeps a placement mode and its length consistent, zeroing the length outside GivenLength.
 */
#include "Utility/UT_LengthChoice.h"

void UT_LengthChoice::SetMode(int32_t mode) {
    mode_ = mode;
    if (mode_ != GivenLength) {
        length_ = 0.0;
    }
}

void UT_LengthChoice::Set(int32_t mode, double length) {
    mode_ = mode;
    length_ = mode == GivenLength ? length : 0.0;
}
