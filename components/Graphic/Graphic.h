#pragma once

// Graphic: the colour palettes of a book and the small graphic values that other libraries
// store.
// - Palette: colour entries by id (ColourEntryTable), each placed in a grid cell, and colour
//   schemes by name (ColourSchemeTable), each giving every entry a PaletteColour. Exactly one
//   scheme is current once there is any. CurrentPalette() is the open book's palette.
// - The three tables are bucket tables of 20 buckets; their order (bucket, then insertion) is
//   the stored order and the order in which searches take their first match.
// - PaletteColourRef, MeasurePair, ScaleFactor, RealArray, ThumbnailImage: attribute payloads
//   and the stored thumbnail picture.
// - Image: a picture file named through an ImageFileHandler (its kind chosen by the file's
//   extension), measured when first asked, drawn through the PageRenderer; its ImageLink says
//   which part is shown and how. Previews ("proxies") and quality variants beside the file are
//   found by ImageQuality.h's rules; ImageDescription is the fixed record of the clipboard.
// Errors are GraphicError (domain 3); success is the plain status of type 0.

#include "Graphic/ColourEntry.h"
#include "Graphic/ColourScheme.h"
#include "Graphic/GraphicError.h"
#include "Graphic/Image.h"
#include "Graphic/ImageDescription.h"
#include "Graphic/ImageLink.h"
#include "Graphic/ImageQuality.h"
#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "Graphic/PaletteIterator.h"
#include "Graphic/PaletteTables.h"
#include "Graphic/SmallGraphicValues.h"
#include "Graphic/ThumbnailImage.h"
