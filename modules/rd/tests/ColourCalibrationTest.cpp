// The calibration file of a printer and mode, looked up in the settings.

#include "rd/ColourCalibration.h"

#include "Utility/UT_SystemQueries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The entry name joins the printer and the mode's name with " : ", and kPlatformIdNt puts "NT : "
// in front, which platform 3 does not. Mode 3 has no name: it is still kept and returned by
// GetMode, and the entry ends after the separator.
TEST(ColourCalibrationTest, EntryNamesByPlatformAndMode) {
    const struct {
        int32_t mode;
        int platform;
        const char* name;
    } rows[] = {
        {ColourCalibration::Colour, kPlatformIdNt, "NT : P1 : Colour"},
        {ColourCalibration::PhotoColour, kPlatformIdNt, "NT : P1 : Photo Colour"},
        {ColourCalibration::PhotoColour, 3, "P1 : Photo Colour"},
        {ColourCalibration::Fluorescent, 3, "P1 : Fluorescent"},
        {3, kPlatformIdNt, "NT : P1 : "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ColourCalibration calibration;
        calibration.SetMode(row.mode);
        EXPECT_EQ(calibration.GetMode(), row.mode);
        EXPECT_EQ(calibration.EntryName("P1", row.platform), row.name);
    }
}

TEST(ColourCalibrationTest, TheSettingsNameTheFileOrNothingIsFound) {
    const UT_Settings settings =
        UT_Settings::FromText("[Rendara Colour Calibration Files]\n"
                              "NT : Office Laser : Photo Colour=/etc/quillmark/laser-photo.cal\n"
                              "NT : Office Laser : Colour=\n");
    ColourCalibration calibration;
    calibration.SetMode(ColourCalibration::PhotoColour);
    // Filled beforehand, so the check below proves that a successful lookup replaces the caller's
    // text.
    std::string path = "stale";
    EXPECT_TRUE(calibration.LookupCalibrationFile(settings, "Office Laser", path));
    EXPECT_EQ(path, "/etc/quillmark/laser-photo.cal");

    // An empty entry names no file, like a missing one.
    calibration.SetMode(ColourCalibration::Colour);
    // The path still holds the photo file here, so the empty result shows that a failed lookup
    // clears it.
    EXPECT_FALSE(calibration.LookupCalibrationFile(settings, "Office Laser", path));
    EXPECT_EQ(path, "");
    // No line of the settings names this mode: the missing entry itself.
    calibration.SetMode(ColourCalibration::Fluorescent);
    EXPECT_FALSE(calibration.LookupCalibrationFile(settings, "Office Laser", path));
}

} // namespace
