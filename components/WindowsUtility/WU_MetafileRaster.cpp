/*
 * Turns a ternary raster operation into drawing steps by way of truth tables: the eight-bit table
 * is tested for the operands that matter, cut down to four bits over one operand and the
 * destination, then matched against the tables that candidate steps give. Both kinds of four-bit
 * table must keep the same bit order for the match to hold. The rest makes brush pictures: a
 * bitmap is drawn into a target that collects its pixels, and a brush is inverted as a copy.
 */
#include "WindowsUtility/WU_MetafileRaster.h"

#include "WindowsUtility/WU_BandPixels.h"

#include <array>

namespace {

// A truth table over (operand, destination): bit 2 * operand + destination.
using Table = uint8_t;

// The truth table of a ternary operation is indexed by 4 * pattern + 2 * source + destination.
bool DependsOn(uint8_t ternary, int shift, uint8_t keep) {
    // Compares the half of the table where the operand is 1 with the half where it is 0. For 0xCC,
    // shift 2 compares 0x33 with 0, so the source matters; shift 4 compares 0x0C with 0x0C, so the
    // pattern does not.
    return ((ternary >> shift) & keep) != (ternary & keep);
}

// Reads the entries where the other operand is 0, which is enough only once DependsOn has ruled
// that operand out. 0x88 with shift 2 gives 0b1000, operand and destination.
Table TwoOperandTable(uint8_t ternary, int operandShift) {
    Table table = 0;
    for (int x = 0; x < 2; ++x) {
        for (int d = 0; d < 2; ++d) {
            table |= static_cast<Table>(((ternary >> (x * operandShift + d)) & 1) << (2 * x + d));
        }
    }
    return table;
}

int Mixed(WU_RasterMix mix, int x, int d) {
    switch (mix) {
    case WU_RasterMix::And:
        return x & d;
    case WU_RasterMix::Or:
        return x | d;
    case WU_RasterMix::Xor:
        return x ^ d;
    case WU_RasterMix::Copy:
        break;
    }
    return x;
}

Table TableOf(const WU_RasterSteps& steps) {
    Table table = 0;
    for (int x = 0; x < 2; ++x) {
        for (int d = 0; d < 2; ++d) {
            const int bit = Mixed(steps.mix, x ^ (steps.invertOperand ? 1 : 0),
                                  d ^ (steps.invertDestination ? 1 : 0));
            table |= static_cast<Table>(bit << (2 * x + d));
        }
    }
    return table;
}

// The fewest steps for a function of the operand and the destination.
WU_RasterSteps StepsFor(Table table, WU_RasterOperand operand) {
    // Bits 1 and 3 are the entries whose destination is 1.
    constexpr Table kDestination = 0b1010;
    switch (table) {
    case 0b0000:
        return {true, false, WU_RasterOperand::Black, false, WU_RasterMix::Copy};
    case 0b1111:
        return {true, false, WU_RasterOperand::White, false, WU_RasterMix::Copy};
    case kDestination:
        return {true, false, WU_RasterOperand::None, false, WU_RasterMix::Copy};
    case kDestination ^ 0b1111:
        return {true, false, WU_RasterOperand::White, false, WU_RasterMix::Xor};
    default:
        break;
    }
    // Plain destinations are tried first, as inverting one costs an extra drawing step: 0b1001
    // becomes Xor with an inverted operand. 0b0100 needs the inversion, with And.
    constexpr std::array<WU_RasterMix, 4> kMixes = {WU_RasterMix::Copy, WU_RasterMix::And,
                                                    WU_RasterMix::Or, WU_RasterMix::Xor};
    for (const bool invertDestination : {false, true}) {
        for (const WU_RasterMix mix : kMixes) {
            for (const bool invertOperand : {false, true}) {
                const WU_RasterSteps steps{true, invertDestination, operand, invertOperand, mix};
                if (TableOf(steps) == table) {
                    return steps;
                }
            }
        }
    }
    return {};
}

// Collects the pixels of the band a bitmap hands over when drawn whole.
class PixelCollector : public WU_RasterTarget {
public:
    explicit PixelCollector(WU_BrushPattern& pattern) : pattern_(pattern) {}
    void StretchBand(const UT_IntRect&, const WU_DibBand& band) override {
        pattern_.width = band.sourceWidth;
        pattern_.height = band.rowCount;
        // Each call replaces the pixels, so the whole bitmap has to come as one band.
        pattern_.pixels.assign(static_cast<size_t>(band.sourceWidth) * band.rowCount, 0);
        for (int32_t row = 0; row < band.rowCount; ++row) {
            WU_BandRowToArgb(band, row,
                             std::span<uint32_t>(pattern_.pixels)
                                 .subspan(static_cast<size_t>(row) * band.sourceWidth,
                                          static_cast<size_t>(band.sourceWidth)));
        }
    }

private:
    WU_BrushPattern& pattern_;
};

} // namespace

WU_RasterSteps WU_RasterStepsOf(uint32_t rasterOperation) {
    const auto ternary = static_cast<uint8_t>(rasterOperation >> 16);
    const bool pattern = DependsOn(ternary, 4, 0x0F);
    const bool source = DependsOn(ternary, 2, 0x33);
    if (pattern && source) {
        return {};
    }
    // An operation that uses neither operand goes the source way and ends in one of the fixed
    // cases of StepsFor.
    return pattern ? StepsFor(TwoOperandTable(ternary, 4), WU_RasterOperand::Pattern)
                   : StepsFor(TwoOperandTable(ternary, 2), WU_RasterOperand::Source);
}

std::shared_ptr<const WU_BrushPattern> WU_PatternFromDib(WU_Dib& dib) {
    auto pattern = std::make_shared<WU_BrushPattern>();
    PixelCollector collector(*pattern);
    dib.Draw(collector, dib.GetRect(), dib.GetRect());
    // Still empty when no band with pixels was delivered.
    if (pattern->pixels.empty()) {
        return nullptr;
    }
    return pattern;
}

WU_Brush WU_InvertedBrush(const WU_Brush& brush) {
    WU_Brush inverted = brush;
    inverted.colour = UT_Colour(static_cast<uint8_t>(255 - brush.colour.red),
                                static_cast<uint8_t>(255 - brush.colour.green),
                                static_cast<uint8_t>(255 - brush.colour.blue), brush.colour.alpha);
    if (brush.pattern != nullptr) {
        // The pattern is shared and const, so its pixels are inverted in a copy.
        auto pattern = std::make_shared<WU_BrushPattern>(*brush.pattern);
        for (uint32_t& pixel : pattern->pixels) {
            // The top byte is kept: 0xFF102030 becomes 0xFFEFDFCF.
            pixel ^= 0x00FFFFFF;
        }
        inverted.pattern = std::move(pattern);
    }
    return inverted;
}
