/*
 * Checks drawing and device conversion by letting shapes and outlines draw into a recording
 * surface and comparing the calls it collected as text. All tests use the same metrics, so
 * micrometres turn into device units by simple division. The second test needs no surface, as it
 * converts coordinates there and back.
 */
#include "Shape/ShapeKinds.h"
#include "Shape/ShapeOutline.h"

#include "Unit/MeasureUnit.h"
#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// 254 pixels per inch: ten device units to the millimetre.
DeviceMetrics TenPerMillimetre() {
    // An inch is 25.4 mm, so 254 pixels per inch make 10 per millimetre and 1000 micrometres come
    // out as 10 units.
    return DeviceMetrics::ForRaster(WU_DeviceKind::Image, 1000, 1000, 254, 32);
}

TEST(DrawingTest, RectanglesAndCurvesReachTheSurface) {
    WU_RecordingSurface surface;
    WU_DeviceContext device(TenPerMillimetre(), &surface);
    RectangleShape(RealPoint(1000, 2000), RealPoint(3000, 5000)).Draw(device);
    CircleShape().Draw(device); // circles are drawn by their items, not here
    ASSERT_EQ(surface.Calls().size(), 1u);
    EXPECT_EQ(surface.Calls()[0], "Rectangle 10 20 30 50");

    surface.Clear();
    PathOutline(RealPoint(0, 0), RealPoint(10000, 0)).Draw(device);
    EXPECT_EQ(surface.Calls().size(), 2u); // one line
    surface.Clear();
    CurvePath arc;
    // The ends lie 50 mm apart and the middle of the curve rises 37.5 mm above them, far too bent
    // to pass for a single line.
    arc.Append(BezierCurve(RealPoint(0, 0), RealPoint(0, 50000), RealPoint(50000, 50000),
                           RealPoint(50000, 0)));
    CurveOutline(arc).Draw(device);
    const auto lines = std::count_if(surface.Calls().begin(), surface.Calls().end(),
                                     [](const std::string& c) { return c.starts_with("LineTo"); });
    EXPECT_GT(lines, 8); // drawn in flat pieces, not as its chord
}

TEST(DrawingTest, DeviceRectanglesRoundTripInAnyCornerOrder) {
    // Whichever way the mapping turns the y axis, the rectangle comes back ordered.
    WU_DeviceContext device(TenPerMillimetre());
    ASSERT_TRUE(device.SetUnit(MeasureUnit(MeasureUnit::Millimetre)).IsOk());
    const RectangleShape rect(RealPoint(1000, 2000), RealPoint(3000, 5000));
    const UT_IntRect onDevice = rect.ToDeviceRect(device);
    // The expected corners come from the device's own conversion, so the check holds whichever way
    // y runs.
    EXPECT_EQ(onDevice, (UT_IntRect{device.ToDeviceX(1000), device.ToDeviceY(2000),
                                    device.ToDeviceX(3000), device.ToDeviceY(5000)}));

    RectangleShape ordered;
    RectangleShape swapped;
    ASSERT_TRUE(ordered.FromDeviceRect(device, onDevice).IsOk());
    // Both corners are exchanged, so left exceeds right and top and bottom trade places as well.
    const UT_IntRect reversed{onDevice.right, onDevice.bottom, onDevice.left, onDevice.top};
    ASSERT_TRUE(swapped.FromDeviceRect(device, reversed).IsOk());
    EXPECT_FALSE(ordered.Bounds().IsEmpty());
    EXPECT_TRUE(swapped.Equals(ordered));
}

} // namespace
