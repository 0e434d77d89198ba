#pragma once

#include "Utility/UT_IntRect.h"

#include <cstdint>
#include <string>
#include <string_view>

// The user's unit of length: turns what the user types into micrometres and micrometres into
// text for display. Parsing and formatting never depend on the process locale.
class MeasureUnit {
public:
    enum Kind : uint32_t {
        None = 0, // converts everything to 0 and formats as empty text
        Millimetre = 1,
        Inch = 2,
        HiMetric = 3, // 0.01 mm
        LoMetric = 4, // 0.1 mm
        Point = 5,    // 352.806 micrometres, the value the stored data were made with
    };

    explicit MeasureUnit(uint32_t unitKind = Millimetre) : kind(unitKind) {}
    virtual ~MeasureUnit();
    MeasureUnit(const MeasureUnit&) = default;
    MeasureUnit& operator=(const MeasureUnit&) = default;

    // The number of decimals the user interface offers for a unit kind.
    static int DefaultDecimals(uint32_t unitKind);

    // The number at the start of `text` (read as a single-precision float, 0 when the text does
    // not begin with one) in this unit, as micrometres.
    double Parse(std::string_view text) const;
    // A number in this unit as micrometres.
    double FromValue(float value) const;
    // Micrometres as a number in this unit.
    double ToValue(double length) const;
    // Micrometres as text in this unit with its decimals and suffix ("210.0 mm", "8.27\"");
    // empty for a kind outside 1 to 5.
    std::string Format(double length) const;

    // The rectangle at (x, y) of the given size, in whole units, ordered with the y axis pointing
    // up: left <= right and top >= bottom.
    UT_IntRect ToDeviceRect(double x, double y, double width, double height) const;

    // The record's first field; users switch the unit by setting it.
    uint32_t kind;
};

// Lengths in millimetres with one decimal, as the status bar and the diagnostics show them.
struct Millimetres {
    static std::string Format(double length);
};
