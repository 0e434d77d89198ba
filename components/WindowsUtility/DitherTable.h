#pragma once

#include "WindowsUtility/Dither.h"

#include <cstdint>

// The 32 x 32 dither table, row-major: [y mod 32][x mod 32].
extern const int8_t DitherTable[DitherTableSize][DitherTableSize];
