/*
 * Puts a whole-number interface over a DeviceMetrics record that it holds by value, so mapping
 * changes made here do not reach the record passed in. Setters report refusal through their
 * result, and conversions use whatever mode, extents and origins are set at the time of the call.
 */
#include "ui/kit/UI_MappingContext.h"

#include "Utility/UT_TextHelpers.h"
#include "WindowsUtility/WU_DeviceContext.h"

UI_MappingContext::UI_MappingContext() : UI_MappingContext(WU_GetScreenMetrics()) {}

UI_MappingContext::UI_MappingContext(const DeviceMetrics& metrics, bool printing)
    : metrics_(metrics), printing_(printing) {}

int UI_MappingContext::SetMapMode(int mode) {
    // Tested before the cast, so UI_MapModeNone (0) and UI_MapModeScaleToFit (-1) answer 0 and
    // change nothing.
    if (mode < static_cast<int>(WU_MappingMode::Text) ||
        mode > static_cast<int>(WU_MappingMode::Anisotropic)) {
        return 0;
    }
    // Read first, because the call below overwrites the mode.
    const int previous = GetMapMode();
    if (!metrics_.SetMappingMode(static_cast<WU_MappingMode>(mode))) {
        return 0;
    }
    return previous;
}

UT_IntPoint UI_MappingContext::GetWindowExt() const {
    return UT_IntPoint{metrics_.windowExtent.cx, metrics_.windowExtent.cy};
}

UT_IntPoint UI_MappingContext::GetViewportExt() const {
    return UT_IntPoint{metrics_.viewportExtent.cx, metrics_.viewportExtent.cy};
}

bool UI_MappingContext::SetWindowExt(int32_t cx, int32_t cy) {
    return metrics_.SetWindowExtent(WU_Extent{cx, cy});
}

bool UI_MappingContext::SetViewportExt(int32_t cx, int32_t cy) {
    return metrics_.SetViewportExtent(WU_Extent{cx, cy});
}

UT_IntPoint UI_MappingContext::LPtoDP(UT_IntPoint logical) const {
    const WU_DevicePoint device = metrics_.LogicalToDevice(logical.x, logical.y);
    // A result of 2.5 becomes 3 and -2.5 becomes -3.
    return UT_IntPoint{RoundHalfAway(device.x), RoundHalfAway(device.y)};
}

UT_IntPoint UI_MappingContext::DPtoLP(UT_IntPoint device) const {
    const WU_DevicePoint logical = metrics_.DeviceToLogical(device.x, device.y);
    return UT_IntPoint{RoundHalfAway(logical.x), RoundHalfAway(logical.y)};
}
