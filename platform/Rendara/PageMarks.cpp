// The marks of a page's drawn objects: a program that builds a page again after a small change
// compares them with the last build's to render only where the two differ.

#include "Rendara/Rendara.h"

#include "Rendara/Engine.h"
#include "Rendara/Fonts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

using namespace rendara;

namespace {

// A 64-bit digest of the values given, mixed a word at a time.
class Digest {
public:
    // Signed values are sign-extended, so -1 mixes in as all ones. Doubles have their own
    // overload, since a cast to an integer would lose their fractions.
    template <typename T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    void Add(T value) { Mix(static_cast<uint64_t>(value)); }
    // Takes the exact bits, so 0.0 and -0.0 count as different; that costs at most a needless
    // redraw.
    void Add(double value) { Mix(std::bit_cast<uint64_t>(value)); }
    void Add(const void* pointer) { Mix(reinterpret_cast<uintptr_t>(pointer)); }
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, 8);
            Mix(word);
        }
        // The tail starts from the length, so inputs that differ only in trailing zero bytes
        // differ here. Ten bytes make one full word and a tail of the length 10 followed by the
        // last two bytes.
        uint64_t tail = size;
        for (; i < size; ++i)
            tail = tail << 8 | bytes[i];
        Mix(tail);
    }
    void Add(const Matrix& m) {
        for (const double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
            Add(v);
    }
    void Add(const Paint& p) {
        Add(p.blended);
        for (const double v : {p.r0, p.g0, p.b0, p.r1, p.g1, p.b1, p.x0, p.y0, p.x1, p.y1})
            Add(v);
    }
    void Add(const GraphicState& s) {
        Add(s.colour);
        Add(s.opacity.kind);
        for (const double v : {s.opacity.a0, s.opacity.a1, s.opacity.x0, s.opacity.y0, s.opacity.x1,
                               s.opacity.y1, s.strokeWidth, s.dashOffset})
            Add(v);
        Add(s.drawStyle);
        Add(s.cap);
        Add(s.join);
        Add(s.antialias);
        Add(s.sampling);
        for (const double v : s.dashes)
            Add(v);
    }
    uint64_t Value() const { return value_; }

private:
    // The result depends on the order of the values. An odd multiplier loses no bits, and since
    // multiplying carries changes only upwards, the shift brings the high bits back down for the
    // next round.
    void Mix(uint64_t v) {
        value_ = (value_ ^ v) * 0x9E3779B97F4A7C15ull;
        value_ ^= value_ >> 31;
    }

    uint64_t value_ = 14695981039346656037ull;
};

// Digests what is drawn, not where the objects live, so a shape built anew with the same content
// gives the same value.
void AddShape(Digest& digest, const RD_Gob* shape) {
    if (shape == nullptr)
        return;
    digest.Add(shape->kind);
    if (shape->kind == GobKind::Path) {
        const PathData& path = static_cast<const PathGob*>(shape)->path;
        // Operators and coordinates both count: the same points joined by curves instead of lines
        // are another shape.
        digest.AddBytes(path.ops.data(), path.ops.size() * sizeof(PathOp));
        digest.AddBytes(path.points.data(), path.points.size() * sizeof(double));
    } else if (shape->kind == GobKind::Glyphs) {
        const auto* run = static_cast<const GlyphGob*>(shape);
        // The font counts by its file and index, not by its address, so a font object made again
        // still matches.
        if (run->font != nullptr) {
            digest.AddBytes(run->font->file.data(), run->font->file.size());
            digest.Add(run->font->index);
        }
        digest.Add(run->fontMatrix);
        digest.Add(run->matrix);
        // The glyphs, indices and places, in three digests mixed side by side: one chain of
        // mixes through every value of a page's glyphs took a twentieth of its render.
        Digest indices;
        Digest across;
        Digest up;
        for (const Glyph& glyph : run->glyphs) {
            indices.Add(static_cast<uint64_t>(glyph.index));
            across.Add(glyph.x);
            up.Add(glyph.y);
        }
        // Three chains let the processor overlap the mixes, which a single chain would force to
        // wait for one another. Each keeps the glyphs' order, so swapping two different glyphs
        // shows.
        digest.Add(run->glyphs.size());
        digest.Add(indices.Value());
        digest.Add(across.Value());
        digest.Add(up.Value());
    }
}

