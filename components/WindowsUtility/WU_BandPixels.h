#pragma once

#include "WindowsUtility/WU_Raster.h"

#include <cstdint>
#include <span>

// The shown columns of one row of a bitmap band as opaque 0xFFRRGGBB words, the form image
// surfaces take: `row` counts from the top of the band, and `out` receives band.sourceWidth
// pixels (fewer when it is shorter). Indices beyond the colour table give black; 16- and
// 32-bit bands with bit masks use the three masks at the start of the table (5-5-5 when
// there are none).
void WU_BandRowToArgb(const WU_DibBand& band, int32_t row, std::span<uint32_t> out);
