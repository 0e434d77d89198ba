/*
 * Keeps flags numbered from 1 in a zero-based array, so flag 28 sits at index 27; the range test
 * before each cast stops flag 0 from wrapping to a huge index.
 */
#include "Imposition/ImpositionMarkFlags.h"

ImpositionMarkFlags::~ImpositionMarkFlags() = default;

void ImpositionMarkFlags::Set(int32_t flag, int32_t value) {
    if (flag >= 1 && flag <= kCount) {
        flags_[static_cast<std::size_t>(flag - 1)] = value;
    }
}

void ImpositionMarkFlags::SetAll(std::initializer_list<int32_t> flags) {
    for (const int32_t flag : flags) {
        Set(flag);
    }
}

int32_t ImpositionMarkFlags::Get(int32_t flag) const {
    return flag >= 1 && flag <= kCount ? flags_[static_cast<std::size_t>(flag - 1)] : 0;
}

void ImpositionMarkFlags::SetCorners() {
    SetAll({1, 2, 3, 4, 5, 6, 7, 8});
}
