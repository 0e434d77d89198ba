// Device contexts over made-up metrics: conversions, printer pages from a paper record, and the
// calls that reach a drawing surface.

#include "WindowsUtility/WU_DeviceContext.h"

#include "GraphicSupport/RealRect.h"
#include "GraphicSupport/RealSegment.h"
#include "WindowsUtility/WU_GeometryDrawing.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_RecordingSurface.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Turns an error number into the general UT_TypedError that the calls return, so that EXPECT_EQ
// compares two values of one type.
UT_TypedError Error(WU_WindowsUtilityError::Number number) {
    return WU_WindowsUtilityError(number);
}

// US letter with quarter-inch margins but a half-inch bottom, at 600 pixels per inch: every
// size is a whole number of pixels.
WU_PrinterMedia LetterMedia() {
    // Lengths are in hundredths of a millimetre: 21590 is 215.9 mm or 8.5 inches, and 635 is a
    // quarter inch.
    WU_PrinterMedia media;
    media.name = "na_letter_8.5x11in";
    media.width = 21590;
    media.length = 27940;
    media.left = 635;
    media.right = 635;
    media.top = 635;
    media.bottom = 1270;
    media.pixelsPerInch = 600;
    return media;
}

// A refused record marks the running test as failed but does not stop it; the caller then goes on
// with default metrics.
DeviceMetrics PrinterMetrics(const WU_PrinterMedia& media) {
    DeviceMetrics metrics;
    EXPECT_TRUE(WU_PrinterMetricsFromMedia(media, metrics).IsOk());
    return metrics;
}

// 10 device units per millimetre.
WU_DeviceContext TenPerMillimetre() {
    // 254 pixels per inch over 25.4 mm gives the 10 per millimetre, so this device measures 200 x
    // 100 mm.
    DeviceMetrics metrics = DeviceMetrics::ForRaster(WU_DeviceKind::Printer, 2000, 1000, 254, 24);
    return WU_DeviceContext(metrics);
}

TEST(DeviceContextTest, ConversionsAgainstMadeUpDevices) {
    WU_DeviceContext screen(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 800, 600, 96, 32));
    // 12 points are 12/72 of an inch, which at 96 pixels per inch is 16 pixels; a negative size
    // keeps its sign.
    EXPECT_EQ(screen.PointsToPixels(12.0f), 16);
    EXPECT_EQ(screen.PointsToPixels(-12.0f), -16);
    int32_t points = 0;
    ASSERT_TRUE(screen.PixelsToPoints(16, points).IsOk());
    EXPECT_EQ(points, 12);
    double length = 0.0;
    // Lengths are in micrometres, so 96 pixels at 96 per inch make one inch, 25400.
    ASSERT_TRUE(screen.PixelsToLengthX(96, length).IsOk());
    EXPECT_DOUBLE_EQ(length, 25400.0);

    WU_DeviceContext printer = TenPerMillimetre();
    ASSERT_TRUE(printer.SetUnit(MeasureUnit(MeasureUnit::Millimetre)).IsOk());
    EXPECT_FLOAT_EQ(printer.PixelsPerMmX(), 10.0f);
    struct Row {
        double micrometres;
        int32_t units;
    };
    // Plus 0.5, truncated toward zero: -1.4 units become -0.9 and so 0, never -1 or a wrap.
    const Row rows[] = {{-140.0, 0},  {150.0, 2},        {149.0, 1},        {-150.0, -1},
                        {-160.0, -1}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    // 150 micrometres are 1.5 units, and adding 0.5 gives 2; -1.5 units become -1.0 and so -1.
    // Values beyond the range of int32_t are held at its limits.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.micrometres);
        EXPECT_EQ(printer.ToDeviceX(row.micrometres), row.units);
    }
    EXPECT_DOUBLE_EQ(printer.ToDeviceXUnrounded(-140.0), -1.4);
    ASSERT_TRUE(printer.FromDeviceY(25.0, length).IsOk());
    EXPECT_DOUBLE_EQ(length, 2500.0);
}

TEST(DeviceContextTest, ScreenContextsFollowTheReportedScreen) {
    // The screen metrics are shared by the whole program, so this test has to reset them before it
    // ends or later tests would measure with 120 pixels per inch.
    DeviceMetrics screen = WU_GetScreenMetrics();
    EXPECT_EQ(WU_DeviceContext().PointsToPixels(12.0f), 16);
    screen.pixelsPerInchY = 120;
    WU_SetScreenMetrics(screen);
    // A context made after the report takes the new figures: 12 * 120 / 72 is 20.
    EXPECT_EQ(WU_DeviceContext().PointsToPixels(12.0f), 20);
    WU_ResetScreenMetrics();
    EXPECT_EQ(WU_DeviceContext().Metrics().pixelsPerInchY, 96);
}

