// Graphic objects: reference counts, stale handles, the bounds on nesting and sizes, and long
// chains that render and free without deep recursion.

#include "Rendara/Gob.h"
#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <pthread.h>
#include <vector>

using namespace rendara_test;

namespace {

// Checks that handles, reference counts and limits hold when objects are shared, dropped, nested
// or given extreme values. Objects are made under the current graphics state, combined with
// RD_over, RD_in or RD_out, and rendered to a 50 x 50 mm capture device whose pixels and recorded
// calls are then inspected. The engine's pool holds a new object until RD_release_objects, so a
// test that needs one afterwards takes a reference first. Raster rows count from the top while
// page y runs upwards, so a point is looked up in the row given by the height less its y.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshEngine();
        ASSERT_TRUE(RD_device("capture", 0, 0, 0, 50, 50));
    }
    void TearDown() override { RD_reset(); }

    // A black 5 mm square with its centre at (x + 2.5, 12.5) mm. The colour is set in the current
    // state and stays set after the call.
    static RD_gob Square(double x) {
        RD_gc_color_flat(0, 0, 0);
        RD_rect(x, 10, 5, 5);
        return RD_draw(RD_path());
    }
};

TEST_F(ObjectTest, ReferencesKeepObjectsPastThePool) {
    RD_gob kept = Square(10);
    RD_gob dropped = Square(20);
    // Has to come before the release, which drops the pool's hold on both squares.
    ASSERT_TRUE(RD_inc_ref_gob(kept));
    RD_release_objects();
    // The kept object still renders; the other handle is refused, not followed.
    EXPECT_TRUE(RenderToCapture(kept, 2.0f)) << RD_error();
    // The square's centre: 12.5 mm at 2 pixels per mm is 25 from the left and 25 up from the
    // bottom of 100 rows.
    EXPECT_EQ(Current().raster.Grey(25, 100 - 25), 0);
    EXPECT_FALSE(RD_render(dropped));
    EXPECT_FALSE(RD_inc_ref_gob(dropped));
    // One stale operand is enough to refuse the composition, even though the other is alive.
    EXPECT_EQ(RD_over(dropped, kept), nullptr);
    // This was the last reference, so the object is freed and its handle turns stale.
    ASSERT_TRUE(RD_dec_ref_gob(kept));
    EXPECT_FALSE(RD_dec_ref_gob(kept)); // gone now
}

TEST_F(ObjectTest, OnlyTheCallersOwnReferencesCanBeRemoved) {
    RD_gob dummy = RD_empty();
    // Only the pool holds the object so far, and its reference is not the caller's to remove.
    EXPECT_FALSE(RD_dec_ref_gob(dummy));
    ASSERT_TRUE(RD_inc_ref_gob(dummy));
    ASSERT_TRUE(RD_inc_ref_gob(dummy));
    EXPECT_TRUE(RD_dec_ref_gob(dummy));
    EXPECT_TRUE(RD_dec_ref_gob(dummy));
    // Two references were taken and two given back, so a third removal is refused.
    EXPECT_FALSE(RD_dec_ref_gob(dummy));
    EXPECT_TRUE(RD_render(dummy)); // the pool still holds it
}

TEST_F(ObjectTest, CompositionsHoldTheirOperands) {
    RD_gob a = Square(10);
    RD_gob b = Square(30);
    RD_gob both = RD_over(a, b);
    // Only the composition gets a reference. The squares must outlive the release through it
    // alone.
    ASSERT_TRUE(RD_inc_ref_gob(both));
    RD_release_objects();
    ASSERT_TRUE(RenderToCapture(both, 2.0f));
    EXPECT_EQ(Current().raster.Grey(25, 75), 0);
    // The second square's centre: (30 + 2.5) * 2 = 65.
    EXPECT_EQ(Current().raster.Grey(65, 75), 0);
    EXPECT_TRUE(RD_dec_ref_gob(both));
}

