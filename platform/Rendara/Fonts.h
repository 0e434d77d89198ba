#pragma once

// Fonts chosen by fontconfig, read by FreeType and drawn through cairo-ft. A font is loaded once
// per name and lives until the cache is cleared.

#include "Rendara/Matrix.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>

struct RD_Font {
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    std::string file;
    double unitsPerEm = 1000;
    rendara::Box emBox; // glyph extents of the whole face, em units, y up

    unsigned long GlyphIndex(uint32_t code) const;
    // Advance of a glyph in em units (0 when unknown).
    double Advance(unsigned long glyph) const;
};

namespace rendara {

class FontCache {
public:
    static constexpr size_t kMaxFonts = 256;

    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for a fontconfig pattern ("Liberation Serif", "Arial:bold"); null with the reason
    // in `error` when none can be had.
    RD_Font* Load(const std::string& name, std::string& error);
    void Clear();
    bool Contains(const RD_Font* font) const;

private:
    std::map<std::string, std::unique_ptr<RD_Font>> fonts_;
};

} // namespace rendara
