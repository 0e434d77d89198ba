/*
 * Builds the settings entry name for a printer and mode, and reads the calibration path stored
 * under it.
 */
#include "rd/ColourCalibration.h"

#include "Utility/UT_SystemQueries.h"

std::string ColourCalibration::EntryName(std::string_view deviceName, int platformId) const {
    // On NT, "Printer A" in mode 1 gives "NT : Printer A : Photo Colour".
    std::string name = platformId == kPlatformIdNt ? "NT : " : "";
    name += deviceName;
    name += " : ";
    switch (mode_) {
    case Colour:
        name += "Colour";
        break;
    case PhotoColour:
        name += "Photo Colour";
        break;
    case Fluorescent:
        name += "Fluorescent";
        break;
    default:
        break;
    }
    return name;
}

bool ColourCalibration::LookupCalibrationFile(const UT_Settings& settings,
                                              std::string_view deviceName,
                                              std::string& path) const {
    // `path` is overwritten even when the settings have no value.
    path = settings.GetString(kProfileSection, EntryName(deviceName, GetPlatformId()));
    return !path.empty();
}
