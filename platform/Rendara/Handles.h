#pragma once

// Owning handles for the C objects of cairo, FreeType and fontconfig: each destroys its object
// when it goes, so a failure or an exception between making an object and letting it go leaks
// nothing.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace rendara {

// The deleter of a handle: the library's own destroy function.
template <auto Destroy>
struct DestroyWith {
    template <class T>
    void operator()(T* object) const {
        Destroy(object);
    }
};

using CairoContext = std::unique_ptr<cairo_t, DestroyWith<cairo_destroy>>;
using CairoSurface = std::unique_ptr<cairo_surface_t, DestroyWith<cairo_surface_destroy>>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, DestroyWith<cairo_pattern_destroy>>;
using CairoFontFace = std::unique_ptr<cairo_font_face_t, DestroyWith<cairo_font_face_destroy>>;
using CairoFontOptions =
    std::unique_ptr<cairo_font_options_t, DestroyWith<cairo_font_options_destroy>>;
using FtFace = std::unique_ptr<FT_FaceRec_, DestroyWith<FT_Done_Face>>;
using FcPatternHandle = std::unique_ptr<FcPattern, DestroyWith<FcPatternDestroy>>;

} // namespace rendara
