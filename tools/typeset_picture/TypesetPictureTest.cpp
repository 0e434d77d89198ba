// A styled text (a centred bold heading, justified body paragraphs with an italic run and a tab)
// laid into two regions, drawn glyph by glyph at the positions the letter parameters give, and
// rendered: every glyph lands inside its region, the regions and lines follow the text's order,
// and the picture is written for a look.

#include "FileStorage/ObjectRegistry.h"
#include "Font/FontCache.h"
#include "Font/SizedFont.h"
#include "Rendara/Rendara.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Style/TabStopList.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/AreaRegion.h"
#include "Typesetter/TypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The test builds a text, styles it from a table, has the engine lay it into two frames, then
// reads the lines back from the text and draws them. Two records come out of one loop: a list of
// placed letters, checked for order, and a page picture, rendered through the raster callbacks and
// checked pixel by pixel. Layout lengths are thousandths of a millimetre with y upwards, so they
// are divided by kMm before they reach the renderer, while raster rows count downwards from the
// top.
constexpr double kMm = 1000.0;
constexpr float kPixelsPerMm = 4.0f;
constexpr double kPage = 200.0; // mm, square

// The raster the engine renders into, RGB rows from the top.
struct Raster {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> rgb;
    // Compares the sum of the three channels with 384, so a pixel is dark when its average is
    // below 128. Half-covered edge pixels fall to one side or the other. The caller must keep x
    // and y inside the raster, as nothing is checked here.
    bool Dark(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * columns + x) * 3];
        return p[0] + p[1] + p[2] < 3 * 128;
    }
};
// Shared at file level because the device callbacks receive only the device description. Open
// replaces it, Row fills it, and WritePng and the test read it after the render.
Raster raster;

// Sizes the page to 200 mm * 4 = 800 pixels each way and prepares the buffer that Row writes to.
int Open(RD_DeviceDescription* d) {
    d->columns = static_cast<int32_t>(kPage * kPixelsPerMm);
    d->rows = d->columns;
    d->xResolution = d->yResolution = kPixelsPerMm;
    // Maps millimetres to pixels and turns y over: y' = 800 - 4y, so the page top at 200 mm
    // becomes row 0 and the bottom at 0 mm becomes row 800. The ink check in the test inverts this
    // by hand, so change both together.
    const float t[6] = {kPixelsPerMm,  0, 0,
                        -kPixelsPerMm, 0, static_cast<float>(kPage * kPixelsPerMm)};
    std::memcpy(d->transform, t, sizeof t);
    d->pixelFormat = RD_PIXEL_RGB24;
    raster = Raster{d->columns, d->rows, {}};
    // Starts all white, so a row that never arrives counts as blank paper and not as ink.
    raster.rgb.assign(static_cast<size_t>(d->columns) * d->rows * 3, 255);
    return 1;
}
int Step(RD_DeviceDescription*) {
    return 1;
}
// Copies one row of three bytes per pixel to its place, with no padding between rows. Row numbers
// outside the raster are dropped but still reported as success.
int Row(RD_DeviceDescription* d, const uint8_t* pixels, int32_t row) {
    if (row >= 0 && row < raster.rows) {
        std::memcpy(&raster.rgb[static_cast<size_t>(row) * d->columns * 3], pixels,
                    static_cast<size_t>(d->columns) * 3);
    }
    return 1;
}

bool WritePng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(raster.columns);
    image.height = static_cast<png_uint_32>(raster.rows);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are tightly packed, which matches how Row
    // stores them.
    return png_image_write_to_file(&image, path.c_str(), 0, raster.rgb.data(), 0, nullptr) != 0;
}

// One placed letter: where it stands, in which region and line.
struct Placed {
    int32_t offset;
    char16_t code;
    double x; // mm
    double y;
    size_t region;
    size_t line;
};

// Holds the style table and the text as members, so both outlive the layout and the run list that
// points at the table.
class TypesetPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStyleKinds();
        RegisterTypesettingKind();
        RD_reset();
        RD_init(0);
        RD_register_raster_output_device("picture", "screen", Open, Step, Row, Step, Step);
    }
    // The text is dropped by hand because a fixture's members are otherwise destroyed only after
    // TearDown, when the registry, default style and font cache it was laid out with are already
    // cleared.
    void TearDown() override {
        RD_reset();
        ReleaseTypesetterEngines();
        text_.reset();
        ObjectRegistry::ResetAllForTest();
        ReleaseDefaultStyle();
        ClearFontCache();
    }

    // The table takes ownership of the new style; the reference returned is for setting attributes
    // on it in place.
    Style& AddStyle(const std::string& name, const std::string& parent = "") {
        return *table_.Styles().Insert(std::make_unique<Style>(name, &table_, parent));
    }

    StyleTable table_;
    std::unique_ptr<Text> text_;
};

