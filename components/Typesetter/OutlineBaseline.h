#pragma once

#include "Typesetter/Baseline.h"

#include <memory>

class ShapeOutline;

// The baseline of a piece of a region's line, as the region cut it: straight pieces become
// straight baselines; a curved piece is followed by its curve parameter over its length.
std::unique_ptr<BaselinePath> MakeOutlineBaseline(const ShapeOutline& outline);
