#pragma once

#include "Utility/IntRange.h"
#include "Utility/UT_PaperSize.h"

#include <cstdint>

// The print set-up record: the printer's page and printable area, the margins the printer cannot
// reach and the print-dialog choices. The print code gives the integers their meaning; this
// record only holds and copies them.
struct UT_PaperSetup {
    UT_PaperSize physicalPage{UT_PaperSize::DefaultType, 0};
    UT_PaperSize printableArea{UT_PaperSize::DefaultType, 0};
    // The left and top unprintable margins, micrometres.
    double printOffsetX = 0.0;
    double printOffsetY = 0.0;
    IntRange pageRange{1, 1};
    // 0 all sheets, 1 odd, 2 even.
    int32_t sheetChoice = 0;
    int32_t copies = 1;
    int32_t dialogOption = 0;
    int32_t draft = 0;
    int32_t collate = 1;
    int32_t printerMarks = 0;
    // Non-zero draws the marks as corner ticks.
    int32_t markStyle = 0;
    int32_t twoSided = 0;
};
