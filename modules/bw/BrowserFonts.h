#pragma once

// The two fonts of the browser windows, made on first use and kept for the program's life:
// "MS Sans Serif" at 8 points, in normal weight (controls) and bold (captions). The program's
// font aliases put that face onto Liberation Sans, whose widths the windows' fixed geometry
// was drawn for: a thumbnail's caption is as wide as its cell, and the sample designs' names
// fit it in this face but not in the wider default sans.

class QFont;

namespace browser_fonts {
const QFont& Normal();
const QFont& Bold();
} // namespace browser_fonts
