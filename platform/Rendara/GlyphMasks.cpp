/*
 * Keeps glyph images captured once from cairo and combines them into one opacity mask for a run of
 * text. GlyphMasks::Blit looks the glyphs up under a shared lock, has Capture draw missing ones
 * through a GlyphCamera under the exclusive lock, then looks again and hands the run to Add. Add
 * picks the combining rule from Overlap and sizes the mask to the clipped run; CombineInto writes
 * the pixels. mutex_ guards fonts_ and bytes_, while runs_ is atomic because Add raises it under
 * the shared lock.
 */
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
// The margin lies on both sides, so ink reaching slightly past its computed box still lands on the
// surface.
constexpr int kCaptureSide = GlyphMasks::kMaxGlyphSide + 2 * kCaptureMargin;

std::atomic<bool>& MasksOn() {
    static std::atomic<bool> on{true};
    return on;
}

// Next multiple of 16: 17 gives 32, while 16 and 0 stay as they are.
int RoundUp16(int n) {
    return (n + 15) & ~15;
}

uint8_t Added(uint8_t d, uint8_t s) {
    return static_cast<uint8_t>(std::min(255, d + s));
}

// s over d, rounded as the compositor rounds: d + s (255 - d) / 255.
uint8_t Over(uint8_t d, uint8_t s) {
    // Divides by 255 without a division. For d = 128 and s = 128, t = 128 * 127 + 128 = 16384 and
    // (16384 + 64) >> 8 = 64, so the result is 192. With s = 0 the shift yields 0 and d is
    // unchanged, which the zero padding of images relies on.
    const unsigned t = s * (255u - d) + 0x80u;
    return static_cast<uint8_t>(d + ((t + (t >> 8)) >> 8));
}

#if defined(__SSE2__)
// Over for 16 bytes at once, in 16-bit lanes. The largest sum is 255 * 255 + 128 + 254 = 65407, so
// no lane wraps; the shifts must be logical because such values have the top bit set.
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
    // Reads and writes run up to 15 bytes past n: both rows need that room, and the source bytes
    // there must be zero to leave the mask as it was.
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

// Touches exactly n bytes, for images cropped by the mask's edge: the bytes after them may be real
// glyph pixels or belong to the next row.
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

// With hinting off a glyph's shape follows its matrices alone; antialiasing is the choice left
// open, and so is part of GlyphFontKey.
CairoFontOptions GlyphFontOptions(cairo_antialias_t antialias) {
    CairoFontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), antialias);
    return options;
}

// Blit does not consult this switch; it acts only through callers that ask GlyphMasksOn.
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

// Counts capacity, not size, so the spare room of growing vectors weighs against kMaxBytes too.
size_t GlyphMasks::Font::Bytes() const {
    return pixels.capacity() + slots.capacity() * sizeof(int32_t) +
           images.capacity() * sizeof(Image);
}

// The exclusive lock waits for any Blit still reading images under the shared lock, so none loses
// its Font midway.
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

size_t GlyphMasks::Fonts() const {
    std::shared_lock lock(mutex_);
    return fonts_.size();
}

// A slot of zero or more is a position in images, kTooLarge marks a glyph already refused, and -1
// or an index past slots means not captured yet. An index past the end leaves tooLarge untouched,
// so callers set it first. The pointer holds only under mutex_, since Capture may move the vector.
const GlyphMasks::Image* GlyphMasks::Find(const Font& font, unsigned long index, bool& tooLarge) {
    if (index >= font.slots.size())
        return nullptr;
    const int32_t slot = font.slots[index];
    tooLarge = slot == kTooLarge;
    return slot >= 0 ? &font.images[static_cast<size_t>(slot)] : nullptr;
}