TEST_F(TypesetPictureTest, GlyphsLandInsideTheirRegionsInReadingOrder) {
    Style& body = AddStyle("Body");
    body.SetString(style_attr::FontFace, "Liberation Serif");
    body.SetMeasure(style_attr::FontSize, PointSize(11));
    body.SetUShort(style_attr::Alignment, 3);
    body.SetMeasure(style_attr::SpaceAfter, 2 * kMm);
    TabStopList stops;
    (void)stops.Add(TabStop(40 * kMm, 0));
    body.SetTabStops(style_attr::TabStops, stops);
    Style& heading = AddStyle("Heading");
    heading.SetString(style_attr::FontFace, "Liberation Serif");
    heading.SetLong(style_attr::FontWeight, 700);
    heading.SetMeasure(style_attr::FontSize, PointSize(16));
    heading.SetUShort(style_attr::Alignment, 1);
    heading.SetMeasure(style_attr::SpaceAfter, 3 * kMm);
    AddStyle("Emphasis").SetLong(style_attr::Italic, 1);

    const std::u16string title = u"Setting type\n";
    const std::u16string first =
        u"Total:\t42 pages. The engine reads each character, makes letters and words, and "
        u"offers every word to the line until the line is full; then it justifies the line and "
        u"commits its letters as parameters along the baseline.\n";
    const std::u16string second =
        u"When a region is full the text goes on in the next one, and a paragraph keeps its "
        u"style across the change, with its emphasised run set in italics as before, until "
        u"the text ends or no region is left.\n";
    text_ = std::make_unique<Text>(title + first + second);
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text_->GetAttributeList(StyleAttributeList::kKindId));
    runs.SetTable(&table_);
    runs.AddReference(text_->PositionAt(0), "Heading");
    // The title is 13 units long with its newline, so Body starts at offset 13. The second
    // paragraph gets no reference of its own.
    runs.AddReference(text_->PositionAt(static_cast<int64_t>(title.size())), "Body");
    // Searching for the phrase keeps the offset right when earlier wording changes. The phrase
    // itself must stay in the second paragraph and be 14 units long, the length used for the range
    // below.
    const auto run = static_cast<int64_t>((title + first + second).find(u"emphasised run"));
    runs.AddModifierReference(TextRange(text_->PositionAt(run), text_->PositionAt(run + 14)),
                              "Emphasis");

    struct Regions : TypesetRegionSource {
        std::vector<std::unique_ptr<AreaRegion>> list;
        std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
            // Stands before the first region until Advance is called. With two regions, Advance
            // gives true, true, false, and Current may be read only after a true, since it indexes
            // next - 1. It borrows the source by pointer, so the source must outlive it.
            struct It : TypesetRegionIterator {
                Regions* regions;
                size_t next = 0;
                bool Advance() override { return ++next <= regions->list.size(); }
                TypesetRegion* Current() const override { return regions->list[next - 1].get(); }
            };
            auto it = std::make_unique<It>();
            it->regions = this;
            return it;
        }
    } regions;
    // Two frames of 85 by 35 mm side by side with a 10 mm gap, small enough that the text has to
    // run on into the second.
    const RealRect frames[2] = {RealRect(10 * kMm, 155 * kMm, 95 * kMm, 190 * kMm),
                                RealRect(105 * kMm, 155 * kMm, 190 * kMm, 190 * kMm)};
    for (const RealRect& frame : frames) {
        regions.list.push_back(std::make_unique<AreaRegion>(frame));
    }
    GetTypesetterEngine(EngineKind::Basic)
        .LayOut(TextRange(text_->PositionAt(0), TextPosition()), regions, 0);

    // The layout is not returned by the engine; it is stored on the text as an attribute list and
    // fetched from there.
    const auto& lines = dynamic_cast<const TypesettingAttributes&>(
        *text_->FindAttributeList(TypesettingAttributes::kKindId));
    ASSERT_GT(lines.LineCount(), 4u);
    ASSERT_TRUE(regions.list[1]->GetTextStart().IsValid()) << "the text reaches region 2";

    // Each letter in the font its style gives there, at the point its parameter names.
    StyleAttributeResolver resolver;
    // The resolver is attached once, and the loop moves it by assigning to this variable before
    // each lookup. The variable must therefore stay alive until Detach.
    TextPosition at = text_->PositionAt(0);
    resolver.AttachAt(at);
    const std::u16string characters = text_->ToString();
    std::map<std::string, RD_font> fonts;
    std::vector<Placed> placed;
    ASSERT_TRUE(RD_device("picture", 0, 0, 0, kPage, kPage)) << RD_error();
    RD_gob page = RD_empty();
    RD_gc_color_flat(0, 0, 0);
    for (size_t l = 0; l < lines.LineCount(); ++l) {
        const TypesetLine& line = lines.LineAt(l);
        const RealPoint start = line.Baseline()->Start();
        // A line belongs to the frame that holds the start of its baseline; whatever is not in the
        // first is counted as the second.
        const size_t region = frames[0].Contains(start) ? 0 : 1;
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            for (size_t i = 0; i < word.LetterCount(); ++i) {
                // Letters of a word match consecutive text units, so letter i of a word starting
                // at offset 20 is the unit at 20 + i.
                const int32_t offset = word.StartOffset() + static_cast<int32_t>(i);
                const char16_t code = characters[static_cast<size_t>(offset)];
                // A letter stores only a parameter along the line's baseline; the baseline turns
                // it into a point.
                const RealPoint p = line.Baseline()->PointAt(word.Letters().At(i));
                placed.push_back({offset, code, p.x / kMm, p.y / kMm, region, l});
                at = text_->PositionAt(offset);
                // Made afresh for each letter, because the lookup results are ignored and a value
                // left from the letter before, such as italic, could otherwise carry over.
                FontSpec spec;
                double size = 0;
                (void)resolver.GetString(style_attr::FontFace, spec.face);
                (void)resolver.GetLong(style_attr::FontWeight, spec.weight);
                (void)resolver.GetLong(style_attr::Italic, spec.italic);
                (void)resolver.GetMeasure(style_attr::FontSize, size);
                const SizedFont font(size, spec);
                // The lookup inserts a null entry for a new name, so each font is loaded at its
                // first letter and reused afterwards.
                RD_font& face = fonts[font.GetEngineFontName()];
                if (face == nullptr) {
                    face = RD_load_font(font.GetEngineFontName().c_str(), 0);
                    ASSERT_NE(face, nullptr) << RD_error();
                }
                RD_gc_font(face, 0, 0);
                RD_gc_font_matrix(size / kMm, 0, 0, size / kMm);
                const uint16_t glyph = code;
                // Drawing one glyph per call keeps the renderer's own advance widths out of the
                // picture, so spacing comes from the layout alone. Each glyph is laid over the
                // page gathered so far.
                page = RD_over(RD_draw(RD_wtext(&glyph, 1, nullptr, p.x / kMm, p.y / kMm)), page);
            }
        }
    }
    resolver.Detach();
    // White is set only now, after the last glyph was made in black, and serves the page fill
    // placed underneath.
    RD_gc_color_flat(1, 1, 1);
    ASSERT_TRUE(RD_render(RD_over(page, RD_page_fill()))) << RD_error();
    EXPECT_TRUE(WritePng(std::string(PICTURE_DIR) + "/typeset-picture.png"));

    // Reading order: the regions in turn, lines downwards, letters of a line left to right.
    for (size_t i = 1; i < placed.size(); ++i) {
        const Placed& a = placed[i - 1];
        const Placed& b = placed[i];
        SCOPED_TRACE(b.offset);
        EXPECT_LT(a.offset, b.offset);
        EXPECT_LE(a.region, b.region);
        if (a.line == b.line) {
            EXPECT_LT(a.x, b.x);
        } else if (a.region == b.region) {
            // Page y grows upwards, so a later line has a smaller y. Lines in different regions
            // are not compared, as the second frame starts again at the top.
            EXPECT_GT(a.y, b.y);
        }
    }
    // Ink only inside the regions (with room below the last baseline for descenders and a
    // little for antialiasing), and some in each.
    size_t inside[2] = {0, 0};
    size_t outside = 0;
    for (int y = 0; y < raster.rows; ++y) {
        for (int x = 0; x < raster.columns; ++x) {
            if (!raster.Dark(x, y)) {
                continue;
            }
            // Takes the pixel's centre back to layout units: pixel (0, 0) gives x = 0.125 mm and y
            // = 199.875 mm.
            const RealPoint p((x + 0.5) / kPixelsPerMm * kMm,
                              (kPage - (y + 0.5) / kPixelsPerMm) * kMm);
            bool found = false;
            for (size_t r = 0; r < 2; ++r) {
                const RealRect& f = frames[r];
                // The widened frames end at 95.5 mm and begin at 104.5 mm, so no pixel can belong
                // to both.
                if (p.x >= f.min.x - 0.5 * kMm && p.x <= f.max.x + 0.5 * kMm &&
                    p.y >= f.min.y - 3 * kMm && p.y <= f.max.y + 0.5 * kMm) {
                    ++inside[r];
                    found = true;
                    break;
                }
            }
            outside += found ? 0 : 1;
        }
    }
    EXPECT_EQ(outside, 0u);
    // At 16 pixels to the square millimetre this asks for more than 62.5 mm² of ink in a region,
    // which a few stray glyphs would not give.
    EXPECT_GT(inside[0], 1000u);
    EXPECT_GT(inside[1], 1000u);
}

} // namespace
