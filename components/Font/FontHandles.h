#pragma once

// Owning handles for the C objects of fontconfig, FreeType and HarfBuzz, so that nothing leaks
// when a step between creating and releasing one fails or throws.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <memory>

namespace font_detail {

template <auto Release>
struct Releaser {
    template <typename T>
    void operator()(T* handle) const {
        if (handle)
            Release(handle);
    }
};

using PatternHandle = std::unique_ptr<FcPattern, Releaser<FcPatternDestroy>>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, Releaser<FT_Done_Face>>;
using HbBlobHandle = std::unique_ptr<hb_blob_t, Releaser<hb_blob_destroy>>;
using HbFaceHandle = std::unique_ptr<hb_face_t, Releaser<hb_face_destroy>>;
using HbFontHandle = std::unique_ptr<hb_font_t, Releaser<hb_font_destroy>>;
using HbBufferHandle = std::unique_ptr<hb_buffer_t, Releaser<hb_buffer_destroy>>;

// The FreeType library. Faces keep it alive through a shared pointer, so a face that outlives
// the font cache is still released into a live library.
class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // Null when FreeType could not start.
    FT_Library Get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

} // namespace font_detail
