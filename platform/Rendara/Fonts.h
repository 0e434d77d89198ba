#pragma once

// Fonts chosen by fontconfig, read by FreeType and drawn through cairo-ft.
//
// A font is the face fontconfig resolves a name to (a file and a face index), so the many names
// a long session asks for share the few faces they resolve to. The font object, the handle the
// caller keeps, lives until the cache goes; the loaded face behind it is let go when the cache
// needs room and no glyph run holds the font, and is loaded again when next used.

#include "Rendara/Handles.h"
#include "Rendara/Matrix.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

struct RD_Font {
    std::string file;
    int index = 0;
    double unitsPerEm = 1000;
    rendara::Box emBox; // glyph extents of the whole face, em units, y up
    int holders = 0;    // glyph runs that draw with this font

    // The loaded face: the cairo face owns the FreeType face. Null while let go.
    rendara::CairoFontFace cairoFace;
    FT_Face face = nullptr;
    uint64_t lastUse = 0;

    bool IsLoaded() const { return cairoFace != nullptr; }
    unsigned long GlyphIndex(uint32_t code) const;
    // Advance of a glyph in em units (0 when unknown).
    double Advance(unsigned long glyph) const;

    // A character's glyph and its advance (em units). The face must be loaded.
    struct Glyph {
        unsigned long index = 0;
        double advance = 0;
    };
    Glyph GlyphOf(uint32_t code);

    // Characters whose glyphs are kept once looked up: the letters of nearly every page of
    // Latin text, which would otherwise go through the face's character map and advance table
    // letter by letter. The face's file never changes, so they hold when it is loaded again.
    static constexpr uint32_t kCachedCodes = 384;

private:
    struct CachedGlyph {
        Glyph glyph;
        bool known = false;
    };
    // Made at the first look-up: many fonts are only named, never drawn.
    std::unique_ptr<std::array<CachedGlyph, kCachedCodes>> glyphs_;
};

namespace rendara {

// Starts fontconfig and the FreeType library of the process; false with the reason when either
// cannot start. Safe to call again.
bool StartFontLibraries(std::string& error);

class FontCache {
public:
    // Faces loaded at once: each holds an open file and its tables.
    static constexpr size_t kMaxLoadedFaces = 256;
    // Names remembered with the font they resolve to; past this the memory starts afresh.
    static constexpr size_t kMaxNames = 4096;

    explicit FontCache(size_t maxLoadedFaces = kMaxLoadedFaces) : maxLoaded_(maxLoadedFaces) {}
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for a name ("Liberation Serif", "Arial:bold"), loaded; null with the reason in
    // `error` when none can be had.
    RD_Font* Load(const std::string& name, std::string& error);
    // Loads the face of a font of this cache again if it was let go.
    bool Ready(RD_Font* font, std::string& error);
    bool Contains(const RD_Font* font) const { return known_.count(font) != 0; }
    size_t LoadedFaces() const { return loaded_; }

private:
    bool Open(RD_Font& font, std::string& error);
    // Lets go of the least recently used face no glyph run holds; false when every one is held.
    bool MakeRoom();

    size_t maxLoaded_;
    size_t loaded_ = 0;
    uint64_t clock_ = 0;
    std::map<std::pair<std::string, int>, std::unique_ptr<RD_Font>> fonts_;
    std::unordered_set<const RD_Font*> known_;
    std::unordered_map<std::string, RD_Font*> names_;
};

} // namespace rendara
