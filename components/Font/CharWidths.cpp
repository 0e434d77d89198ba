/*
 * Turns the percentages in spacing records into widths: BaseWidth finds the length they refer to,
 * and Percentages scales every factor of the record by it.
 */
#include "Font/CharWidths.h"

namespace {

template <size_t N>
std::array<double, N> Percentages(const std::array<float, N>& factors, double base) {
    std::array<double, N> widths{};
    for (size_t i = 0; i < N; ++i)
        widths[i] = base * factors[i] * 0.01;
    return widths;
}

} // namespace

double BaseWidth(const SizedFont& font, char16_t code, float factor) {
    // For a space at size 4000 with factor 0.5 the base is 2000, so a stored percentage of 25
    // comes out as 500.
    const double width = code == u' ' ? font.GetSize() : font.GetAdvance(code);
    return width * factor;
}

std::array<double, SpacingParameters::kFactorCount>
WordSpaceWidths(const SpacingParameters& spacing, const SizedFont& font) {
    const double base = BaseWidth(font, spacing.GetCharCode(), spacing.WidthBase().GetFactor());
    return Percentages(spacing.GetFactors(), base);
}

std::array<double, FactorTriple::kFactorCount> LetterSpaceWidths(const FactorTriple& spacing,
                                                                 const SizedFont& font) {
    const double base = BaseWidth(font, spacing.GetCharCode(), spacing.WidthBase().GetFactor());
    return Percentages(spacing.GetFactors(), base);
}
