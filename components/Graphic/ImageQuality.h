#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class Shape;

// Smaller files of an image's picture that may lie beside it: a preview in the folder "proxies"
// and quality variants in folders named after a quality level ("low", "med", "medhigh"). Each
// has the image file's name with one of the listed extensions, tried in this order.
inline constexpr std::string_view kPreviewFolder = "proxies";
inline constexpr std::array<std::string_view, 5> kPreviewExtensions{".tif", ".rdd", ".fpx", ".bmp",
                                                                    ".pcd"};
inline constexpr std::array<std::string_view, 4> kVariantExtensions{".tif", ".rdd", ".bmp", ".pcd"};

// The quality an image needs for one drawing, from how large it is drawn against its own size.
struct QualityLevel {
    enum Level : int32_t { Low = 0, Medium = 1, MediumHigh = 2, High = 3 };

    // The larger of the two ratios of the drawn rectangle to the image rectangle, times 300;
    // level Low up to 80, Medium up to 150, MediumHigh up to 250, High above. Both rectangles
    // must have a width and a height.
    QualityLevel(const Shape& drawn, const Shape& imageRect);

    double value = 0.0;
    int32_t level = High;
};

// Walks the levels from a computed one up to High. The first Next only starts the walk; each
// later one climbs a level. Next answers whether the level is below High: High is the image's
// own file, never a folder of variants.
class QualityIterator {
public:
    explicit QualityIterator(const QualityLevel& quality) : level_(quality.level) {}

    bool Next();
    int32_t Level() const { return level_; }
    // The level's name, which is also its variant folder: "low", "med", "medhigh", "high".
    std::string_view Name() const;

private:
    int32_t level_;
    bool started_ = false;
};
