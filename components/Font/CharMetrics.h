#pragma once

#include <cstdint>

// The metrics of one character as fractions of the em: its ABC widths (left bearing, black-box
// width, right bearing) and the font's ascent and descent. Multiplied by a size in micrometres
// they give micrometres.
struct CharMetrics {
    double a = 0;
    double b = 0;
    double c = 0;
    double ascent = 0;
    double descent = 0;
    uint16_t code = 0;

    double Advance() const { return a + b + c; }
    double AdvanceAt(double size) const { return Advance() * size; }
    double AscentAt(double size) const { return ascent * size; }
    double DescentAt(double size) const { return descent * size; }
};

// What a character measures when there is no face to ask (not even for its .notdef glyph): one
// em wide, one em high.
inline constexpr CharMetrics kDefaultCharMetrics{0.0, 1.0, 0.0, 1.0, 0.0, 97};
