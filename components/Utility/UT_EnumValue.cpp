/*
 * Maps between a setting's value and its index through a constant table, in which each index at
 * present stands for itself.
 */
#include "Utility/UT_EnumValue.h"

namespace {

constexpr int32_t kEntries[UT_EnumValue::EntryCount] = {0, 1, 2, 3};

} // namespace

UT_EnumValue::~UT_EnumValue() = default;

bool UT_EnumValue::SetIndex(int32_t index) {
    if (index < 0 || index >= EntryCount) {
        return false;
    }
    value_ = kEntries[index];
    return true;
}

int32_t UT_EnumValue::GetIndex() const {
    // SetValue and the constructor accept any number, so the search can find nothing.
    for (int32_t i = 0; i < EntryCount; ++i) {
        if (kEntries[i] == value_) {
            return i;
        }
    }
    return -1;
}
