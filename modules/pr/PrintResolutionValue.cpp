/*
 * Looks up dots per inch by index and derives dots per millimetre from it: index 1 gives 200, then
 * about 7.874.
 */
#include "pr/PrintResolutionValue.h"

int32_t PrintResolutionValue::DotsPerInch() const {
    static constexpr int32_t kDotsPerInch[] = {100, 200, 400, 800};
    const int32_t index = GetIndex();
    return index >= 0 && index < EntryCount ? kDotsPerInch[index] : 0;
}

double PrintResolutionValue::DotsPerMillimetre() const {
    constexpr float kInchesPerMillimetre = 0.03937008f;
    return DotsPerInch() * kInchesPerMillimetre;
}
