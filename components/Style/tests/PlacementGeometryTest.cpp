/*
 * Checks how Fit places content of a given width and height in a frame. A test sets the alignments
 * and the fit mode on a fresh geometry, hands Fit the frame and two rectangles to fill, and then
 * compares both. The result is where the content lands; the content rectangle is the part of it
 * that shows, measured in the content's own units. The last test asks only which fit modes count
 * as fitted.
 */
#include "Style/PlacementGeometry.h"

#include "Shape/ShapeKinds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int32_t kCentred = 0;
constexpr int32_t kStart = 1;
constexpr int32_t kEnd = 2;
// A given length is a position, not a distance from the frame: 5000 with a frame that starts at
// 1000 puts the left edge at 5000, not at 6000.
constexpr int32_t kGiven = UT_LengthChoice::GivenLength;

struct FitCase {
    const char* name;
    int32_t fitMode;
    bool fillAsInside;
    UT_LengthChoice horizontal;
    UT_LengthChoice vertical;
    double width;
    double height;
    RealRect frame;
    RealRect result;
    RealRect content; // an empty rectangle: the content shows nothing
};

const RealRect kSquare(0, 0, 200, 200);
// Both output rectangles start with this value, so a row that expects it back shows that Fit left
// that rectangle alone. The unknown fit mode does so for the result, yet still fills in the
// content.
const RealRect kPreset(-7, -7, -3, -3);
const UT_LengthChoice kC(kCentred, 0);
const UT_LengthChoice kS(kStart, 0);

// Content of 100x50 in the 200 square shows the two scales. Fitted inside, it grows by 200/100 = 2
// to 200x100, and centring leaves 50 above and below. Filling, it grows by 200/50 = 4, so only
// 200/4 = 50 of its width shows, from 25 to 75. At natural size nothing is scaled: 400x300 centred
// in a frame of 200x200 shows 100 to 300 across and 50 to 250 down.
const FitCase kFitCases[] = {
    {"inside, wide content centred", 0, false, kC, kC, 100, 50, kSquare, RealRect(0, 50, 200, 150),
     RealRect(0, 0, 100, 50)},
    {"inside, tall content at the end", 0, false, UT_LengthChoice(kEnd, 0), kC, 50, 100, kSquare,
     RealRect(100, 0, 200, 200), RealRect(0, 0, 50, 100)},
    {"fill taken as inside", 4, true, kC, kC, 100, 50, kSquare, RealRect(0, 50, 200, 150),
     RealRect(0, 0, 100, 50)},
    {"keep placement", 1, false, kC, kC, 100, 50, RealRect(10, 20, 30, 40),
     RealRect(10, 20, 30, 40), RealRect(0, 0, 100, 50)},
    {"natural size at the start", 3, false, kS, kS, 100, 50, kSquare, RealRect(0, 0, 100, 50),
     RealRect(0, 0, 100, 50)},
    {"natural size at a given length, frame elsewhere", 3, false, UT_LengthChoice(kGiven, 5000), kS,
     100, 50, RealRect(1000, 1000, 9000, 9000), RealRect(5000, 1000, 5100, 1050),
     RealRect(0, 0, 100, 50)},
    {"natural size larger than the frame, centred", 3, false, kC, kC, 400, 300,
     RealRect(1000, 1000, 1200, 1200), RealRect(1000, 1000, 1200, 1200),
     RealRect(100, 50, 300, 250)},
    {"natural size placed outside the frame", 3, false, UT_LengthChoice(kGiven, 5000), kS, 100, 50,
     kSquare, RealRect(5000, 0, 5100, 50), RealRect()},
    {"fill, centred: the middle of the content shows", 4, false, kC, kC, 100, 50, kSquare, kSquare,
     RealRect(25, 0, 75, 50)},
    {"fill at the start, tall content", 4, false, kC, kS, 50, 100, RealRect(100, 100, 300, 300),
     RealRect(100, 100, 300, 300), RealRect(0, 0, 50, 50)},
    {"fill, frame of no size: the content whole", 4, false, kC, kC, 100, 50,
     RealRect(10, 10, 10, 10), RealRect(10, 10, 10, 10), RealRect(0, 0, 100, 50)},
    {"an alignment mode that aligns nothing starts at the frame", 0, false, kC,
     UT_LengthChoice(9, 0), 100, 50, RealRect(0, 10, 200, 210), RealRect(0, 10, 200, 110),
     RealRect(0, 0, 100, 50)},
    {"unknown fit mode places nothing", 7, false, kC, kC, 100, 50, kSquare, kPreset,
     RealRect(0, 0, 100, 50)},
};

TEST(PlacementGeometryTest, FitPlacesAndClipsTheContent) {
    for (const FitCase& row : kFitCases) {
        SCOPED_TRACE(row.name);
        PlacementGeometry placement;
        placement.horizontal = row.horizontal;
        placement.vertical = row.vertical;
        placement.fitMode = row.fitMode;
        RectangleShape content(kPreset);
        RectangleShape result(kPreset);
        placement.Fit(row.width, row.height, RectangleShape(row.frame), content, result,
                      row.fillAsInside);
        EXPECT_EQ(result.Rect(), row.result);
        // When nothing shows, only emptiness is asked for, so the corners of the empty rectangle
        // are free. The result is still checked: the row at 5000 keeps its place outside the
        // frame.
        if (row.content.IsEmpty()) {
            EXPECT_TRUE(content.Rect().IsEmpty()) << content.Rect();
        } else {
            EXPECT_EQ(content.Rect(), row.content);
        }
    }
}

// Content of no width or height would be divided by: every mode gives it the frame instead.
TEST(PlacementGeometryTest, ContentWithoutSizeIsGivenTheFrame) {
    const RealRect frame(100, 200, 300, 500);
    // One zero side is enough to count as no size, and so is 0.05 by 0.05, which could be divided
    // by but is still too small to be scaled.
    const double sizes[][2] = {{0, 50}, {100, 0}, {0.05, 0.05}, {0, 0}};
    // Mode 7 places nothing when the content has a size; here it too must give the frame.
    for (int32_t mode : {0, 1, 3, 4, 7}) {
        for (bool flag : {false, true}) {
            for (const auto& size : sizes) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " flag " << flag << " size "
                                                << size[0] << "x" << size[1]);
                PlacementGeometry placement;
                placement.fitMode = mode;
                RectangleShape content;
                RectangleShape result;
                placement.Fit(size[0], size[1], RectangleShape(frame), content, result, flag);
                EXPECT_EQ(result.Rect(), frame);
                EXPECT_EQ(content.Rect(), RealRect(0, 0, size[0], size[1]));
                for (double v : {content.Rect().min.x, content.Rect().max.x, content.Rect().min.y,
                                 content.Rect().max.y}) {
                    EXPECT_TRUE(std::isfinite(v));
                }
            }
        }
    }
}

TEST(PlacementGeometryTest, OnlyNaturalSizeIsUnfitted) {
    for (int32_t mode : {0, 1, 2, 3, 4, -1}) {
        PlacementGeometry placement;
        placement.fitMode = mode;
        // Unknown modes count as fitted as well: -1 is expected to give true.
        EXPECT_EQ(placement.IsFitted(), mode != 3) << mode;
    }
    // A new geometry is unfitted until a mode is set, which among the modes tried above is true of
    // 3 alone.
    EXPECT_FALSE(PlacementGeometry().IsFitted());
}

} // namespace