// False leaves the mask as it was, and the run has to be drawn another way. For a run not seen
// before, the first attempt captures and the second combines.
bool GlyphMasks::Blit(const GlyphFontKey& key, std::span<const PlacedGlyph> glyphs,
                      const int clip[4], GlyphCombine combine, RunMask& mask) {
    if (!key.face)
        return false;
    // This also bounds font.slots, which Capture grows to index + 1, to 65536 entries.
    for (const PlacedGlyph& g : glyphs)
        if (g.index > kMaxGlyphIndex)
            return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            // Held through Add as well, which follows pointers into images and pixels that another
            // thread's Capture could move or free. The inner scope releases it before the
            // exclusive lock is taken; holding both would deadlock.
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
    // Reached when glyphs were missing at the second look too; what the second Capture took stays
    // for later runs.
    return false;
}

namespace {

// Draws glyphs of one font alone on a scratch surface, as cairo draws them in a run, and keeps
// the pixels drawn.
class GlyphCamera {
public:
    // Capture records TooLarge in the slot, while Failed leaves it at -1 so that a later run tries
    // the glyph again.
    enum class Shot { Taken, TooLarge, Failed };

    explicit GlyphCamera(const GlyphFontKey& key)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, kCaptureSide, kCaptureSide)),
          cr_(cairo_create(surface_.get())),
          linear_{key.device[0], key.device[1], key.device[2], key.device[3], 0, 0} {
        const cairo_matrix_t fontMatrix{key.font[0], key.font[1], key.font[2], key.font[3], 0, 0};
        cairo_set_font_face(cr_.get(), key.face);
        cairo_set_font_matrix(cr_.get(), &fontMatrix);
        cairo_set_font_options(cr_.get(), GlyphFontOptions(key.antialias).get());
    }

    // The glyph's image, its pixels appended to `pixels`.
    Shot Take(unsigned long index, GlyphImage& image, std::vector<uint8_t>& pixels) {
        double box[4];
        if (!InkBox(index, box))
            return Shot::Failed;
        // Ink placed from column 6 then ends before column kMaxGlyphSide + 3, clear of the
        // surface's edge.
        if (!(box[2] - box[0] <= GlyphMasks::kMaxGlyphSide - 4 &&
              box[3] - box[1] <= GlyphMasks::kMaxGlyphSide - 4))
            return Shot::TooLarge;
        for (int i = 0; i < 4; ++i)
            image.box[i] = Fixed(box[i]);
        // The origin at a whole pixel, the box inside the surface with its margin.
        const int ox = kCaptureMargin + 2 - static_cast<int>(std::floor(box[0]));
        // A box whose top is at -1.3 has floor -2, so the origin goes to 4 + 2 + 2 = 8 and the ink
        // starts at 6.7.
        const int oy = kCaptureMargin + 2 - static_cast<int>(std::floor(box[1]));
        if (!Draw(index, ox, oy))
            return Shot::Failed;
        return Keep(ox, oy, image, pixels) ? Shot::Taken : Shot::TooLarge;
    }

