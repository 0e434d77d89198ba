#pragma once

// Fonts for typesetting: requests (FontSpec), the cache of face metrics, fonts at a size and the
// spacing widths measured in them. Faces are chosen by fontconfig (with the project's aliases),
// measured by FreeType and kerned through HarfBuzz.

#include "Font/CharClass.h"
#include "Font/CharMetrics.h"
#include "Font/CharWidths.h"
#include "Font/FontCache.h"
#include "Font/FontMetrics.h"
#include "Font/FontSpec.h"
#include "Font/SizedFont.h"