// Runs work on a thread with a small stack, so that a recursive walk of a long chain would
// overflow it for certain.
void OnSmallStack(void (*work)()) {
    // `work` is a plain function pointer, so a lambda passed here cannot capture anything. The
    // join makes the calling thread wait, so the two threads never use the engine at the same time
    // and the work is over before the fixture resets it.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* w) -> void* {
                      // A thread's argument is a void pointer, so the function travels as one and
                      // is cast back here.
                      reinterpret_cast<void (*)()>(w)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(work)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(ObjectTest, LongOverChainsRenderAndFree) {
    OnSmallStack([] {
        // The chain grows through the lower operand, 20000 levels deep. With 512 KiB of stack a
        // recursive walk would have about 26 bytes a level.
        RD_gob page = RD_empty();
        for (int i = 0; i < 20000; ++i)
            page = RD_over(Square(i % 40), page);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(RenderToCapture(page, 1.0f)) << RD_error();
        // Pixel column 12 is covered by the squares that start at x = 8 to 12.
        EXPECT_EQ(Current().raster.Grey(12, 50 - 12), 0);
        // Released on the small stack as well, because freeing the chain must not recurse either.
        RD_release_objects();
    });
}

TEST_F(ObjectTest, NestingThatNeedsGroupsIsBounded) {
    RD_gob clip = Square(10);
    int made = 0;
    // The count of 1000 only ends the loop should the bound fail to.
    for (int i = 0; i < 1000; ++i) {
        RD_gob next = RD_in(Square(10), clip);
        if (!next)
            break;
        // Advanced only after a success, so `clip` is still the deepest valid object when the loop
        // stops.
        clip = next;
        ++made;
    }
    EXPECT_EQ(made, 200);
    EXPECT_NE(std::string(RD_error()).find("too deeply"), std::string::npos);
    // What was made within the bound renders; the page's render reports the refused object once.
    EXPECT_FALSE(RenderToCapture(clip, 1.0f));
    EXPECT_NE(std::string(RD_error()).find("too deeply"), std::string::npos);
    // The same object renders now, as the refusal was used up by the render before.
    EXPECT_TRUE(RenderToCapture(clip, 1.0f)) << RD_error();
}

TEST_F(ObjectTest, BadValuesAreRefusedWhereTheyEnter) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Only two values: the case that claims 1000 dashes passes this same array, so its count must
    // be refused before the values are read.
    const float negative[2] = {-1, 2};
    // The calls run in order while this table is built. The loop below only looks at the results
    // they left.
    struct Case {
        const char* name;
        int result;
    } cases[] = {
        {"move nan", RD_move(nan, 0)},
        {"line inf", RD_line(0, inf)},
        {"rect beyond range", RD_rect(0, 0, 1e9, 1)},
        {"scale nan", RD_scale(nan, 1)},
        {"stroke width negative", RD_gc_stroke_width(-1)},
        {"dash negative", RD_gc_dash(0, 2, negative)},
        {"dash too long", RD_gc_dash(0, 1000, negative)},
        {"arc nan", RD_arc(0, 0, nan, 0, 1, 1)},
        {"restore empty", RD_gc_restore()},
        {"restore matrix empty", RD_restore_matrix()},
        {"colour space", RD_set_render_color_space("CMYK")},
        {"opacity nan", RD_gc_opacity_flat(nan)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.result, 0);
    }
    // Nothing of it reached the path: it is still empty.
    RD_gob path = RD_path();
    EXPECT_TRUE(RenderToCapture(RD_draw(path), 1.0f));
    EXPECT_EQ(Current().raster.Grey(25, 25), 255);
    // Null goes in and null comes out, so a failed call can be passed on without a check between.
    EXPECT_EQ(RD_draw(nullptr), nullptr);
    EXPECT_EQ(RD_draw(RD_empty()), nullptr);
    EXPECT_EQ(RD_wtext(nullptr, 3, nullptr, 0, 0), nullptr);
}

TEST_F(ObjectTest, StacksAreBounded) {
    // 10000 only keeps the loop finite. The saves are not undone here but left to the reset in
    // TearDown.
    int saved = 0;
    while (saved < 10000 && RD_gc_save())
        ++saved;
    EXPECT_EQ(saved, 4096);
    int matrices = 0;
    while (matrices < 10000 && RD_save_matrix())
        ++matrices;
    // The matrix stack has a bound of its own: it takes its full 4096 while the other stack is
    // already full.
    EXPECT_EQ(matrices, 4096);
}

TEST_F(ObjectTest, ArcsOfAnySweepStayBounded) {
    RD_gc_draw_style(RD_DRAW_STROKED);
    // An arc built from a piece for every part of a turn would need pieces without practical limit
    // at a sweep of 1e12, so finishing at all is what is tested.
    EXPECT_TRUE(RD_arc(25, 25, 10, 0, 1e12, 1));
    EXPECT_TRUE(RD_arc(25, 25, 10, 1e12, -1e12, 0));
    EXPECT_TRUE(RenderToCapture(RD_draw(RD_path()), 2.0f)) << RD_error();
}