private:
    // The glyph's outline box in device pixels from its origin (x0, y0, x1, y1).
    bool InkBox(unsigned long index, double box[4]) {
        cairo_set_matrix(cr_.get(), &linear_);
        const cairo_glyph_t glyph{index, 0, 0};
        cairo_text_extents_t ext;
        cairo_glyph_extents(cr_.get(), &glyph, 1, &ext);
        box[0] = box[1] = 1e300, box[2] = box[3] = -1e300;
        // All four corners are needed: under a rotation or skew any of them can be the extreme
        // one.
        for (double cx : {ext.x_bearing, ext.x_bearing + ext.width})
            for (double cy : {ext.y_bearing, ext.y_bearing + ext.height}) {
                double x = cx, y = cy;
                cairo_matrix_transform_distance(&linear_, &x, &y);
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
            }
        // Errors stick to a cairo context, so one check covers the calls before it.
        return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS;
    }

    // Wipes the previous glyph first. cairo requires the flush before its pixels are touched
    // directly and the mark_dirty after.
    bool Draw(unsigned long index, int ox, int oy) {
        cairo_surface_flush(surface_.get());
        std::memset(Data(), 0, static_cast<size_t>(Stride()) * kCaptureSide);
        cairo_surface_mark_dirty(surface_.get());
        cairo_matrix_t placed = linear_;
        placed.x0 = ox;
        placed.y0 = oy;
        cairo_set_matrix(cr_.get(), &placed);
        const cairo_glyph_t glyph{index, 0, 0};
        cairo_show_glyphs(cr_.get(), &glyph, 1);
        cairo_surface_flush(surface_.get());
        return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS;
    }

    // Keeps the smallest box around the pixels drawn; false when they touch the surface's
    // edge, where the image may have been cut.
    bool Keep(int ox, int oy, GlyphImage& image, std::vector<uint8_t>& pixels) {
        int x0 = kCaptureSide, y0 = kCaptureSide, x1 = 0, y1 = 0;
        for (int y = 0; y < kCaptureSide; ++y) {
            const unsigned char* row = Data() + static_cast<size_t>(y) * Stride();
            for (int x = 0; x < kCaptureSide; ++x)
                if (row[x] != 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                }
        }
        if (x0 >= x1)
            return true; // nothing drawn: a space
        if (x0 == 0 || y0 == 0 || x1 == kCaptureSide || y1 == kCaptureSide)
            return false;
        // Offsets from the glyph's origin: with ox = 8 and the first ink in column 7, left is -1.
        image.left = x0 - ox, image.top = y0 - oy;
        image.width = x1 - x0, image.height = y1 - y0;
        image.stride = RoundUp16(image.width);
        // An offset, not a pointer, because later glyphs make pixels grow and may move it.
        image.at = pixels.size();
        // The resize fills with zeros and the copy writes only width bytes a row, which leaves the
        // zero padding CombineBlocks counts on.
        pixels.resize(image.at + static_cast<size_t>(image.stride) * image.height);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(pixels.data() + image.at + static_cast<size_t>(y) * image.stride,
                        Data() + static_cast<size_t>(y0 + y) * Stride() + x0,
                        static_cast<size_t>(image.width));
        return true;
    }

    unsigned char* Data() { return cairo_image_surface_get_data(surface_.get()); }
    int Stride() { return cairo_image_surface_get_stride(surface_.get()); }

    CairoSurface surface_;
    CairoContext cr_;
    cairo_matrix_t linear_;
};

} // namespace

// The caller holds mutex_ exclusively. Past a limit the whole cache goes, and this must happen
// before fonts_[key] is taken or the new entry would go with it. The limits are tested only here,
// so one capture may carry bytes_ past kMaxBytes until the next.
bool GlyphMasks::Capture(const GlyphFontKey& key, std::span<const PlacedGlyph> glyphs) {
    if (bytes_ > kMaxBytes || fonts_.size() >= kMaxFonts) {
        fonts_.clear();
        bytes_ = 0;
    }
    std::unique_ptr<Font>& made = fonts_[key];
    if (!made) {
        made = std::make_unique<Font>();
        // The reference keeps the face alive while its address serves in the key; otherwise a new
        // face at that address could match old images.
        made->face.reset(cairo_font_face_reference(key.face));
    }
    Font& font = *made;
    const size_t bytesBefore = font.Bytes();
    GlyphCamera camera(key);
    bool ok = true;
    for (const PlacedGlyph& g : glyphs) {
        if (g.index >= font.slots.size())
            font.slots.resize(g.index + 1, -1);
        // Skips glyphs settled earlier, including one repeated within this run.
        if (font.slots[g.index] != -1)
            continue;
        Image image;
        const GlyphCamera::Shot shot = camera.Take(g.index, image, font.pixels);
        if (shot == GlyphCamera::Shot::Failed) {
            // Glyphs taken before the failure stay, and the byte count below includes them.
            ok = false;
            break;
        }
        if (shot == GlyphCamera::Shot::TooLarge) {
            font.slots[g.index] = kTooLarge;
            continue;
        }
        font.slots[g.index] = static_cast<int32_t>(font.images.size());
        font.images.push_back(image);
    }
    bytes_ += font.Bytes() - bytesBefore;
    return ok;
}

