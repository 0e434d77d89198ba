#pragma once

// WindowsUtility: the bitmap, device and drawing helpers below the user interface.
// Bitmaps: WU_Dib (a bitmap block in the layout of a bitmap file, rows stored by depth with the
// ordered-dither converters of Dither.h, kept here below the page renderer that shares them),
// WU_BitmapCache (the visible part of a larger raster), WU_DibFile (a bitmap file made from a
// device bitmap), WU_Palette (the colours of an 8-bit bitmap). Devices: WU_DeviceContext over a
// plain DeviceMetrics record (conversions between device units and lengths, printer pages
// measured through the print server), drawing through WU_DrawingSurface (a recording surface
// here for tests; Cairo image and PDF surfaces; the user-interface layer adds its own). Nothing
// here opens a window.

#include "WindowsUtility/DeviceMetrics.h"
#include "WindowsUtility/Dither.h"
#include "WindowsUtility/WU_BitmapCache.h"
#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_DibFile.h"
#include "WindowsUtility/WU_DrawingSurface.h"
#include "WindowsUtility/WU_GeometryDrawing.h"
#include "WindowsUtility/WU_Messages.h"
#include "WindowsUtility/WU_Palette.h"
#include "WindowsUtility/WU_PrinterQuery.h"
#include "WindowsUtility/WU_Raster.h"
#include "WindowsUtility/WU_RecordingSurface.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"
