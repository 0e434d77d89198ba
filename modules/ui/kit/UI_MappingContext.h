#pragma once

#include "Utility/UT_IntRect.h"
#include "WindowsUtility/DeviceMetrics.h"

#include <cstdint>

// The window system's mapping modes by their numbers, as views store and pass them.
inline constexpr int UI_MapModeNone = 0; // leave the context's mapping alone
inline constexpr int UI_MapModeText = 1;
inline constexpr int UI_MapModeLoMetric = 2;
inline constexpr int UI_MapModeHiMetric = 3;
inline constexpr int UI_MapModeAnisotropic = 8;
inline constexpr int UI_MapModeScaleToFit = -1; // scroll views only: the total fills the window

// The logical side of a device context as the views set it up: a mapping mode, the window and
// viewport extents and origins, and whole-unit point conversions between logical units and
// device pixels, all on a DeviceMetrics record. The views never ask the screen themselves:
// the metrics come in (the screen's by default), so that tests give a made-up device.
class UI_MappingContext {
public:
    // The screen as WU_GetScreenMetrics describes it.
    UI_MappingContext();
    explicit UI_MappingContext(const DeviceMetrics& metrics, bool printing = false);

    const DeviceMetrics& Metrics() const { return metrics_; }
    DeviceMetrics& Metrics() { return metrics_; }
    bool IsPrinting() const { return printing_; }

    // Modes 1 to 8; the fixed modes take their extents from the device's size. Answers the
    // previous mode, or 0 (nothing changed) for a mode outside 1 to 8 or a device without size.
    int SetMapMode(int mode);
    int GetMapMode() const { return static_cast<int>(metrics_.mappingMode); }
    UT_IntPoint GetWindowExt() const;
    UT_IntPoint GetViewportExt() const;
    // Only in the isotropic and anisotropic modes, and never 0: false, nothing changed.
    bool SetWindowExt(int32_t cx, int32_t cy);
    bool SetViewportExt(int32_t cx, int32_t cy);
    void SetWindowOrg(int32_t x, int32_t y) { metrics_.windowOrigin = UT_IntPoint{x, y}; }
    void SetViewportOrg(int32_t x, int32_t y) { metrics_.viewportOrigin = UT_IntPoint{x, y}; }
    UT_IntPoint GetWindowOrg() const { return metrics_.windowOrigin; }
    UT_IntPoint GetViewportOrg() const { return metrics_.viewportOrigin; }

    // Rounded half away from zero, as the window system's conversions round.
    UT_IntPoint LPtoDP(UT_IntPoint logical) const;
    UT_IntPoint DPtoLP(UT_IntPoint device) const;

private:
    DeviceMetrics metrics_;
    bool printing_ = false;
};
