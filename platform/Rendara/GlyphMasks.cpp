#include "Rendara/GlyphMasks.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rendara {

namespace {

// Glyph indices past this are left to cairo: no font has more glyphs.
constexpr unsigned long kMaxGlyphIndex = 0xFFFF;
// The capture surface's margin around the largest glyph taken.
constexpr int kCaptureMargin = 4;
constexpr int kCaptureSide = GlyphMasks::kMaxGlyphSide + 2 * kCaptureMargin;

std::atomic<bool>& MasksOn() {
    static std::atomic<bool> on{true};
    return on;
}

int RoundUp16(int n) {
    return (n + 15) & ~15;
}

uint8_t Added(uint8_t d, uint8_t s) {
    return static_cast<uint8_t>(std::min(255, d + s));
}

// s over d, rounded as the compositor rounds: d + s (255 - d) / 255.
uint8_t Over(uint8_t d, uint8_t s) {
    const unsigned t = s * (255u - d) + 0x80u;
    return static_cast<uint8_t>(d + ((t + (t >> 8)) >> 8));
}

#if defined(__SSE2__)
__m128i Over16(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
    const auto over = [&](__m128i d16, __m128i s16) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(s16, _mm_sub_epi16(full, d16)), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(d16, t);
    };
    const __m128i lo = over(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i hi = over(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// Combines a row of an image into the mask in whole blocks of 16 bytes covering n: added, or
// drawn over what is there.
template <bool kOver>
void CombineBlocks(uint8_t* dst, const uint8_t* src, int n) {
#if defined(__SSE2__)
    for (int i = 0; i < n; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         kOver ? Over16(d, s) : _mm_adds_epu8(d, s));
    }
#else
    for (int i = 0; i < RoundUp16(n); ++i)
        dst[i] = kOver ? Over(dst[i], src[i]) : Added(dst[i], src[i]);
#endif
}

template <bool kOver>
void CombineBytes(uint8_t* dst, const uint8_t* src, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = kOver ? Over(dst[i], src[i]) : Added(dst[i], src[i]);
}

// Glyph boxes in cairo's fixed point: 1/256 pixel, halves to even.
int32_t Fixed(double v) {
    return static_cast<int32_t>(std::nearbyint(v * 256));
}

} // namespace

CairoFontOptions GlyphFontOptions(cairo_antialias_t antialias) {
    CairoFontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), antialias);
    return options;
}

void SetGlyphMasks(bool on) {
    MasksOn().store(on);
}

bool GlyphMasksOn() {
    return MasksOn().load();
}

GlyphMasks& GlyphMasks::Shared() {
    static GlyphMasks masks;
    return masks;
}

size_t GlyphMasks::KeyHash::operator()(const GlyphFontKey& key) const {
    size_t h = std::hash<const void*>()(key.face) ^ static_cast<size_t>(key.antialias);
    for (double v : key.font)
        h = h * 1099511628211u ^ std::hash<double>()(v);
    for (double v : key.device)
        h = h * 1099511628211u ^ std::hash<double>()(v);
    return h;
}

size_t GlyphMasks::Font::Bytes() const {
    return pixels.capacity() + slots.capacity() * sizeof(int32_t) +
           images.capacity() * sizeof(Image);
}

void GlyphMasks::Clear() {
    std::unique_lock lock(mutex_);
    fonts_.clear();
    bytes_ = 0;
    runs_.store(0);
}

size_t GlyphMasks::Bytes() const {
    std::shared_lock lock(mutex_);
    return bytes_;
}

const GlyphMasks::Image* GlyphMasks::Find(const Font& font, unsigned long index, bool& tooLarge) {
    if (index >= font.slots.size())
        return nullptr;
    const int32_t slot = font.slots[index];
    tooLarge = slot == kTooLarge;
    return slot >= 0 ? &font.images[static_cast<size_t>(slot)] : nullptr;
}

bool GlyphMasks::Blit(const GlyphFontKey& key, std::span<const PlacedGlyph> glyphs,
                      const int clip[4], GlyphCombine combine, RunMask& mask) {
    if (!key.face)
        return false;
    for (const PlacedGlyph& g : glyphs)
        if (g.index > kMaxGlyphIndex)
            return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            std::shared_lock lock(mutex_);
            auto it = fonts_.find(key);
            const Font* font = it != fonts_.end() ? it->second.get() : nullptr;
            if (font) {
                bool missing = false;
                for (const PlacedGlyph& g : glyphs) {
                    bool tooLarge = false;
                    if (!Find(*font, g.index, tooLarge)) {
                        if (tooLarge)
                            return false;
                        missing = true;
                        break;
                    }
                }
                if (!missing)
                    return Add(*font, glyphs, clip, combine, mask);
            }
        }
        // Another thread may have let the cache go between the two locks: one more try.
        std::unique_lock lock(mutex_);
        if (!Capture(key, glyphs))
            return false;
    }
    return false;
}

