#pragma once

#include "Utility/UT_Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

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
    // The calibration file's path into `path`, from the program's settings; true when they
    // name one.
    bool LookupCalibrationFile(const UT_Settings& settings, std::string_view deviceName,
                               std::string& path) const;

private:
    int32_t mode_ = Colour;
};
