#pragma once

#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_DrawingSurface.h"

#include <cstdint>
#include <memory>

// What a raster operation of a metafile combines with the picture already there.
enum class WU_RasterOperand : uint8_t {
    None,    // the picture is left as it is
    Source,  // the record's bitmap
    Pattern, // the selected brush
    Black,
    White,
};

// A raster operation of at most two operands as the steps that draw it: when asked, the
// destination is inverted first (xored with white); then the operand, inverted when asked, is
// drawn with the mix. Every function of a source or pattern and the destination comes out this
// way; operations that combine a source and a pattern are not drawn (`drawn` false).
struct WU_RasterSteps {
    bool drawn = false;
    bool invertDestination = false;
    WU_RasterOperand operand = WU_RasterOperand::None;
    bool invertOperand = false;
    WU_RasterMix mix = WU_RasterMix::Copy;
};

// The steps of a stored ternary raster operation (its truth table in bits 16 to 23).
WU_RasterSteps WU_RasterStepsOf(uint32_t rasterOperation);

// The picture of a pattern brush made from a bitmap: its pixels, top row first.
std::shared_ptr<const WU_BrushPattern> WU_PatternFromDib(WU_Dib& dib);

// The same brush with its colours inverted: the colour of a solid or hatched brush, every
// pixel of a pattern.
WU_Brush WU_InvertedBrush(const WU_Brush& brush);
