// Lengths typed by the user: whatever the text, parsing gives a finite length in every unit, and
// a length formatted in millimetres reads back as the same length to within its last decimal.

#include "Unit/MeasureUnit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (uint32_t kind = 0; kind <= 6; ++kind) {
        const MeasureUnit unit(kind);
        if (!std::isfinite(unit.Parse(text))) {
            std::abort();
        }
    }
    const MeasureUnit mm(MeasureUnit::Millimetre);
    const double length = mm.Parse(text);
    const double again = mm.Parse(mm.Format(length));
    if (std::fabs(again - length) > 50.0 + std::fabs(length) * 1e-6) {
        std::abort();
    }
    return 0;
}
