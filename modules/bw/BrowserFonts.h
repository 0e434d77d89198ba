#pragma once

// The two fonts of the browser windows, made on first use and kept for the program's life:
// fontconfig's default sans face at 8 points, in normal weight (controls) and bold (captions).

class QFont;

namespace browser_fonts {
const QFont& Normal();
const QFont& Bold();
} // namespace browser_fonts
