#include "Rendara/Fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include FT_ADVANCES_H

unsigned long RD_Font::GlyphIndex(uint32_t code) const {
    return FT_Get_Char_Index(face, code);
}

double RD_Font::Advance(unsigned long glyph) const {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return static_cast<double>(advance) / unitsPerEm;
}

namespace rendara {

namespace {

const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

// The font file and face index fontconfig chooses for a name: a family, optionally followed by
// ":bold" and ":italic". The name is not handed to fontconfig's pattern parser, so a script
// cannot set other pattern properties (such as a file) through it.
bool MatchFont(const std::string& name, std::string& file, int& index) {
    std::string_view rest(name);
    const size_t colon = rest.find(':');
    const std::string family(rest.substr(0, colon));
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    while (colon != std::string_view::npos && !rest.empty()) {
        const size_t next = rest.find(':');
        if (next == std::string_view::npos)
            break;
        rest.remove_prefix(next + 1);
        const std::string_view word = rest.substr(0, rest.find(':'));
        if (word == "bold")
            FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
        else if (word == "italic")
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
    }
    FcPatternDestroy(match);
    return ok;
}

} // namespace

FontCache::~FontCache() {
    Clear();
}

void FontCache::Clear() {
    for (auto& [name, font] : fonts_) {
        // The cairo face owns the FreeType face (DoneFace runs when cairo lets go of it).
        if (font->cairoFace)
            cairo_font_face_destroy(font->cairoFace);
        else if (font->face)
            FT_Done_Face(font->face);
    }
    fonts_.clear();
}

bool FontCache::Contains(const RD_Font* font) const {
    for (const auto& [name, f] : fonts_)
        if (f.get() == font)
            return true;
    return false;
}

RD_Font* FontCache::Load(const std::string& name, std::string& error) {
    if (auto it = fonts_.find(name); it != fonts_.end())
        return it->second.get();
    if (fonts_.size() >= kMaxFonts) {
        error = "too many fonts";
        return nullptr;
    }
    // One FreeType library for the process: cairo may keep faces in its caches past a Clear, and
    // their release must still find the library alive.
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        error = "the font library cannot start";
        return nullptr;
    }
    std::string file;
    int index = 0;
    if (!MatchFont(name, file, index)) {
        error = "no font matches \"" + name + "\"";
        return nullptr;
    }
    auto font = std::make_unique<RD_Font>();
    if (FT_New_Face(library, file.c_str(), index, &font->face) != 0) {
        error = "the font file \"" + file + "\" cannot be read";
        return nullptr;
    }
    font->file = file;
    if (font->face->units_per_EM > 0)
        font->unitsPerEm = font->face->units_per_EM;
    const FT_BBox& bbox = font->face->bbox;
    font->emBox.Add(bbox.xMin / font->unitsPerEm, bbox.yMin / font->unitsPerEm);
    font->emBox.Add(bbox.xMax / font->unitsPerEm, bbox.yMax / font->unitsPerEm);
    if (font->emBox.IsEmpty() || font->emBox.x1 - font->emBox.x0 < 0.01) {
        font->emBox = Box{};
        font->emBox.Add(-0.5, -0.5);
        font->emBox.Add(1.5, 1.5);
    }
    // Outlines unhinted: glyphs then look the same on screen, in PDF and at every size.
    font->cairoFace =
        cairo_ft_font_face_create_for_ft_face(font->face, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    if (cairo_font_face_set_user_data(font->cairoFace, &kFaceKey, font->face, DoneFace) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(font->cairoFace);
        FT_Done_Face(font->face);
        error = "out of memory";
        return nullptr;
    }
    RD_Font* result = font.get();
    fonts_.emplace(name, std::move(font));
    return result;
}

} // namespace rendara

// fontconfig keeps a few blocks of its parsed configuration unreachable for the life of the
// process. Under LeakSanitizer that would fail every program that chose a font, so the leak
// checker is told to look past that library; the hook exists only in sanitizer builds.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QM_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