TEST_F(ObjectTest, PathologicalStrokesAndTextRenderQuickly) {
    // Each of these once kept the rasteriser busy for minutes or made the font machinery fail.
    const auto start = std::chrono::steady_clock::now();
    RD_gc_draw_style(RD_DRAW_STROKED);
    // Over a diagonal of 70.7 mm this pattern would make about 7e31 dashes and gaps.
    const float fine[2] = {1e-30f, 1e-30f};
    RD_gc_dash(0, 2, fine);
    RD_gc_stroke_width(2);
    RD_move(0, 0);
    RD_line(50, 50);
    RD_gob dashed = RD_draw(RD_path());
    // The dash pattern and width belong to the state, so they are replaced before the next stroke
    // is drawn.
    RD_gc_dash(0, 0, nullptr);
    RD_gc_stroke_width(1e300);
    const float dash[2] = {2, 1};
    RD_gc_dash(0, 2, dash);
    RD_move(10, 10);
    RD_line(20, 20);
    RD_gob path = RD_path();
    RD_save_matrix();
    // A width of 1e300 times entries near 1e307 is beyond the largest double, about 1.8e308,
    // although each number is finite by itself and so gets past a check for infinity.
    RD_concat_matrix(1.975e307, 8.625e307, 0, 3.2922e-297, 0, 0);
    RD_gob fat = RD_draw(path);
    // Keeps the extreme matrix away from the text below.
    RD_restore_matrix();
    RD_gc_font(RD_load_font("Liberation Sans", 0), 0, 0);
    // Four equal entries put both axes on one line, so the matrix has no inverse, and the products
    // in its determinant overflow.
    RD_gc_font_matrix(1e300, 1e300, 1e300, 1e300);
    const uint16_t code = 'A';
    RD_gob huge = RD_draw(RD_wtext(&code, 1, nullptr, 10, 10));
    // The opposite end: the determinant, 1e-600, underflows to zero.
    RD_gc_font_matrix(1e-300, 0, 0, 1e-300);
    RD_gob tiny = RD_draw(RD_wtext(&code, 1, nullptr, 10, 10));
    EXPECT_TRUE(RenderToCapture(RD_over(tiny, RD_over(huge, RD_over(fat, dashed))), 4.0f))
        << RD_error();
    // The impossible dash pattern is drawn solid; the other three are left out.
    EXPECT_LT(Current().raster.Grey(100, 100), 20);
    // This pixel is at (15, 40) mm, about 17.7 mm from the diagonal. The dashed line, 2 mm wide,
    // cannot reach it, so it stays white only if the oversized stroke is left out.
    EXPECT_EQ(Current().raster.Grey(60, 40), 255);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A surrogate pair is one character: one glyph at the pair's place, the next glyph placed by
// both of the pair's advances. A unit without its other half stays a glyph of its own.
TEST_F(ObjectTest, ASurrogatePairIsOneGlyph) {
    RD_gc_font(RD_load_font("Liberation Sans", 0), 0, 0);
    RD_gc_font_matrix(1, 0, 0, 1);
    const struct {
        const char* name;
        std::vector<uint16_t> codes;
        // One fewer than the codes in each row, as nothing is placed after the last unit. In the
        // first row B lands at 1 + 2 + 3 = 6, after A's advance and both of the pair's.
        std::vector<float> advances;
        std::vector<double> xs; // of the glyphs
    } rows[] = {
        {"a pair inside", {'A', 0xD834, 0xDD1E, 'B'}, {1, 2, 3}, {0, 1, 6}},
        {"a pair at the end", {'A', 0xD834, 0xDD1E}, {1, 2}, {0, 1}},
        {"a pair alone", {0xD834, 0xDD1E}, {2}, {0}},
        {"a lone leading unit", {'A', 0xD834, 'B'}, {1, 2}, {0, 1, 3}},
        {"units in the wrong order", {0xDD1E, 0xD834, 'B'}, {1, 2}, {0, 1, 3}},
        {"a leading unit at the end", {'A', 0xD834}, {1}, {0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RD_gob run = RD_wtext(row.codes.data(), static_cast<int>(row.codes.size()),
                              row.advances.data(), 0, 0);
        ASSERT_NE(run, nullptr) << RD_error();
        // The cast is unchecked and relies on RD_wtext making a GlyphGob, so the null check must
        // come first.
        const auto& glyphs = static_cast<const rendara::GlyphGob*>(run)->glyphs;
        // Stops here on a wrong count, since the loop indexes `xs` by glyph.
        ASSERT_EQ(glyphs.size(), row.xs.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_DOUBLE_EQ(glyphs[i].x, row.xs[i]) << "glyph " << i;
        }
    }
}

TEST_F(ObjectTest, SharedObjectsAreDrawnOnceForEveryUse) {
    // A faint square over itself, doubled three times: eight layers, each one drawn.
    RD_gc_color_flat(0, 0, 0);
    RD_gc_opacity_flat(0.2);
    RD_rect(10, 10, 20, 20);
    RD_gob layers = RD_draw(RD_path());
    for (int i = 0; i < 3; ++i)
        layers = RD_over(layers, layers);
    ASSERT_TRUE(RenderToCapture(layers, 2.0f)) << RD_error();
    // Each layer lets 0.8 of the white through: 255 * 0.8^8 is about 43. Drawn a single time, the
    // shared square would leave 204. The margin of 3 allows for rounding at each layer.
    EXPECT_NEAR(Current().raster.Grey(40, 60), 255 * std::pow(0.8, 8), 3);
}

TEST_F(ObjectTest, GraphsThatShareTooOftenAreRefusedQuickly) {
    using Compose = RD_gob (*)(RD_gob, RD_gob);
    const struct {
        const char* name;
        Compose compose;
    } cases[] = {{"over", RD_over}, {"in", RD_in}, {"out", RD_out}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Forty doublings: a trillion uses of one square.
        RD_gob page = Square(10);
        // Every step adds one object that uses the previous one twice, so 40 steps make only 40
        // new objects but 2^40 uses. Forty levels are also well below the nesting bound of 200, so
        // the refusal comes from the amount of drawing.
        for (int i = 0; i < 40; ++i)
            page = k.compose(page, page);
        ASSERT_NE(page, nullptr) << RD_error();
        // Composing is allowed and goes untimed. The refusal belongs to the render, which must
        // reach it without walking every use.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(RenderToCapture(page, 1.0f));
        EXPECT_NE(std::string(RD_error()).find("too much"), std::string::npos) << RD_error();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The device was not troubled with a page that cannot be drawn.
        EXPECT_TRUE(Current().calls.empty());
        // What stays within the bound still renders.
        EXPECT_TRUE(RenderToCapture(RD_over(Square(10), Square(20)), 1.0f)) << RD_error();
        // The successful render may have recorded calls, and the next case expects to find none.
        Current().calls.clear();
    }
}

// A reader shaped like fread. Zero may mean the end or a failure, and SourceFailed, in the manner
// of ferror, says it was a failure.
size_t ReadNothing(void*, size_t, size_t, void*) {
    return 0;
}
int SourceFailed(void*) {
    return 1;
}
// Claims one item more than was asked for, a count the parser must refuse instead of taking it as
// the length of its buffer.
size_t ReadTooMuch(void*, size_t, size_t count, void*) {
    return count + 1;
}

TEST_F(ObjectTest, ScriptSourcesThatCannotBeReadAreReported) {
    EXPECT_FALSE(RD_parse_file("/nonexistent/script.rds", nullptr, nullptr));
    EXPECT_NE(std::string(RD_error()).find("cannot be opened"), std::string::npos) << RD_error();
    // A folder may open like a file and fail only when it is read, so a successful open is not
    // enough.
    EXPECT_FALSE(RD_parse_file("/", nullptr, nullptr));
    EXPECT_FALSE(RD_parse(ReadNothing, SourceFailed, nullptr, nullptr, nullptr));
    EXPECT_STREQ(RD_error(), "the script could not be read");
    EXPECT_FALSE(RD_parse(ReadTooMuch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(RD_parse(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ObjectTest, UtfFromUnicodeEncodesEachUnitOnItsOwn) {
    const char16_t text[] = {u'A', u'\u00e9', u'\u20ac', 0xD83D, 0xDE00};
    // With no buffer the call only returns the length needed. Each half of the surrogate pair
    // counts three bytes, where the joined character would take four in all.
    ASSERT_EQ(RD_utf_from_unicode(text, 5, nullptr, 0), 1 + 2 + 3 + 3 + 3);
    char out[12];
    ASSERT_EQ(RD_utf_from_unicode(text, 5, out, sizeof out), 12);
    // Built with an explicit length, because the twelve bytes fill the buffer and leave no room
    // for a terminator.
    EXPECT_EQ(std::string(out, 12), "A\xC3\xA9\xE2\x82\xAC\xED\xA0\xBD\xED\xB8\x80");
    // One byte short gives -1, not a shortened text.
    EXPECT_EQ(RD_utf_from_unicode(text, 5, out, 11), -1);
}

} // namespace
