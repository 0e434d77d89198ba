#include "Rendara/Fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include FT_ADVANCES_H

#if defined(QM_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

unsigned long RD_Font::GlyphIndex(uint32_t code) const {
    return FT_Get_Char_Index(face, code);
}

double RD_Font::Advance(unsigned long glyph) const {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return static_cast<double>(advance) / unitsPerEm;
}

RD_Font::Glyph RD_Font::GlyphOf(uint32_t code) {
    if (code >= kCachedCodes) {
        const unsigned long index = GlyphIndex(code);
        return Glyph{index, Advance(index)};
    }
    if (!glyphs_) {
        glyphs_ = std::make_unique<std::array<CachedGlyph, kCachedCodes>>();
    }
    CachedGlyph& cached = (*glyphs_)[code];
    if (!cached.known) {
        const unsigned long index = GlyphIndex(code);
        cached = CachedGlyph{Glyph{index, Advance(index)}, true};
    }
    return cached.glyph;
}

namespace rendara {

namespace {

const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

// One FreeType library for the process: cairo may keep faces in its caches after the engine let
// go of them, and their release must still find the library alive.
FT_Library FreeTypeLibrary() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// The font file and face index fontconfig chooses for a name: a family, optionally followed by
// ":bold" and ":italic". The name is not handed to fontconfig's pattern parser, so a script
// cannot set other pattern properties (such as a file) through it.
bool MatchFont(const std::string& name, std::string& file, int& index) {
    std::string_view rest(name);
    const size_t colon = rest.find(':');
    const std::string family(rest.substr(0, colon));
    FcPatternHandle pattern(FcPatternCreate());
    if (!pattern)
        return false;
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
    while (colon != std::string_view::npos && !rest.empty()) {
        const size_t next = rest.find(':');
        if (next == std::string_view::npos)
            break;
        rest.remove_prefix(next + 1);
        const std::string_view word = rest.substr(0, rest.find(':'));
        if (word == "bold")
            FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
        else if (word == "italic")
            FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcPatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return false;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || !path)
        return false;
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    return true;
}

// Loads fontconfig's configuration. Under LeakSanitizer the blocks it leaves unreachable are
// made with the leak checker looking away: a process that ends with leaks to report, even ones
// the suppression below then drops, spends a second reading its symbols.
bool LoadFontConfiguration() {
#if defined(QM_ADDRESS_SANITIZER)
    __lsan::ScopedDisabler unchecked;
#endif
    return FcInit() == FcTrue;
}

} // namespace

bool StartFontLibraries(std::string& error) {
    if (!LoadFontConfiguration()) {
        error = "the font configuration cannot be read";
        return false;
    }
    if (!FreeTypeLibrary()) {
        error = "the font library cannot start";
        return false;
    }
    return true;
}

RD_Font* FontCache::Load(const std::string& name, std::string& error) {
    RD_Font* font = nullptr;
    if (auto it = names_.find(name); it != names_.end()) {
        font = it->second;
    } else {
        std::pair<std::string, int> key;
        if (!MatchFont(name, key.first, key.second)) {
            error = "no font matches \"" + name + "\"";
            return nullptr;
        }
        auto& slot = fonts_[key];
        if (!slot) {
            auto made = std::make_unique<RD_Font>();
            made->file = key.first;
            made->index = key.second;
            known_.insert(made.get());
            slot = std::move(made);
        }
        font = slot.get();
        if (names_.size() >= kMaxNames)
            names_.clear();
        names_.emplace(name, font);
    }
    return Ready(font, error) ? font : nullptr;
}

bool FontCache::Ready(RD_Font* font, std::string& error) {
    font->lastUse = ++clock_;
    if (font->IsLoaded())
        return true;
    if (loaded_ >= maxLoaded_ && !MakeRoom()) {
        error = "too many fonts are in use at once";
        return false;
    }
    return Open(*font, error);
}

bool FontCache::MakeRoom() {
    RD_Font* oldest = nullptr;
    for (auto& [key, font] : fonts_)
        if (font->IsLoaded() && font->holders == 0 && (!oldest || font->lastUse < oldest->lastUse))
            oldest = font.get();
    if (!oldest)
        return false;
    oldest->cairoFace.reset();
    oldest->face = nullptr;
    --loaded_;
    return true;
}

bool FontCache::Open(RD_Font& font, std::string& error) {
    FT_Library library = FreeTypeLibrary();
    if (!library) {
        error = "the font library cannot start";
        return false;
    }
    FT_Face opened = nullptr;
    if (FT_New_Face(library, font.file.c_str(), font.index, &opened) != 0) {
        error = "the font file \"" + font.file + "\" cannot be read";
        return false;
    }
    FtFace face(opened);
    if (face->units_per_EM > 0)
        font.unitsPerEm = face->units_per_EM;
    const FT_BBox& bbox = face->bbox;
    font.emBox = Box{};
    font.emBox.Add(bbox.xMin / font.unitsPerEm, bbox.yMin / font.unitsPerEm);
    font.emBox.Add(bbox.xMax / font.unitsPerEm, bbox.yMax / font.unitsPerEm);
    if (font.emBox.IsEmpty() || font.emBox.x1 - font.emBox.x0 < 0.01) {
        font.emBox = Box{};
        font.emBox.Add(-0.5, -0.5);
        font.emBox.Add(1.5, 1.5);
    }
    // Outlines unhinted: glyphs then look the same on screen, in PDF and at every size.
    CairoFontFace cairoFace(
        cairo_ft_font_face_create_for_ft_face(face.get(), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP));
    // From here the cairo face owns the FreeType face: DoneFace runs when cairo lets go of it.
    if (cairo_font_face_set_user_data(cairoFace.get(), &kFaceKey, face.get(), DoneFace) !=
        CAIRO_STATUS_SUCCESS) {
        error = "out of memory";
        return false;
    }
    font.face = face.release();
    font.cairoFace = std::move(cairoFace);
    ++loaded_;
    return true;
}

} // namespace rendara

// fontconfig keeps a few blocks of its parsed configuration unreachable for the life of the
// process. Under LeakSanitizer that would fail every program that chose a font, so the leak
// checker is told to look past that library; the hook exists only in sanitizer builds.
#if defined(QM_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
