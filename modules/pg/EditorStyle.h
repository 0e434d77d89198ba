#pragma once

#include "Utility/UT_Colour.h"

#include <cstdint>
#include <string>

class Style;

// The editor's record of one named paragraph style: what the text editor shows of a book style.
// The numbers are the editor's own: font sizes, spacings in whole points, indents and line
// heights in points times 1.4 (the editor's screen units), colour channels in 16 bits.
// Style names and font names are kept whole, so two long names that share their first 62
// characters stay two styles.
struct EditorStyle {
    // Style bits.
    static constexpr uint32_t kBold = 0x1;
    static constexpr uint32_t kItalic = 0x2;
    static constexpr uint32_t kCapitals = 0x8000;

    std::string name;
    std::string fontName = "Times New Roman";
    int32_t pointSize = 24;
    uint32_t styleBits = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    int32_t indent1 = 10;
    int32_t indent2 = 10;
    // The left indent.
    int32_t indent3 = 10;
    // 0 left, 1 centred, 2 right, 3 justified.
    int16_t justification = 0;
    // Space after (1) and before (2) the paragraph, in points.
    int16_t spacing1 = 20;
    int16_t spacing2 = 20;
    // 0: the font's own line height.
    int16_t lineHeight = 20;

    bool operator==(const EditorStyle&) const = default;
};

// Whole points in a length of micrometres (one point is 352.806 micrometres), truncated toward
// zero.
int32_t PointsFromMicrometres(double micrometres);

// The colour the editor shows for a book colour: white and pale colours (every channel above
// 200) would vanish on the editor's white page, so they show in grey (100, 100, 100). The book's
// colour itself is not changed.
UT_Colour EditorShownColour(UT_Colour colour);

// The editor's record of a paragraph style: each attribute from the style's own attributes,
// else from DefaultStyle, else the record's default (the font name from the style alone; a line
// spacing neither has gives line height 0). The colour resolves through the current palette.
EditorStyle MapEditorStyle(const Style& style);
