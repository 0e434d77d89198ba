#include "ui/document/UI_DefaultStyles.h"

#include "Graphic/SmallGraphicValues.h"
#include "Style/ColourPair.h"
#include "Style/DefaultStyle.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"

#include <memory>

namespace {

namespace sa = style_attr;

constexpr double kNinePoints = 3175.254;
constexpr double kSixteenPoints = 5644.896;
constexpr double kTenPoints = 3528.06;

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

// The four default sets differ only in weight and size: left aligned, no indent, a paragraph
// style, opaque black.
void SetTextStyle(Style& style, int32_t weight, double size) {
    ResetStyleMainColour(style);
    SetCharacters(style, kDefaultStyleFace, weight, size);
    style.SetUShort(sa::Alignment, 0);
    style.SetMeasure(sa::LeftIndent, 0.0);
    style.AddCategory(kParagraphCategory);
    ColourPair black;
    black.colours.Set(UT_Colour(0, 0, 0, 255));
    style.SetColourPair(sa::FallbackColour, black);
}

} // namespace

void ResetStyleMainColour(Style& style) {
    (void)style.RemoveAttribute(sa::MainColour);
    style.SetColour(sa::MainTint, ScaleFactor{});
}

void SetNormalStyleDefaults(Style& style) {
    SetTextStyle(style, 500, kNinePoints);
}

void SetHeading1StyleDefaults(Style& style) {
    SetTextStyle(style, 700, kSixteenPoints);
}

void SetHeading2StyleDefaults(Style& style) {
    SetTextStyle(style, 500, kSixteenPoints);
}

void SetHeading3StyleDefaults(Style& style) {
    SetTextStyle(style, 700, kNinePoints);
}

void SetNewParagraphStyleDefaults(Style& style) {
    SetCharacters(style, "Times New Roman", 400, kTenPoints);
    const Style& defaults = GetDefaultStyle();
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
        entry.set(*style);
        (void)table.Styles().Insert(std::move(style));
    }
    table.Invalidate();
}
