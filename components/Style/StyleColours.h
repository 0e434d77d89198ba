#pragma once

#include <cstdint>

class AttributeGetter;
class ResolvedColour;
class Style;
struct ScaleFactor;

// Turning a style's colour attributes into output colours, through the current palette (the
// open book's). The getter is a Style (its own attributes) or a StyleAttributeResolver (the
// styles in force at a text position).
//
// Main colour: palette colour 770 unless short 776 is set to 0 (palette colours off), else the
// colour pair 769. The second (772) and third (773) colours come only from the palette; 776
// switches off the second, not the third.

// True when a colour was produced; otherwise `colour` is untouched. Without a current palette
// no palette colour is produced.
bool ResolveStylePaletteColour(const AttributeGetter& getter, ResolvedColour& colour);
bool ResolveStyleSecondPaletteColour(const AttributeGetter& getter, ResolvedColour& colour);
bool ResolveStyleThirdPaletteColour(const AttributeGetter& getter, ResolvedColour& colour);

// The tint of the main colour (771, else the factors of the colour pair 769).
bool ResolveStyleTint(const AttributeGetter& getter, ScaleFactor& factor);
// Attributes 774 and 775 as they are.
bool GetStyleSecondTint(const AttributeGetter& getter, ScaleFactor& factor);
bool GetStyleThirdTint(const AttributeGetter& getter, ScaleFactor& factor);

// On the style's own attributes. The numbers name attributes of the colour group: n | 768, so 2
// and 770 both name attribute 770. Copy answers whether `from` was there; Move answers whether
// it was taken away (moving an attribute onto itself keeps it and answers true).
bool CopyStylePaletteColour(Style& style, uint32_t from, uint32_t to);
bool MoveStylePaletteColour(Style& style, uint32_t from, uint32_t to);
bool HasStylePaletteColour(const Style& style, uint32_t n);
bool CopyStyleTint(Style& style, uint32_t from, uint32_t to);
bool MoveStyleTint(Style& style, uint32_t from, uint32_t to);
bool HasStyleTint(const Style& style, uint32_t n);
