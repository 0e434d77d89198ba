#pragma once

// The retained tree of graphic objects. Objects are reference counted: the object pool, each
// composition or drawn object that holds one as an operand, and the caller's explicit references
// all count. An object is deleted when its count reaches zero; deletion walks long chains
// iteratively, so a page of a hundred thousand "over" compositions frees without deep recursion.

#include "Rendara/GraphicState.h"
#include "Rendara/Matrix.h"
#include "Rendara/PointerSet.h"
#include "Rendara/Rendara.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace rendara {

class DecodedImage;

enum class GobKind { Empty, Path, Glyphs, Drawn, Image, PageFill, Compose, Subpage };
enum class ComposeOp { In, Out, Over };

enum class PathOp : uint8_t { Move, Line, Curve, Close, GroupBreak };

// Path geometry in page millimetres (points went through the matrix when they were given).
struct PathData {
    std::vector<PathOp> ops;
    std::vector<double> points; // x, y pairs: one for move and line, three for curve
    Box box;                    // of all points, control points included
    int groups = 1;             // edge groups, separated by GroupBreak
    bool HasGeometry() const { return !points.empty(); }
};

struct Glyph {
    unsigned long index;
    double x, y; // user millimetres of the run's matrix
};

} // namespace rendara

struct RD_Gob {
    explicit RD_Gob(rendara::GobKind k) : kind(k) {}
    virtual ~RD_Gob() = default;
    RD_Gob(const RD_Gob&) = delete;
    RD_Gob& operator=(const RD_Gob&) = delete;

    const rendara::GobKind kind;
    int refs = 0;
    int callerRefs = 0;
    // Nesting of compositions that need an off-screen group when rendered (in, out); bounded
    // so that rendering recursion is bounded.
    int groupDepth = 0;
    // The objects a render walks through to draw this one, every use of a shared operand
    // counted again (see ObjectPool::kMaxRenderWork).
    uint64_t renderWork = 1;
    // Page-millimetre extent of what the object may paint; `unbounded` for page fills.
    rendara::Box box;
    bool unbounded = false;
};

namespace rendara {

struct EmptyGob : RD_Gob {
    EmptyGob() : RD_Gob(GobKind::Empty) {}
};

struct PathGob : RD_Gob {
    PathGob() : RD_Gob(GobKind::Path) {}
    PathData path;
};

struct GlyphGob : RD_Gob {
    // The run holds its font: a font no run holds may be let go.
    explicit GlyphGob(RD_Font* font);
    ~GlyphGob() override;
    RD_Font* const font;
    Matrix fontMatrix;
    Matrix matrix; // user millimetres of the glyph positions to page millimetres
    std::vector<Glyph> glyphs;
};

struct DrawnGob : RD_Gob {
    DrawnGob() : RD_Gob(GobKind::Drawn) {}
    RD_Gob* shape = nullptr; // a PathGob or GlyphGob, held
    GraphicState state;
    Matrix matrix; // the matrix at drawing time: the pen and dashes of strokes are in its units
};

struct ImageGob : RD_Gob {
    ImageGob() : RD_Gob(GobKind::Image) {}
    std::shared_ptr<DecodedImage> image;
    Matrix matrix;
    double width = 0, height = 0; // natural size, millimetres
    ImageSampling sampling = ImageSampling::Smooth;
    bool antialias = true;
};

struct FillGob : RD_Gob {
    FillGob() : RD_Gob(GobKind::PageFill) {}
    GraphicState state;
};

struct ComposeGob : RD_Gob {
    ComposeGob() : RD_Gob(GobKind::Compose) {}
    ComposeOp op = ComposeOp::Over;
    RD_Gob* a = nullptr; // held
    RD_Gob* b = nullptr; // held
};

struct SubpageGob : RD_Gob {
    SubpageGob() : RD_Gob(GobKind::Subpage) {}
    RD_Gob* page = nullptr; // held
};

// The render work of an object with two operands of the given work, the object itself counting
// one; saturates instead of overflowing.
inline uint64_t CombinedWork(uint64_t a, uint64_t b) {
    constexpr uint64_t kCap = uint64_t{1} << 62;
    return std::min(kCap, 1 + std::min(a, kCap) + std::min(b, kCap));
}

// Every object handed out: the pool's own hold, the set of live objects (so that a stale or
// foreign handle is refused instead of followed) and the bounds on how much one document may
// make.
class ObjectPool {
public:
    static constexpr size_t kMaxObjects = 8'000'000;
    static constexpr int kMaxGroupDepth = 200;
    // A page whose objects share operands can stand for far more drawing than it has objects
    // (an object composed over itself forty times draws a trillion times); a render walks at
    // most this many, like the step bound of a script.
    static constexpr uint64_t kMaxRenderWork = 20'000'000;

    ~ObjectPool();

    // Takes a new object into the pool (one reference); refuses it past the object bound.
    RD_Gob* Adopt(std::unique_ptr<RD_Gob> gob);
    bool IsLive(const RD_Gob* gob) const { return live_.Contains(gob); }
    void Hold(RD_Gob* gob);
    void Release(RD_Gob* gob);
    // Drops the pool's reference to everything adopted so far.
    void ReleaseAll();
    size_t LiveCount() const { return live_.Size(); }

private:
    // Release with a list of work to use.
    void Release(RD_Gob* gob, std::vector<RD_Gob*>& work);

    std::vector<RD_Gob*> held_;
    PointerSet live_;
};

} // namespace rendara
