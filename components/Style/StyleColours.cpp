/*
 * Resolves the colour attributes read through a getter into output colours, and copies, moves and
 * tests such attributes on one style. Resolving reads a palette reference and looks its two
 * entries up in the current palette; the main colour and the main tint fall back on a colour pair
 * when the getter has no value of their own. The editing functions share one copying template and
 * one moving helper, both of which put their numbers through ColourId. No state is kept between
 * calls, and the palette is asked for each time it is needed.
 */
#include "Style/StyleColours.h"

#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "Style/AttributeGetter.h"
#include "Style/ColourPair.h"
#include "Style/ResolvedColour.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"

namespace {

constexpr uint32_t kColourGroup = 0x300;

// Or-ing the group in, rather than adding it, leaves a full number as it is: 2 becomes 0x302,
// which is 770, and 770 stays 770.
uint32_t ColourId(uint32_t n) {
    return n | kColourGroup;
}

// False when a style in force switched palette colours off.
bool PaletteColoursOn(const AttributeGetter& getter) {
    int16_t on = 1;
    // The value counts only when the getter answers true; a resolver can also fill `on` from
    // DefaultStyle and answer false, and that leaves palette colours on.
    return !getter.GetShort(style_attr::PaletteColoursOn, on) || on != 0;
}

// The entries the reference names, in the current palette's current scheme.
bool FromPalette(const PaletteColourRef& reference, ResolvedColour& colour) {
    const Palette* palette = CurrentPalette();
    // Tested before the first write to `colour`, which keeps the caller's colour untouched on a
    // false answer.
    if (palette == nullptr) {
        return false;
    }
    PaletteColour value;
    (void)palette->GetValue(reference.firstId, value);
    colour.SetFirstColour(value);
    // A fresh value, so that nothing of the first entry can pass into the second colour if the
    // look-up leaves it unfilled.
    value = PaletteColour();
    (void)palette->GetValue(reference.secondId, value);
    colour.SetSecondColour(value);
    colour.SetBlendMode(reference.blendMode);
    return true;
}

bool FromPaletteAttribute(const AttributeGetter& getter, uint32_t id, ResolvedColour& colour) {
    PaletteColourRef reference;
    return getter.GetPaletteColour(id, reference) && FromPalette(reference, colour);
}

// Payload stands in none of the parameter types, so callers have to name it. When `from` is absent
// nothing is written and `to` keeps what it had.
template <class Payload, class Get, class Set>
bool CopyColourAttribute(Style& style, uint32_t from, uint32_t to, Get get, Set set) {
    Payload value;
    if (!(style.*get)(ColourId(from), value)) {
        return false;
    }
    (style.*set)(ColourId(to), value);
    return true;
}

// Copies, then takes the source away; a move onto itself keeps the attribute, which removing the
// source would lose.
bool MoveColourAttribute(Style& style, uint32_t from, uint32_t to,
                         bool (*copy)(Style&, uint32_t, uint32_t)) {
    if (!copy(style, from, to)) {
        return false;
    }
    // The numbers are compared after ColourId, since 2 and 770 differ as arguments but name one
    // attribute.
    return ColourId(from) == ColourId(to) || style.RemoveAttribute(ColourId(from));
}

} // namespace

bool ResolveStylePaletteColour(const AttributeGetter& getter, ResolvedColour& colour) {
    PaletteColourRef reference;
    if (getter.GetPaletteColour(style_attr::MainColour, reference)) {
        return PaletteColoursOn(getter) && FromPalette(reference, colour);
    }
    ColourPair pair;
    if (!getter.GetColourPair(style_attr::FallbackColour, pair)) {
        return false;
    }
    // The pair carries its colours itself, so this path needs no current palette.
    colour.Colours().first = pair.colours.first;
    colour.Colours().second = pair.colours.second;
    colour.SetBlendMode(pair.colours.blendMode);
    return true;
}

bool ResolveStyleSecondPaletteColour(const AttributeGetter& getter, ResolvedColour& colour) {
    PaletteColourRef reference;
    return getter.GetPaletteColour(style_attr::SecondColour, reference) &&
           PaletteColoursOn(getter) && FromPalette(reference, colour);
}

bool ResolveStyleThirdPaletteColour(const AttributeGetter& getter, ResolvedColour& colour) {
    return FromPaletteAttribute(getter, style_attr::ThirdColour, colour);
}

// On a false answer `factor` may still have changed, because a resolver fills it from DefaultStyle
// before answering false.
bool ResolveStyleTint(const AttributeGetter& getter, ScaleFactor& factor) {
    if (getter.GetColour(style_attr::MainTint, factor)) {
        return true;
    }
    ColourPair pair;
    if (!getter.GetColourPair(style_attr::FallbackColour, pair)) {
        return false;
    }
    factor = pair.factors;
    return true;
}

bool GetStyleSecondTint(const AttributeGetter& getter, ScaleFactor& factor) {
    return getter.GetColour(style_attr::SecondTint, factor);
}

bool GetStyleThirdTint(const AttributeGetter& getter, ScaleFactor& factor) {
    return getter.GetColour(style_attr::ThirdTint, factor);
}

bool CopyStylePaletteColour(Style& style, uint32_t from, uint32_t to) {
    return CopyColourAttribute<PaletteColourRef>(style, from, to, &Style::GetPaletteColour,
                                                 &Style::SetPaletteColour);
}

bool MoveStylePaletteColour(Style& style, uint32_t from, uint32_t to) {
    return MoveColourAttribute(style, from, to, &CopyStylePaletteColour);
}

bool HasStylePaletteColour(const Style& style, uint32_t n) {
    PaletteColourRef value;
    return style.GetPaletteColour(ColourId(n), value);
}

bool CopyStyleTint(Style& style, uint32_t from, uint32_t to) {
    return CopyColourAttribute<ScaleFactor>(style, from, to, &Style::GetColour, &Style::SetColour);
}

bool MoveStyleTint(Style& style, uint32_t from, uint32_t to) {
    return MoveColourAttribute(style, from, to, &CopyStyleTint);
}

bool HasStyleTint(const Style& style, uint32_t n) {
    ScaleFactor value;
    return style.GetColour(ColourId(n), value);
}