TEST(DeviceContextTest, ColourDepthClasses) {
    struct Row {
        int32_t bits;
        int32_t planes;
        int depthClass;
    };
    // The class goes by bits times planes, so 1 bit on 4 planes ranks with 4 bits on one. Products
    // of exactly 4, 8 and 16 give classes 1, 2 and 3, those above 16 give 4, and the others here,
    // such as 5 or 15, give 0.
    const Row rows[] = {{1, 1, 0},  {2, 1, 0},  {4, 1, 1},  {1, 4, 1},  {8, 1, 2}, {15, 1, 0},
                        {16, 1, 3}, {24, 1, 4}, {32, 1, 4}, {17, 1, 4}, {0, 1, 0}, {5, 1, 0}};
    for (const Row& row : rows) {
        // Packs both inputs into one number for the failure message: 104 means 1 bit on 4 planes.
        SCOPED_TRACE(row.bits * 100 + row.planes);
        DeviceMetrics metrics;
        metrics.bitsPerPixel = row.bits;
        metrics.planes = row.planes;
        EXPECT_EQ(WU_DeviceContext(metrics).ColourDepthClass(), row.depthClass);
    }
}

TEST(DeviceContextTest, PaperIsLandscapeOnlyWhenWiderBeyondTheTolerance) {
    struct Row {
        double width;
        double height;
        int32_t landscape;
    };
    // Sides are in micrometres. An excess of 0.05 still counts as portrait and one of 0.2 as
    // landscape, so the tolerance lies between them; a square is portrait.
    const Row rows[] = {{1000.0, 1000.0, 0},
                        {1000.2, 1000.0, 1},
                        {1000.05, 1000.0, 0},
                        {297000.0, 210000.0, 1},
                        {210000.0, 297000.0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        // Starts as the default type, so the check below proves that MakePaperSize turns the paper
        // into a custom one.
        UT_PaperSize paper(UT_PaperSize::DefaultType, 1);
        WU_DeviceContext::MakePaperSize(paper, row.width, row.height);
        EXPECT_EQ(paper.GetType(), UT_PaperSize::CustomType);
        EXPECT_EQ(paper.landscape, row.landscape);
        EXPECT_DOUBLE_EQ(paper.GetWidth(), row.width);
        EXPECT_DOUBLE_EQ(paper.GetHeight(), row.height);
    }
}

TEST(DeviceContextTest, PrinterPageAndMarginsFromItsPaper) {
    WU_DeviceContext printer(PrinterMetrics(LetterMedia()));
    EXPECT_TRUE(printer.Metrics().IsPrinter());
    // 8.5 inches at 600 per inch are 5100 pixels. The printable height is 11 inches less 0.25 at
    // the top and 0.5 at the bottom: 10.25 inches or 6150 pixels.
    EXPECT_EQ(printer.Metrics().physicalWidth, 5100);
    EXPECT_EQ(printer.Metrics().printableHeight, 6150);

    UT_PaperSize page;
    ASSERT_TRUE(printer.GetPhysicalPage(page).IsOk());
    EXPECT_DOUBLE_EQ(page.GetWidth(), 215900.0);
    EXPECT_DOUBLE_EQ(page.GetHeight(), 279400.0);
    EXPECT_EQ(page.landscape, 0);
    UT_PaperSize printable;
    printer.GetPrintableSize(printable);
    // Two quarter-inch side margins leave 8 inches of width, 203200 micrometres.
    EXPECT_DOUBLE_EQ(printable.GetWidth(), 203200.0);
    EXPECT_DOUBLE_EQ(printable.GetHeight(), 260350.0);
    double offset = 0.0;
    ASSERT_TRUE(printer.GetPrintOffsetX(offset).IsOk());
    EXPECT_DOUBLE_EQ(offset, 6350.0);
    // The bottom margin is what remains below the printable part: 6600 pixels less 150 above and
    // 6150 printable is 300, half an inch.
    double bottom = 0.0;
    ASSERT_TRUE(printer.GetBottomMargin(bottom).IsOk());
    EXPECT_NEAR(bottom, 12700.0, 1e-6);

    // A printer's unit scale is its printable pixels over its printable millimetres.
    ASSERT_TRUE(printer.SetUnit(MeasureUnit(MeasureUnit::Point)).IsOk());
    // About 23.62 although the unit is the point: the chosen unit does not enter this scale,
    // unlike the inch unit on a plain display in UnitScaleFollowsTheMapping.
    EXPECT_FLOAT_EQ(printer.PixelsPerMmX(), static_cast<float>(600 / 25.4));

    // Landscape paper comes out landscape.
    WU_PrinterMedia turned = LetterMedia();
    // Only the sides change places, the margins stay with their edges; that still leaves a
    // printable area, so the record is accepted.
    std::swap(turned.width, turned.length);
    WU_DeviceContext landscape(PrinterMetrics(turned));
    ASSERT_TRUE(landscape.GetPhysicalPage(page).IsOk());
    EXPECT_EQ(page.landscape, 1);
}

TEST(DeviceContextTest, PaperRecordsThatDescribeNoPage) {
    struct Row {
        const char* name;
        void (*damage)(WU_PrinterMedia&);
    };
    // Each row spoils a good record in one respect, so a refusal has a single cause. Margins that
    // meet take 10795 from each side of 21590 and leave a printable width of 0.
    const Row rows[] = {
        {"no width", [](WU_PrinterMedia& m) { m.width = 0; }},
        {"negative length", [](WU_PrinterMedia& m) { m.length = -27940; }},
        {"margins meet", [](WU_PrinterMedia& m) { m.left = m.right = m.width / 2; }},
        {"negative margin", [](WU_PrinterMedia& m) { m.top = -1; }},
        {"beyond any sheet", [](WU_PrinterMedia& m) { m.width = INT32_MAX; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WU_PrinterMedia media = LetterMedia();
        row.damage(media);
        DeviceMetrics metrics;
        // A marker: a refused record must leave the caller's metrics as they were.
        metrics.pixelsPerInchX = 123;
        EXPECT_EQ(WU_PrinterMetricsFromMedia(media, metrics),
                  Error(WU_WindowsUtilityError::NoMedia));
        EXPECT_EQ(metrics.pixelsPerInchX, 123);
    }
    // A paper without a resolution prints at 600 pixels per inch.
    WU_PrinterMedia media = LetterMedia();
    media.pixelsPerInch = 0;
    EXPECT_EQ(PrinterMetrics(media).pixelsPerInchX, 600);
}

// Devices that report zero give a status, never an infinite or undefined number.
TEST(DeviceContextTest, ZeroResolutionsAndSizesGiveAStatus) {
    DeviceMetrics blind;
    blind.pixelsPerInchX = 0;
    blind.pixelsPerInchY = 0;
    WU_DeviceContext device(blind);
    // Markers again: a conversion that fails must not write to its output.
    double length = -7.0;
    int32_t points = -7;
    EXPECT_EQ(device.PixelsToLengthX(10, length), Error(WU_WindowsUtilityError::NoResolution));
    EXPECT_EQ(device.PixelsToLengthY(10, length), Error(WU_WindowsUtilityError::NoResolution));
    EXPECT_EQ(device.PixelsToPoints(10, points), Error(WU_WindowsUtilityError::NoResolution));
    EXPECT_EQ(length, -7.0);
    EXPECT_EQ(points, -7);
    // This conversion returns the number itself and has no status to give, so a resolution of 0
    // yields 0 pixels.
    EXPECT_EQ(device.PointsToPixels(12.0f), 0);

    // No unit: no scale, so nothing converts from device units and everything to them is 0.
    EXPECT_EQ(device.FromDeviceX(10, length), Error(WU_WindowsUtilityError::NoUnitScale));
    EXPECT_EQ(device.SetUnit(MeasureUnit(MeasureUnit::None)),
              Error(WU_WindowsUtilityError::NoUnitScale));
    EXPECT_EQ(device.ToDeviceX(1e9), 0);

    // A printer that reports 0 mm.
    DeviceMetrics flat = DeviceMetrics::ForRaster(WU_DeviceKind::Printer, 100, 100, 0, 24);
    WU_DeviceContext printer(flat);
    EXPECT_EQ(printer.SetUnit(MeasureUnit(MeasureUnit::Millimetre)),
              Error(WU_WindowsUtilityError::NoResolution));
    // The refused unit leaves the scale at 0, which is why the conversion on the next line reports
    // NoUnitScale and not NoResolution.
    EXPECT_EQ(printer.PixelsPerMmX(), 0.0f);
    EXPECT_EQ(printer.FromDeviceY(10, length), Error(WU_WindowsUtilityError::NoUnitScale));
    UT_PaperSize page;
    EXPECT_EQ(printer.GetPhysicalPage(page), Error(WU_WindowsUtilityError::NoMedia));
    EXPECT_EQ(printer.GetBottomMargin(length), Error(WU_WindowsUtilityError::NoMedia));
}

TEST(DeviceContextTest, UnitScaleFollowsTheMapping) {
    DeviceMetrics metrics = DeviceMetrics::ForRaster(WU_DeviceKind::Display, 800, 600, 96, 32);
    ASSERT_TRUE(metrics.SetMappingMode(WU_MappingMode::Anisotropic));
    ASSERT_TRUE(metrics.SetWindowExtent({100, 50}));
    // Each axis scales by viewport over window extent: 400 / 100 is 4 and -100 / 50 is -2.
    // PixelsPerMmY has the opposite sign to that ratio, so it reads 2 when y points up.
    ASSERT_TRUE(metrics.SetViewportExtent({400, -100}));
    // The window extent is the divisor of that scale, so 0 is refused and the earlier 100 x 50
    // stays in force, as the scales below show.
    EXPECT_FALSE(metrics.SetWindowExtent({0, 50}));
    WU_DeviceContext device(metrics);
    ASSERT_TRUE(device.SetUnit(MeasureUnit(MeasureUnit::Millimetre)).IsOk());
    EXPECT_FLOAT_EQ(device.PixelsPerMmX(), 4.0f);
    EXPECT_FLOAT_EQ(device.PixelsPerMmY(), 2.0f); // y up
    // The way back divides by the same signed ratios: 200 / 4 is 50 and 50 / -2 is -25.
    EXPECT_EQ(metrics.DeviceToLogical(200, 50), (WU_DevicePoint{50, -25}));
    // Isotropic: one scale on both axes, the larger viewport extent shrunk, its sign kept.
    ASSERT_TRUE(metrics.SetMappingMode(WU_MappingMode::Isotropic));
    ASSERT_TRUE(metrics.SetWindowExtent({100, 100}));
    // The window extent has to be in place first, since the viewport is fitted against it: x would
    // scale by 4 and y by 2, so 400 is cut to 200 to match.
    ASSERT_TRUE(metrics.SetViewportExtent({400, -200}));
    EXPECT_EQ(metrics.viewportExtent, (WU_Extent{200, -200}));
    // In plain device units the window extent is one unit: an inch unit gives 1 / 25.4 mm.
    WU_DeviceContext plain(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 8, 8, 96, 32));
    ASSERT_TRUE(plain.SetUnit(MeasureUnit(MeasureUnit::Inch)).IsOk());
    EXPECT_NEAR(plain.PixelsPerMmX(), 1 / 25.4, 1e-6);
    // Here y grows downward, so its scale is negative, the reverse of the anisotropic mapping
    // above.
    EXPECT_NEAR(plain.PixelsPerMmY(), -1 / 25.4, 1e-6);
}

TEST(DeviceContextTest, GeometryReachesTheSurfaceInDeviceUnits) {
    WU_RecordingSurface surface;
    WU_DeviceContext device(DeviceMetrics::ForRaster(WU_DeviceKind::Image, 200, 200, 96, 32),
                            &surface);
    // 96 pixels per inch: 25400 micrometres are 96 units. The rectangle's far edge is rounded
    // from the sum (10.3 + 10.4 units = 20.7), not from two rounded parts (10 + 10).
    const double unit = 25400.0 / 96.0;
    WU_DrawRealRect(device, RealRect(0.0, 0.0, 25400.0, 12700.0));
    WU_DrawRealRect(device, RealRect(10.3 * unit, 0.0, 20.7 * unit, 1.0 * unit));
    // The start rounds halves away from zero, -1.5 to -2, where ToDeviceX gives -1 for the same
    // value. The end is then counted from that rounded start: -2 + 12 is 10 and 2 - 5 is -3.
    WU_DrawRealSegment(device, RealSegment(RealPoint(-1.5 * unit, 2.4 * unit),
                                           RealPoint(10.0 * unit, -2.6 * unit)));
    const std::vector<std::string> expected = {
        "Rectangle 0 0 96 48",
        "Rectangle 10 0 21 1",
        "MoveTo -2 2",
        // Direction (11.5, -5): 12 and -5 units from the rounded start.
        "LineTo 10 -3",
    };
    EXPECT_EQ(surface.Calls(), expected);
}

TEST(DeviceContextTest, LogicalUnitsAreMappedAndStateIsRestored) {
    WU_RecordingSurface surface;
    // 254 pixels per inch: 10 pixels to the millimetre, 100 x 50 mm.
    DeviceMetrics metrics = DeviceMetrics::ForRaster(WU_DeviceKind::Image, 1000, 500, 254, 32);
    WU_DeviceContext device(metrics, &surface);
    // Saves the context's own metrics along with the surface's state; the mapping, the origin and
    // the clip box changed below all come back with the matching restore.
    device.SaveState();
    ASSERT_TRUE(device.Metrics().SetMappingMode(WU_MappingMode::LoMetric));
    // LoMetric counts y upward, so the origin goes to the bottom edge at pixel 500. A logical y of
    // 100 then lands on 500 - 100 = 400, which makes the rectangle 0 400 200 500.
    device.Metrics().viewportOrigin = UT_IntPoint{0, 500};
    // Tenths of a millimetre (one pixel each here), y up from the bottom-left corner.
    device.Rectangle(UT_IntRect{0, 100, 200, 0});
    // Given in logical units, top first: y 500 is device row 0 and y 100 is row 400. The metrics'
    // clip box and the call to the surface must carry the same device rectangle.
    device.IntersectClipRect(UT_IntRect{0, 500, 300, 100});
    EXPECT_EQ(device.Metrics().clipBox, (UT_IntRect{0, 0, 300, 400}));
    device.RestoreState();
    // The expected calls hold a single Restore, so the extra one must stop at the context and not
    // reach the surface.
    device.RestoreState(); // unmatched: nothing
    EXPECT_EQ(device.Metrics().mappingMode, WU_MappingMode::Text);
    EXPECT_EQ(device.Metrics().clipBox, (UT_IntRect{0, 0, 1000, 500}));
    // With the Text mapping back, logical and device units are the same again and the point
    // arrives unchanged.
    device.MoveTo(1, 2);
    const std::vector<std::string> expected = {
        "Save", "Rectangle 0 400 200 500", "IntersectClip 0 0 300 400", "Restore", "MoveTo 1 2"};
    EXPECT_EQ(surface.Calls(), expected);

    // A device that reports no size keeps its mapping.
    DeviceMetrics sizeless;
    EXPECT_FALSE(sizeless.SetMappingMode(WU_MappingMode::HiMetric));
    EXPECT_EQ(sizeless.mappingMode, WU_MappingMode::Text);
}

// Answers printer queries from a map the test fills, so no print server is needed. An unknown name
// gives NoPrinter and leaves `media` alone; a known one is handed out as stored, even when the
// record describes no page.
class TablePrinters : public WU_PrinterQuery {
public:
    UT_TypedError DefaultMedia(std::string_view destination, WU_PrinterMedia& media) override {
        const auto found = printers.find(std::string(destination));
        if (found == printers.end()) {
            return WU_WindowsUtilityError(WU_WindowsUtilityError::NoPrinter);
        }
        media = found->second;
        return UT_TypedError::Ok();
    }
    std::map<std::string, WU_PrinterMedia> printers;
};

TEST(DeviceContextTest, OpeningAPrinterMeasuresItOrChangesNothing) {
    TablePrinters query;
    query.printers["office"] = LetterMedia();
    WU_PrinterMedia broken = LetterMedia();
    // The query hands this record out without complaint, so the failure comes from measuring the
    // paper, a later step than the lookup that fails for an unknown name.
    broken.length = 0;
    query.printers["broken"] = broken;

    WU_RecordingSurface surface;
    WU_DeviceContext device(DeviceMetrics::ForRaster(WU_DeviceKind::Image, 10, 10, 72, 32),
                            &surface);
    EXPECT_EQ(device.OpenPrinter("nowhere", query), Error(WU_WindowsUtilityError::NoPrinter));
    EXPECT_EQ(device.OpenPrinter("broken", query), Error(WU_WindowsUtilityError::NoMedia));
    // Neither failure may leave the context half changed: the image's 72 pixels per inch and its
    // surface are both still there.
    EXPECT_EQ(device.Metrics().pixelsPerInchX, 72);
    EXPECT_EQ(device.Surface(), &surface);

    ASSERT_TRUE(device.OpenPrinter("office", query).IsOk());
    EXPECT_TRUE(device.Metrics().IsPrinter());
    EXPECT_EQ(device.Metrics().pixelsPerInchX, 600);
    // A successful open also detaches the surface of the former device, so drawing calls made
    // after it no longer reach the recording.
    EXPECT_EQ(device.Surface(), nullptr);
}

} // namespace
