// The calibration file of a printer and mode, looked up in the profile.

#include "rd/ColourCalibration.h"

#include "Utility/UT_SystemQueries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct FakeProfile : ApplicationProfile {
    std::map<std::string, std::string> entries; // "section/entry"
    mutable std::string asked;

    std::string GetProfileString(std::string_view section, std::string_view entry) const override {
        asked = std::string(section) + "/" + std::string(entry);
        const auto found = entries.find(asked);
        return found != entries.end() ? found->second : "";
    }
};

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

TEST(ColourCalibrationTest, TheProfileNamesTheFileOrNothingIsFound) {
    FakeProfile profile;
    profile.entries["Rendara Colour Calibration Files/NT : Office Laser : Photo Colour"] =
        "/etc/quillmark/laser-photo.cal";
    ColourCalibration calibration;
    calibration.SetMode(ColourCalibration::PhotoColour);
    std::string path = "stale";
    EXPECT_TRUE(calibration.LookupCalibrationFile(profile, "Office Laser", path));
    EXPECT_EQ(path, "/etc/quillmark/laser-photo.cal");

    calibration.SetMode(ColourCalibration::Colour);
    EXPECT_FALSE(calibration.LookupCalibrationFile(profile, "Office Laser", path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(profile.asked, "Rendara Colour Calibration Files/NT : Office Laser : Colour");
}

} // namespace