bool GlyphMasks::Capture(const GlyphFontKey& key, std::span<const PlacedGlyph> glyphs) {
    if (bytes_ > kMaxBytes || fonts_.size() >= kMaxFonts) {
        fonts_.clear();
        bytes_ = 0;
    }
    std::unique_ptr<Font>& made = fonts_[key];
    if (!made) {
        made = std::make_unique<Font>();
        made->face.reset(cairo_font_face_reference(key.face));
    }
    Font& font = *made;
    const size_t bytesBefore = font.Bytes();

    const CairoSurface surface(
        cairo_image_surface_create(CAIRO_FORMAT_A8, kCaptureSide, kCaptureSide));
    const CairoContext cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    const cairo_matrix_t fontMatrix{key.font[0], key.font[1], key.font[2], key.font[3], 0, 0};
    cairo_set_font_face(cr.get(), key.face);
    cairo_set_font_matrix(cr.get(), &fontMatrix);
    cairo_set_font_options(cr.get(), GlyphFontOptions(key.antialias).get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());

    for (const PlacedGlyph& g : glyphs) {
        if (g.index >= font.slots.size())
            font.slots.resize(g.index + 1, -1);
        if (font.slots[g.index] != -1)
            continue;
        // The glyph's ink box in device pixels from its origin.
        cairo_matrix_t linear{key.device[0], key.device[1], key.device[2], key.device[3], 0, 0};
        cairo_set_matrix(cr.get(), &linear);
        const cairo_glyph_t glyph{g.index, 0, 0};
        cairo_text_extents_t ext;
        cairo_glyph_extents(cr.get(), &glyph, 1, &ext);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (double cx : {ext.x_bearing, ext.x_bearing + ext.width})
            for (double cy : {ext.y_bearing, ext.y_bearing + ext.height}) {
                double px = cx, py = cy;
                cairo_matrix_transform_distance(&linear, &px, &py);
                x0 = std::min(x0, px), y0 = std::min(y0, py);
                x1 = std::max(x1, px), y1 = std::max(y1, py);
            }
        if (!(x1 - x0 <= kMaxGlyphSide - 4 && y1 - y0 <= kMaxGlyphSide - 4)) {
            font.slots[g.index] = kTooLarge;
            continue;
        }
        // The origin at a whole pixel, the box inside the surface with its margin.
        const int ox = kCaptureMargin + 2 - static_cast<int>(std::floor(x0));
        const int oy = kCaptureMargin + 2 - static_cast<int>(std::floor(y0));
        cairo_surface_flush(surface.get());
        std::memset(data, 0, static_cast<size_t>(stride) * kCaptureSide);
        cairo_surface_mark_dirty(surface.get());
        linear.x0 = ox;
        linear.y0 = oy;
        cairo_set_matrix(cr.get(), &linear);
        cairo_show_glyphs(cr.get(), &glyph, 1);
        cairo_surface_flush(surface.get());
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        // The image is the smallest box around the pixels drawn; one touching the surface's
        // edge may have been cut, and is left to cairo.
        int ix0 = kCaptureSide, iy0 = kCaptureSide, ix1 = 0, iy1 = 0;
        for (int y = 0; y < kCaptureSide; ++y) {
            const unsigned char* row = data + static_cast<size_t>(y) * stride;
            for (int x = 0; x < kCaptureSide; ++x)
                if (row[x] != 0) {
                    ix0 = std::min(ix0, x), ix1 = std::max(ix1, x + 1);
                    iy0 = std::min(iy0, y), iy1 = std::max(iy1, y + 1);
                }
        }
        Image image;
        image.box[0] = Fixed(x0), image.box[1] = Fixed(y0);
        image.box[2] = Fixed(x1), image.box[3] = Fixed(y1);
        if (ix0 < ix1) {
            if (ix0 == 0 || iy0 == 0 || ix1 == kCaptureSide || iy1 == kCaptureSide) {
                font.slots[g.index] = kTooLarge;
                continue;
            }
            image.left = ix0 - ox, image.top = iy0 - oy;
            image.width = ix1 - ix0, image.height = iy1 - iy0;
            image.stride = RoundUp16(image.width);
            image.at = font.pixels.size();
            font.pixels.resize(image.at + static_cast<size_t>(image.stride) * image.height);
            for (int y = 0; y < image.height; ++y)
                std::memcpy(font.pixels.data() + image.at + static_cast<size_t>(y) * image.stride,
                            data + static_cast<size_t>(iy0 + y) * stride + ix0,
                            static_cast<size_t>(image.width));
        }
        font.slots[g.index] = static_cast<int32_t>(font.images.size());
        font.images.push_back(image);
    }
    bytes_ += font.Bytes() - bytesBefore;
    return true;
}

