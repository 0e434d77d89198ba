#pragma once

#include <cstdint>
#include <string>

// One point in micrometres, the unit of every length the typesetter handles.
inline constexpr double kMicrometresPerPoint = 352.806;

// A size in points as micrometres.
constexpr double PointSize(double points) {
    return points * kMicrometresPerPoint;
}

// Whether a request's weight asks for a bold face: weights from semi-bold (600) up do.
inline constexpr int32_t kBoldWeightFrom = 600;

// A font as the styles describe it. Only the face, weight, italic, underline and strikeout
// choose the font; the two modes are carried for their attributes, and capitals changes how
// letters are set, not the font.
struct FontSpec {
    int32_t weight = 400;
    int32_t italic = 0;
    int32_t underline = 0;
    int32_t strikeout = 0;
    int32_t firstMode = 2;
    std::string face = "Times New Roman";
    int32_t secondMode = 2;
    int32_t capitals = 0;
};

// What the font cache keys its entries on: the parts of a spec that choose the font, with the
// flags reduced to yes and no.
struct FontRequest {
    std::string face;
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    static FontRequest From(const FontSpec& spec) {
        return {spec.face, spec.weight, spec.italic != 0, spec.underline != 0, spec.strikeout != 0};
    }
    bool IsBold() const { return weight >= kBoldWeightFrom; }
    friend auto operator<=>(const FontRequest&, const FontRequest&) = default;
};
