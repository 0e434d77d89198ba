/*
 * Fills Style objects with fixed starting attributes. The four named sets all pass through
 * SetTextStyle with their own weight and preset name, while a new paragraph is built separately
 * and borrows its alignment and indent from the default style. One table pairs each name with its
 * set function; both the lookup by name and the filling of a style table walk it, so an entry
 * added there reaches both.
 */
#include "ui/document/UI_DefaultStyles.h"

#include "Book/BookWorkspace/DefaultStyles.h"
#include "Graphic/SmallGraphicValues.h"
#include "Style/ColourPair.h"
#include "Style/DefaultStyle.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"

#include <memory>

namespace {

namespace sa = style_attr;

// The size the book library gives the text preset of that name.
constexpr double PresetSize(std::string_view name) {
    for (const default_styles::TextPreset& preset : default_styles::kTextPresets) {
        if (preset.name == name) {
            return preset.size;
        }
    }
    // A name without a preset gives no error, just the library's general font size, so a mistyped
    // preset name shows up merely as a wrong size.
    return default_styles::kFontSize;
}

// Face, family, no strike-out, underline or italic, the weight and the size.
void SetCharacters(Style& style, std::string_view face, int32_t weight, double size) {
    style.SetString(sa::FontFace, std::string(face));
    style.SetUShort(sa::FontFamily, 2);
    for (uint32_t id : {sa::StrikeThrough, sa::Underline, sa::Italic}) {
        style.SetLong(id, 0);
    }
    style.SetLong(sa::FontWeight, weight);
    style.SetMeasure(sa::FontSize, size);
}

// The four default sets differ only in weight and size (the preset's): the presets' face,
// measure and colour, left aligned, a paragraph style.
void SetTextStyle(Style& style, int32_t weight, std::string_view preset) {
    ResetStyleMainColour(style);
    SetCharacters(style, default_styles::kPresetFontName, weight, PresetSize(preset));
    style.SetUShort(sa::Alignment, 0);
    style.SetMeasure(sa::LeftIndent, default_styles::kPresetAttribute513);
    style.AddCategory(kParagraphCategory);
    ColourPair colour;
    // The preset colour goes in as the fallback colour; the main colour was taken out at the
    // start.
    colour.colours.Set(default_styles::kPresetColour);
    style.SetColourPair(sa::FallbackColour, colour);
}

} // namespace

void ResetStyleMainColour(Style& style) {
    (void)style.RemoveAttribute(sa::MainColour);
    style.SetColour(sa::MainTint, ScaleFactor{});
}

void SetNormalStyleDefaults(Style& style) {
    SetTextStyle(style, 500, kNormalStyleName);
}

void SetHeading1StyleDefaults(Style& style) {
    SetTextStyle(style, 700, kHeading1StyleName);
}

void SetHeading2StyleDefaults(Style& style) {
    SetTextStyle(style, 500, kHeading2StyleName);
}

void SetHeading3StyleDefaults(Style& style) {
    SetTextStyle(style, 700, kHeading3StyleName);
}

// Unlike the four sets, this leaves the main colour, the fallback colour and the categories as
// they are, so a style passed in keeps what it has of them.
void SetNewParagraphStyleDefaults(Style& style) {
    SetCharacters(style, default_styles::kFontName, 400, default_styles::kFontSize);
    const Style& defaults = GetDefaultStyle();
    // The getter's result is dropped, so the starting 0 keeps the value defined if the getter
    // writes nothing. The indent below works the same way.
    uint16_t alignment = 0;
    (void)defaults.GetUShort(sa::Alignment, alignment);
    style.SetUShort(sa::Alignment, alignment);
    double indent = 0.0;
    (void)defaults.GetMeasure(sa::LeftIndent, indent);
    style.SetMeasure(sa::LeftIndent, indent);
}

namespace {

struct DefaultSet {
    std::string_view name;
    void (*set)(Style&);
};
constexpr DefaultSet kDefaultSets[] = {{kNormalStyleName, SetNormalStyleDefaults},
                                       {kHeading1StyleName, SetHeading1StyleDefaults},
                                       {kHeading2StyleName, SetHeading2StyleDefaults},
                                       {kHeading3StyleName, SetHeading3StyleDefaults}};

} // namespace

bool UI_SetDefaultTextStyle(Style& style, std::string_view name) {
    for (const DefaultSet& entry : kDefaultSets) {
        // The match is exact, case included, and a miss leaves the style untouched.
        if (entry.name == name) {
            entry.set(style);
            return true;
        }
    }
    return false;
}

void AddDefaultTextStyles(StyleTable& table) {
    for (const DefaultSet& entry : kDefaultSets) {
        auto style = std::make_unique<Style>(entry.name, &table, "");
        // The set is applied before the insert, so the table receives a finished style.
        entry.set(*style);
        (void)table.Styles().Insert(std::move(style));
    }
    // Once is enough, after the last insert.
    table.Invalidate();
}
