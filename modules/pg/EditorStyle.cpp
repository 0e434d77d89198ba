/*
 * Turns a book's paragraph style into the plain record from which the text editor formats its
 * paragraphs. Lengths come in micrometres and are cut to whole points before any scaling to screen
 * units. A colour is resolved through the palette, replaced when too pale for a white page, and
 * then widened to 16 bits. The font face is asked of the style alone, while the other attributes
 * also try the default style.
 */
#include "pg/EditorStyle.h"

#include "Style/DefaultStyle.h"
#include "Style/RelativeMeasure.h"
#include "Style/ResolvedColour.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleColours.h"

#include <cmath>

namespace {

constexpr double kPointsPerMicrometre = 0.0028344189157780766;
// Indents and line heights are held in the editor's screen units.
constexpr double kScreenUnitsPerPoint = 1.4;
constexpr uint8_t kPaleChannel = 200;
constexpr uint8_t kPaleReplacement = 100;
constexpr int32_t kBoldWeight = 600;

// The attribute from the style, else from the fall-back; false when neither carries it.
template <typename T, typename Getter>
bool Read(const Style& style, const Style& fallback, Getter getter, uint32_t id, T& out) {
    return (style.*getter)(id, out) || (fallback.*getter)(id, out);
}

// The points are cut to a whole number before scaling and the product is cut again: 12900
// micrometres make 36 points and then 50 units, where 36.56 times 1.4 would have given 51.
int32_t ScreenUnits(double micrometres) {
    return static_cast<int32_t>(PointsFromMicrometres(micrometres) * kScreenUnitsPerPoint);
}

int16_t LineHeight(const RelativeMeasure& spacing) {
    const int32_t points = PointsFromMicrometres(spacing.GetLength());
    switch (spacing.GetMode()) {
    case RelativeMeasure::None: {
        // The leading the value reports; never below its own size in points.
        const auto height = static_cast<int16_t>(ScreenUnits(spacing.GetLength()));
        // A negative length such as -12 points scales to -16, and this raises it back to -12.
        return height < points ? static_cast<int16_t>(points) : height;
    }
    case RelativeMeasure::Absolute:
    case RelativeMeasure::Relative:
        return static_cast<int16_t>(ScreenUnits(spacing.GetLength()));
    default:
        // A percentage (or a kind no writer makes) leaves the line height to the font.
        return 0;
    }
}

uint16_t Channel16(uint8_t channel) {
    // 200 becomes 51200; the view shifts right by 8 to get 200 back.
    return static_cast<uint16_t>(channel << 8);
}

} // namespace

int32_t PointsFromMicrometres(double micrometres) {
    return static_cast<int32_t>(std::trunc(micrometres * kPointsPerMicrometre));
}

UT_Colour EditorShownColour(UT_Colour colour) {
    // All three channels must exceed 200, so (201, 201, 201) turns grey while a yellow of (255,
    // 255, 0) stays.
    if (colour.red > kPaleChannel && colour.green > kPaleChannel && colour.blue > kPaleChannel) {
        colour.red = colour.green = colour.blue = kPaleReplacement;
    }
    return colour;
}

EditorStyle MapEditorStyle(const Style& style) {
    const Style& fallback = GetDefaultStyle();
    EditorStyle record;
    record.name = style.GetName();
    style.GetString(style_attr::FontFace, record.fontName);

    double length = 0.0;
    if (Read(style, fallback, &Style::GetMeasure, style_attr::FontSize, length)) {
        record.pointSize = static_cast<uint16_t>(PointsFromMicrometres(length));
    }
    int32_t value = 0;
    // The variable is reused from one attribute to the next, so it is tested only after Read has
    // succeeded; otherwise a weight left in it could count as italic.
    if (Read(style, fallback, &Style::GetLong, style_attr::FontWeight, value) &&
        value >= kBoldWeight) {
        record.styleBits |= EditorStyle::kBold;
    }
    if (Read(style, fallback, &Style::GetLong, style_attr::Italic, value) && value != 0) {
        record.styleBits |= EditorStyle::kItalic;
    }
    if (Read(style, fallback, &Style::GetLong, style_attr::SizedFontField, value) && value != 0) {
        record.styleBits |= EditorStyle::kCapitals;
    }

    ResolvedColour resolved;
    if (ResolveStylePaletteColour(style, resolved) ||
        ResolveStylePaletteColour(fallback, resolved)) {
        // A true-colour screen shows every colour as it is.
        const UT_Colour shown = EditorShownColour(resolved.Colours().first);
        record.red = Channel16(shown.red);
        record.green = Channel16(shown.green);
        record.blue = Channel16(shown.blue);
    }

    // These replace the record's initial 10, while indent3 keeps its 10 when neither style has a
    // left indent.
    record.indent1 = 0;
    record.indent2 = 0;
    if (Read(style, fallback, &Style::GetMeasure, style_attr::LeftIndent, length)) {
        record.indent3 = ScreenUnits(length);
    }
    uint16_t alignment = 0;
    if (Read(style, fallback, &Style::GetUShort, style_attr::Alignment, alignment)) {
        // Numbers above 3 have no counterpart in the record and become 0, left.
        record.justification =
            alignment >= 1 && alignment <= 3 ? static_cast<int16_t>(alignment) : 0;
    }
    if (Read(style, fallback, &Style::GetMeasure, style_attr::SpaceAfter, length)) {
        record.spacing1 = static_cast<int16_t>(PointsFromMicrometres(length));
    }
    if (Read(style, fallback, &Style::GetMeasure, style_attr::SpaceBefore, length)) {
        record.spacing2 = static_cast<int16_t>(PointsFromMicrometres(length));
    }
    RelativeMeasure spacing;
    record.lineHeight =
        Read(style, fallback, &Style::GetRelativeMeasure, style_attr::LineSpacing, spacing)
            ? LineHeight(spacing)
            : 0;
    return record;
}
