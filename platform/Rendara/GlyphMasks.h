#pragma once

// Glyph images kept for the whole process, and the mask of a glyph run made from them.
//
// Cairo draws a run by looking every glyph up in its caches under one lock of the process,
// adding the glyph images into a mask and compositing the source through it. The images are
// the same from run to run, so they are taken from cairo once (each drawn alone at a whole
// pixel) and kept here; a run is then drawn as one mask combined from them as cairo combines
// glyphs (GlyphCombine), composited by cairo as any other mask. Cairo places glyphs at whole
// device pixels, rounding halves up, so the mask holds the pixels cairo would have drawn.

#include "Rendara/Handles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace rendara {

// A glyph at its whole device pixel (the pixel of its origin).
struct PlacedGlyph {
    unsigned long index;
    int x, y;
};

// The font a run is drawn in, as cairo would scale it: the face, the font matrix (glyph space
// to user space) and the linear part of the user-to-device matrix.
struct GlyphFontKey {
    cairo_font_face_t* face = nullptr;
    double font[4]{};
    double device[4]{};
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_GRAY;
    bool operator==(const GlyphFontKey&) const = default;
};

// The added glyph images of one run: an A8 mask of width x height at (x, y) of device space,
// rows `stride` bytes apart.
struct RunMask {
    std::vector<uint8_t> pixels;
    int x = 0, y = 0, width = 0, height = 0, stride = 0;
};

// A kept glyph image: A8 rows `stride` bytes apart (padded with zeros to whole blocks of 16),
// starting at byte `at` of its font's pixels.
struct GlyphImage {
    int left = 0, top = 0; // of the image's top-left pixel from the glyph's origin
    int width = 0, height = 0, stride = 0;
    size_t at = 0;
    int32_t box[4] = {}; // the outline's box from the origin, 1/256 pixel, as cairo has it
};

// How the images of a run combine where they share pixels, as cairo combines them.
enum class GlyphCombine {
    // Added where some glyph's box meets the box around the glyphs before it, else each drawn
    // over the others (which one mask gives only for an opaque source).
    AsDrawn,
    // As drawn for a source that is not opaque: refused where cairo would draw them one by one.
    AddOrRefuse,
};

// The font options every glyph is drawn with, for the given antialiasing: unhinted outlines and
// metrics, so that glyphs look alike on screen, in files and at every size.
CairoFontOptions GlyphFontOptions(cairo_antialias_t antialias);

class GlyphMasks {
public:
    // Glyph images larger than this on a side are left to cairo.
    static constexpr int kMaxGlyphSide = 256;
    // The images, their tables and the faces they hold are let go together past these.
    static constexpr size_t kMaxBytes = size_t{16} << 20;
    static constexpr size_t kMaxFonts = 256;
    // Masks of more pixels than this are left to cairo (a run spread across a rotated page).
    static constexpr int64_t kMaxMaskPixels = int64_t{4} << 20;

    // The cache of the process, shared by every renderer and thread.
    static GlyphMasks& Shared();

    // Combines the images of the glyphs into `mask`, over the part of their boxes inside `clip`
    // (device pixels x0, y0, x1, y1). False when the mask cannot give cairo's pixels (a glyph
    // too large, a refused combination): the run is then for cairo to draw.
    bool Blit(const GlyphFontKey& key, std::span<const PlacedGlyph> glyphs, const int clip[4],
              GlyphCombine combine, RunMask& mask);

    // Lets go of every image and face (RD_reset, tests).
    void Clear();
    size_t Bytes() const;
    size_t Fonts() const;
    // Runs whose masks were made since the last Clear.
    size_t Runs() const { return runs_.load(std::memory_order_relaxed); }

private:
    using Image = GlyphImage;
    struct Font {
        CairoFontFace face;         // held so that its address names no other face while kept
        std::vector<int32_t> slots; // glyph index -> images entry, -1 when not taken yet
        std::vector<Image> images;
        std::vector<uint8_t> pixels;
        size_t Bytes() const;
    };
    struct KeyHash {
        size_t operator()(const GlyphFontKey& key) const;
    };
    static constexpr int32_t kTooLarge = -2;

    // The image entry of a glyph, null when not taken yet; sets `tooLarge` for glyphs left to
    // cairo.
    static const Image* Find(const Font& font, unsigned long index, bool& tooLarge);
    // Draws the glyphs missing from the font's images through cairo and keeps their images.
    // Under the exclusive lock.
    bool Capture(const GlyphFontKey& key, std::span<const PlacedGlyph> glyphs);
    // Combines the images (all present) into the mask; false as Blit.
    bool Add(const Font& font, std::span<const PlacedGlyph> glyphs, const int clip[4],
             GlyphCombine combine, RunMask& mask) const;
    // Adds (or, kOver, draws over) every image into the mask, rows of images inside it a block
    // of 16 bytes at a time.
    template <bool kOver>
    static void CombineInto(const Font& font, std::span<const PlacedGlyph> glyphs, RunMask& mask);
    // Whether cairo would add the images of the run rather than draw them one by one: a glyph's
    // box meets the box around the glyphs before it.
    static bool Overlap(const Font& font, std::span<const PlacedGlyph> glyphs);

    mutable std::shared_mutex mutex_;
    std::unordered_map<GlyphFontKey, std::unique_ptr<Font>, KeyHash> fonts_;
    size_t bytes_ = 0;
    mutable std::atomic<size_t> runs_{0};
};

// Whether renderers draw glyph runs through the kept images (the default) or through cairo's
// own glyph drawing; tests and benchmarks compare the two.
void SetGlyphMasks(bool on);
bool GlyphMasksOn();

} // namespace rendara