// Tests each box against the union of those before it, so it may report an overlap between boxes
// that are apart, but misses none between boxes that have an area. Boxes that merely touch do not
// count.
bool GlyphMasks::Overlap(const Font& font, std::span<const PlacedGlyph> glyphs) {
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    bool tooLarge = false;
    for (const PlacedGlyph& g : glyphs) {
        // Find cannot answer null here: Blit saw each glyph captured under the lock it still
        // holds.
        const int32_t* box = Find(font, g.index, tooLarge)->box;
        // In 1/256 pixel: x = 10 with box[0] = -128 gives left = 2432, which is 9.5 pixels.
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
    // Runs with disjoint boxes are drawn over, overlapping ones added with saturation; AddOrRefuse
    // accepts only the latter.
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
    // A run without ink keeps the starting values above and comes out empty too.
    const bool empty = x0 >= x1 || y0 >= y1;
    if (!empty && (x1 - x0) * (y1 - y0) > kMaxMaskPixels)
        return false;
    runs_.fetch_add(1, std::memory_order_relaxed);
    // An empty run succeeds with a zero-sized mask, whose x, y and stride are then not set.
    mask.width = mask.height = 0;
    if (empty)
        return true;
    mask.x = static_cast<int>(x0), mask.y = static_cast<int>(y0);
    mask.width = static_cast<int>(x1 - x0), mask.height = static_cast<int>(y1 - y0);
    // Room for a whole block of 16 bytes past the last column: images inside the mask are added
    // a block at a time, their rows padded with zeros to whole blocks.
    mask.stride = RoundUp16(mask.width + 15);
    // A width of 20 gives a stride of 48, and a block written for an image ending at column 19
    // reaches column 34 at most.
    const size_t bytes = static_cast<size_t>(mask.stride) * mask.height;
    // The buffer only grows, so pixels may be longer than this mask needs; stride and height tell
    // what counts.
    if (mask.pixels.size() < bytes)
        mask.pixels.resize(bytes);
    std::memset(mask.pixels.data(), 0, bytes);
    if (over)
        CombineInto<true>(font, glyphs, mask);
    else
        CombineInto<false>(font, glyphs, mask);
    return true;
}

template <bool kOver>
void GlyphMasks::CombineInto(const Font& font, std::span<const PlacedGlyph> glyphs, RunMask& mask) {
    bool tooLarge = false;
    for (const PlacedGlyph& g : glyphs) {
        const Image& image = *Find(font, g.index, tooLarge);
        // The image's place in the mask, negative when the clip cut its start. With gx = -3 and a
        // width of 10, left is 3 and seven columns go to mask column 0 onwards.
        const int gx = g.x + image.left - mask.x, gy = g.y + image.top - mask.y;
        const int top = std::max(0, -gy), bottom = std::min(image.height, mask.height - gy);
        const int left = std::max(0, -gx), right = std::min(image.width, mask.width - gx);
        if (image.width == 0 || top >= bottom || left >= right)
            continue;
        const uint8_t* src = font.pixels.data() + image.at + left;
        uint8_t* dst = mask.pixels.data() + (gx + left);
        // Only an image with all its columns inside the mask has both the zero padding and the
        // room that whole blocks need.
        const bool whole = left == 0 && right == image.width;
        for (int y = top; y < bottom; ++y) {
            uint8_t* d = dst + static_cast<size_t>(gy + y) * mask.stride;
            const uint8_t* s = src + static_cast<size_t>(y) * image.stride;
            if (whole)
                CombineBlocks<kOver>(d, s, image.width);
            else
                CombineBytes<kOver>(d, s, right - left);
        }
    }
}

} // namespace rendara
