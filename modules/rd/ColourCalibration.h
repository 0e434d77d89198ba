#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The application's profile: named entries in sections, values kept as the exact strings.
class ApplicationProfile {
public:
    virtual ~ApplicationProfile() = default;
    // The entry's value; empty when there is none.
    virtual std::string GetProfileString(std::string_view section,
                                         std::string_view entry) const = 0;
};

// The colour-calibration mode of a printer, and the calibration file the profile names for a
// printer in that mode.
class ColourCalibration {
public:
    enum Mode : int32_t { Colour = 0, PhotoColour = 1, Fluorescent = 2 };

    static constexpr std::string_view kProfileSection = "Rendara Colour Calibration Files";

    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t GetMode() const { return mode_; }

    // The profile entry of a printer in this mode: "NT : " on the NT platform class, the
    // device name, " : " and the mode's name (nothing for an unknown mode).
    std::string EntryName(std::string_view deviceName, int platformId) const;
    // The calibration file's path into `path`; true when the profile names one.
    bool LookupCalibrationFile(const ApplicationProfile& profile, std::string_view deviceName,
                               std::string& path) const;

private:
    int32_t mode_ = Colour;
};