bool GlyphMasks::Overlap(const Font& font, std::span<const PlacedGlyph> glyphs) {
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    bool tooLarge = false;
    for (const PlacedGlyph& g : glyphs) {
        const int32_t* box = Find(font, g.index, tooLarge)->box;
        const int64_t left = int64_t{g.x} * 256 + box[0], right = int64_t{g.x} * 256 + box[2];
        const int64_t top = int64_t{g.y} * 256 + box[1], bottom = int64_t{g.y} * 256 + box[3];
        if (left != right && top != bottom && right > x0 && left < x1 && bottom > y0 && top < y1)
            return true;
        x0 = std::min(x0, left), x1 = std::max(x1, right);
        y0 = std::min(y0, top), y1 = std::max(y1, bottom);
    }
    return false;
}

bool GlyphMasks::Add(const Font& font, std::span<const PlacedGlyph> glyphs, const int clip[4],
                     GlyphCombine combine, RunMask& mask) const {
    const bool over = !Overlap(font, glyphs);
    if (over && combine == GlyphCombine::AddOrRefuse)
        return false;
    // The union of the images' boxes, inside the clip.
    int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    bool tooLarge = false;
    for (const PlacedGlyph& g : glyphs) {
        const Image& image = *Find(font, g.index, tooLarge);
        if (image.width == 0)
            continue;
        x0 = std::min<int64_t>(x0, int64_t{g.x} + image.left);
        y0 = std::min<int64_t>(y0, int64_t{g.y} + image.top);
        x1 = std::max<int64_t>(x1, int64_t{g.x} + image.left + image.width);
        y1 = std::max<int64_t>(y1, int64_t{g.y} + image.top + image.height);
    }
    x0 = std::max<int64_t>(x0, clip[0]), y0 = std::max<int64_t>(y0, clip[1]);
    x1 = std::min<int64_t>(x1, clip[2]), y1 = std::min<int64_t>(y1, clip[3]);
    const bool empty = x0 >= x1 || y0 >= y1;
    if (!empty && (x1 - x0) * (y1 - y0) > kMaxMaskPixels)
        return false;
    runs_.fetch_add(1, std::memory_order_relaxed);
    mask.width = mask.height = 0;
    if (empty)
        return true;
    mask.x = static_cast<int>(x0), mask.y = static_cast<int>(y0);
    mask.width = static_cast<int>(x1 - x0), mask.height = static_cast<int>(y1 - y0);
    // Room for a whole block of 16 bytes past the last column: images inside the mask are added
    // a block at a time, their rows padded with zeros to whole blocks.
    mask.stride = RoundUp16(mask.width + 15);
    const size_t bytes = static_cast<size_t>(mask.stride) * mask.height;
    if (mask.pixels.size() < bytes)
        mask.pixels.resize(bytes);
    std::memset(mask.pixels.data(), 0, bytes);
    for (const PlacedGlyph& g : glyphs) {
        const Image& image = *Find(font, g.index, tooLarge);
        const int gx = g.x + image.left - mask.x, gy = g.y + image.top - mask.y;
        const int top = std::max(0, -gy), bottom = std::min(image.height, mask.height - gy);
        const int left = std::max(0, -gx), right = std::min(image.width, mask.width - gx);
        if (image.width == 0 || top >= bottom || left >= right)
            continue;
        const uint8_t* src = font.pixels.data() + image.at + left;
        uint8_t* dst = mask.pixels.data() + (gx + left);
        const bool whole = left == 0 && right == image.width;
        const auto row = whole ? (over ? CombineBlocks<true> : CombineBlocks<false>)
                               : (over ? CombineBytes<true> : CombineBytes<false>);
        const int n = whole ? image.width : right - left;
        for (int y = top; y < bottom; ++y)
            row(dst + static_cast<size_t>(gy + y) * mask.stride,
                src + static_cast<size_t>(y) * image.stride, n);
    }
    return true;
}

} // namespace rendara