// Flattens a page's tree into one mark for each drawn object or clip, in drawing order. The vector
// belongs to the caller and must outlive the walk.
class MarkWalk {
public:
    explicit MarkWalk(std::vector<RD_DrawnMark>& out) : out_(out) {}

    // Walks with a stack of its own: a page of many "over" compositions is a long chain.
    void Walk(const RD_Gob* root) {
        std::vector<const RD_Gob*> pending{root};
        while (!pending.empty()) {
            const RD_Gob* gob = pending.back();
            pending.pop_back();
            if (gob == nullptr)
                continue;
            switch (gob->kind) {
            case GobKind::Compose: {
                const auto* c = static_cast<const ComposeGob*>(gob);
                // A clip (in, out) decides pixels of its own; "over" only draws its operands.
                if (c->op != ComposeOp::Over)
                    Mark(gob, [&](Digest& d) { d.Add(c->op); });
                // The second operand lies under the first: it comes first in drawing order.
                pending.push_back(c->a);
                // Pushed last and therefore popped first, which puts all of b's marks before a's.
                pending.push_back(c->b);
                break;
            }
            case GobKind::Subpage:
                // A subpage leaves no mark of its own; its content is listed as if it stood
                // directly in the page.
                pending.push_back(static_cast<const SubpageGob*>(gob)->page);
                break;
            case GobKind::Drawn: {
                const auto* drawn = static_cast<const DrawnGob*>(gob);
                Mark(gob, [&](Digest& d) {
                    d.Add(drawn->state);
                    d.Add(drawn->matrix);
                    AddShape(d, drawn->shape);
                });
                break;
            }
            case GobKind::Image: {
                const auto* image = static_cast<const ImageGob*>(gob);
                Mark(gob, [&](Digest& d) {
                    // Pixels count by address, which spares reading them. An image decoded again
                    // into another object therefore shows as changed even if it looks the same.
                    d.Add(static_cast<const void*>(image->image.get()));
                    d.Add(image->matrix);
                    d.Add(image->width);
                    d.Add(image->height);
                    d.Add(image->sampling);
                    d.Add(image->antialias);
                });
                break;
            }
            case GobKind::PageFill: {
                const auto* fill = static_cast<const FillGob*>(gob);
                Mark(gob, [&](Digest& d) { d.Add(fill->state); });
                break;
            }
            default:
                // Other kinds are told apart only by their kind and box.
                Mark(gob, [](Digest&) {});
                break;
            }
        }
    }

private:
    // Kind and box enter every digest, so an object that moves or changes size gets a new value
    // whatever fill adds.
    void Mark(const RD_Gob* gob, const std::function<void(Digest&)>& fill) {
        Digest digest;
        digest.Add(gob->kind);
        const Box& box = gob->box;
        digest.Add(box.x0);
        digest.Add(box.y0);
        digest.Add(box.x1);
        digest.Add(box.y1);
        fill(digest);
        // An unbounded object reports the largest finite range, so it overlaps any area the caller
        // compares it with. The digest still holds its stored box.
        constexpr double kAll = std::numeric_limits<double>::max();
        const bool all = gob->unbounded;
        out_.push_back({all ? -kAll : box.x0, all ? -kAll : box.y0, all ? kAll : box.x1,
                        all ? kAll : box.y1, digest.Value()});
    }

    std::vector<RD_DrawnMark>& out_;
};

} // namespace

// Returns the number of marks on the page, not the number copied: with 500 marks and room for 200,
// the first 200 are written and 500 comes back. A call with null and 0 thus asks for the size
// needed.
int RD_page_marks(RD_gob page, RD_DrawnMark* marks, int capacity) {
    Engine& e = TheEngine();
    // -1 sets a null or dead page apart from a live one without marks, which gives 0.
    if (page == nullptr || !e.pool.IsLive(page))
        return -1;
    std::vector<RD_DrawnMark> all;
    // A negative capacity counts as zero; cast directly to size_t it would become an enormous
    // request.
    all.reserve(static_cast<size_t>(std::max(capacity, 0)));
    MarkWalk(all).Walk(page);
    const size_t copied = std::min(all.size(), static_cast<size_t>(std::max(capacity, 0)));
    if (marks != nullptr && copied > 0)
        std::memcpy(marks, all.data(), copied * sizeof(RD_DrawnMark));
    return static_cast<int>(std::min<size_t>(all.size(), std::numeric_limits<int>::max()));
}
