// The page renderer over a page of the book model: the direct and script routes draw the same
// pixels, the engine's PDF of the page matches its raster, the screen script's exact text, text
// runs, the temporary script file of the file route, and the marks of empty frames.

#include "BasicTesting/PixelMap.h"
#include "BasicTesting/TempFolder.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/IdNameRef.h"
#include "Book/Sections/Page.h"
#include "FileStorage/ObjectRegistry.h"
#include "Font/FontSpec.h"
#include "Font/SizedFont.h"
#include "Graphic/Image.h"
#include "PageTesting/PageTesting.h"
#include "Rendara/Rendara.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/TypesettingAttributes.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_RecordingSurface.h"
#include "rd/EngineApiDevice.h"
#include "rd/EngineSession.h"
#include "rd/PrivateScriptFile.h"
#include "rd/RasterTarget.h"
#include "rd/ScriptWriterDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace page_testing;
namespace fs = std::filesystem;

constexpr float k150Dpi = 150.0f / 25.4f;

class PageRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        RD_reset();
        EngineSession::ResetForTesting();
        RegisterPageKinds();
        WritePicture(scratch_.Path("picture.bmp"), 64, 48);
    }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }

    PageSpec Spec(int words) const {
        PageSpec spec;
        spec.text = Words(words);
        spec.picture = scratch_.Path("picture.bmp");
        return spec;
    }

    const test_support::TempFolder scratch_{"qmrd"};
};

// The screen script of a frame tree, as a view renders it into memory.
std::string ViewScript(FrameNode& root) {
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
        nullptr, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
    renderer->UseScriptMemoryDevice();
    renderer->BeginRaster();
    EXPECT_EQ(CallbackBinding(root, *renderer).IsReady(), 1);
    return std::string(renderer->ScriptText());
}

// Dark pixels in a rectangle of page millimetres (y upwards).
int DarkPixels(const WU_Dib& bitmap, double x0, double y0, double x1, double y1) {
    int count = 0;
    const int h = bitmap.GetHeight();
    for (int y = static_cast<int>(h - y1 * k150Dpi); y < static_cast<int>(h - y0 * k150Dpi); ++y) {
        for (int x = static_cast<int>(x0 * k150Dpi); x < static_cast<int>(x1 * k150Dpi); ++x) {
            count += Grey(bitmap, x, y) < 128 ? 1 : 0;
        }
    }
    return count;
}

TEST_F(PageRendererTest, ScriptRoutesDrawThePixelsOfTheDirectRoute) {
    DemoPage page(Spec(700));
    // The story's layout ran its text from the first column on into the second.
    const FlowFrameSource& columns = page.Story().FrameSource();
    ASSERT_EQ(columns.SegmentCount(), 2);
    EXPECT_EQ(columns.SegmentAt(0)->GetTextStart().Offset(), 0);
    EXPECT_GT(columns.SegmentAt(1)->GetTextStart().Offset(),
              columns.SegmentAt(0)->GetTextEnd().Offset());
    const Rendered direct = RenderPage(page.Root(), Route::Direct, k150Dpi);
    ASSERT_EQ(direct.result, 1) << direct.error;
    // Both columns hold text, the picture and the shapes drew.
    EXPECT_GT(DarkPixels(*direct.bitmap, 15, 150, 102, 282), 20000);
    EXPECT_GT(DarkPixels(*direct.bitmap, 108, 150, 195, 282), 20000);
    EXPECT_GT(DarkPixels(*direct.bitmap, 15, 20, 102, 140), 1000);
    EXPECT_GT(DarkPixels(*direct.bitmap, 108, 28, 192, 135), 1000);
    for (const Route route : {Route::Memory, Route::File}) {
        SCOPED_TRACE(route == Route::Memory ? "memory" : "file");
        const Rendered scripted = RenderPage(page.Root(), route, k150Dpi);
        ASSERT_EQ(scripted.result, 1) << scripted.error;
        const Difference d = Compare(*direct.bitmap, *scripted.bitmap, 0);
        EXPECT_EQ(d.share, 0.0) << "mean " << d.mean;
    }
}

// The frame's style named like the image gives the picture its soft edge: the picture fades
// out towards the frame's outline and keeps its colours inside.
TEST_F(PageRendererTest, APictureTakesTheSoftEdgeOfTheStyleNamedLikeItsImage) {
    const auto meanGrey = [](const WU_Dib& bitmap, double x0, double y0, double x1, double y1) {
        double sum = 0;
        int count = 0;
        const int h = bitmap.GetHeight();
        for (int y = static_cast<int>(h - y1 * k150Dpi); y < static_cast<int>(h - y0 * k150Dpi);
             ++y) {
            for (int x = static_cast<int>(x0 * k150Dpi); x < static_cast<int>(x1 * k150Dpi); ++x) {
                sum += Grey(bitmap, x, y);
                ++count;
            }
        }
        return sum / count;
    };
    PageSpec hard = Spec(10);
    PageSpec soft = Spec(10);
    soft.pictureSoftEdge = 10000.0;
    DemoPage hardPage(hard);
    DemoPage softPage(soft);
    const Rendered withoutEdge = RenderPage(hardPage.Root(), Route::Direct, k150Dpi);
    const Rendered withEdge = RenderPage(softPage.Root(), Route::Direct, k150Dpi);
    ASSERT_EQ(withoutEdge.result, 1) << withoutEdge.error;
    ASSERT_EQ(withEdge.result, 1) << withEdge.error;
    // The picture fills the frame's width (15 to 102 mm) from about 48 to 112 mm up.
    const double hardRim = meanGrey(*withoutEdge.bitmap, 15.5, 70, 16.5, 90);
    const double softRim = meanGrey(*withEdge.bitmap, 15.5, 70, 16.5, 90);
    EXPECT_GT(softRim, hardRim + 60) << "the rim is not faded";
    EXPECT_NEAR(meanGrey(*withEdge.bitmap, 40, 70, 60, 90),
                meanGrey(*withoutEdge.bitmap, 40, 70, 60, 90), 1.0);
    const Rendered script = RenderPage(softPage.Root(), Route::Memory, k150Dpi);
    EXPECT_NE(script.script.find("finish_edge();"), std::string::npos);
}

// The option word is the view's or the job's image-proxies choice: with it on a picture is drawn
// from its preview whatever its size; with it off from the variant for the size it is drawn at,
// or from its own file at full size.
TEST_F(PageRendererTest, TheImageProxiesOptionChoosesThePreviewElseTheVariantForTheSize) {
    const std::string own = scratch_.Path("pics/photo.bmp");
    const std::string preview = scratch_.Path("pics/proxies/photo.bmp");
    const std::string medium = scratch_.Path("pics/med/photo.bmp");
    for (const std::string& file : {own, preview, medium}) {
        fs::create_directories(fs::path(file).parent_path());
        WritePicture(file, 64, 48);
    }
    const struct {
        int32_t option;
        double scale;
        std::string drawn;
    } cases[] = {
        {1, 1.0, preview},
        {1, 0.5, preview},
        {0, 1.0, own},
        {0, 0.5, medium},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", scale " << c.scale);
        Image image{FileName(own)};
        ASSERT_EQ(image.Load(), 1);
        const double w = image.Width();
        const double h = image.Height();
        std::ostringstream out;
        ScriptWriterDevice device(out);
        device.SetOptions(c.option);
        EnginePageRenderer renderer(device, nullptr, k150Dpi, k150Dpi,
                                    MeasureUnit(MeasureUnit::Millimetre));
        EXPECT_EQ(renderer.UsesImageProxies(), c.option);
        ASSERT_EQ(image.Draw(RectangleShape(0, 0, w * c.scale, h * c.scale),
                             RectangleShape(0, 0, w, h), nullptr, renderer, nullptr),
                  1);
        const std::string script = out.str();
        std::smatch named;
        ASSERT_TRUE(std::regex_search(script, named, std::regex("image\\(\"([^\"]*)\"\\)")))
            << script;
        EXPECT_EQ(named[1].str(), c.drawn);
    }
}

TEST_F(PageRendererTest, TheEnginesPdfOfThePageMatchesItsRaster) {
    DemoPage page(Spec(700));
    const Rendered direct = RenderPage(page.Root(), Route::Direct, k150Dpi);
    ASSERT_EQ(direct.result, 1) << direct.error;

    const fs::path pdf = scratch_.Path("page.pdf");
    RD_gob pageObject = nullptr;
    EngineApiDevice device(&pageObject);
    device.SetStringParam("output_file", pdf.string());
    device.BeginDevice("pdf");
    device.EndDevice();
    device.BeginDefaultDocument();
    device.BeginPage("1");
    EnginePageRenderer renderer(device, nullptr, k150Dpi, k150Dpi,
                                MeasureUnit(MeasureUnit::Millimetre));
    ASSERT_EQ(CallbackBinding(page.Root(), renderer).IsReady(), 1);
    ASSERT_NE(RD_render(pageObject), 0) << RD_error();
    ASSERT_NE(RD_end_document(), 0) << RD_error();

    const std::vector<test_support::PixelMap> pages =
        test_support::RasterisePdf(pdf, "-r 150 -gray");
    ASSERT_EQ(pages.size(), 1u);
    const WU_Dib rasterised = ToBitmap(pages[0]);
    // The rasteriser rounds the page's size up to whole pixels.
    ASSERT_NEAR(rasterised.GetWidth(), direct.bitmap->GetWidth(), 1);
    ASSERT_NEAR(rasterised.GetHeight(), direct.bitmap->GetHeight(), 1);
    // Two rasterisers hint and place small glyphs differently (by up to a pixel), so single
    // pixels of text differ; the page's darkness and every millimetre of it agree.
    const Difference d = Compare(*direct.bitmap, rasterised, 64);
    EXPECT_LT(d.mean, 12.0);
    EXPECT_LT(std::fabs(MeanGrey(*direct.bitmap) - MeanGrey(rasterised)), 0.5);
    EXPECT_LT(BlockDifference(*direct.bitmap, rasterised, 6), 5.0);
}

TEST_F(PageRendererTest, AMinimalScreenScriptReadsExactly) {
    FrameNode root;
    root.AppendNode(IdNameRef(), nullptr);
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
        nullptr, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
    renderer->UseScriptMemoryDevice();
    renderer->SetDisplayQuality(0);
    renderer->BeginRaster();
    renderer->SetComments(false);
    // Without a raster target the blocks are written and nothing is rendered.
    EXPECT_EQ(CallbackBinding(root, *renderer).IsReady(), 1);
    EXPECT_EQ(renderer->ScriptText(), "#[device zeph_renderer\n"
                                      "set_dev_param(\"antialias\", 0);\n"
                                      "#]device\n"
                                      "#[document 0.000 0.000 210.000 297.000\n"
                                      "#[page 1\n"
                                      "rect(0,0,0,0);\n"
                                      "auto dummy=path();\n"
                                      "auto ob=array(dummy);\n"
                                      "ob[0]=dummy;\n"
                                      "ob[1]=dummy;\n"
                                      "ob[0]=ob[1] over ob[0];\n"
                                      "page:=ob[0];\n"
                                      "#]page\n"
                                      "#]document\n");
}

TEST_F(PageRendererTest, MarksOfEmptyFramesAreForTheScreenAndNeverForThePageItself) {
    // The mark is a thin outline of the frame's 1 mm square with its diagonals.
    const std::string mark = "rect(0.000,0.000,1.000,1.000);";
    Page page;
    BasicFrameItem emptyFrame;
    FrameNode emptyTree(&emptyFrame);
    struct Case {
        const char* name;
        FrameNode& root;
        bool printed;
        bool marked;
    };
    const Case cases[] = {
        {"the page on a screen", page.BuildFrameTree(true), false, false},
        {"the page printed", page.BuildFrameTree(true), true, false},
        {"an empty frame on a screen", emptyTree, false, true},
        {"an empty frame printed", emptyTree, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script;
        if (c.printed) {
            std::ostringstream out;
            ScriptWriterDevice device(out);
            EnginePageRenderer renderer(device, nullptr, k150Dpi, k150Dpi,
                                        MeasureUnit(MeasureUnit::Millimetre));
            renderer.SetSkipPage(true);
            (void)CallbackBinding(c.root, renderer).IsReady();
            script = out.str();
        } else {
            script = ViewScript(c.root);
        }
        EXPECT_EQ(script.find(mark) != std::string::npos, c.marked) << script;
    }
}

TEST_F(PageRendererTest, ARenderForADeviceContextIsCopiedIntoItsClipBox) {
    DemoPage page(Spec(200));
    WU_RecordingSurface surface;
    // A printer of 2 pixels a millimetre; its clip box a part of the sheet.
    WU_DeviceContext dc(DeviceMetrics::ForRaster(WU_DeviceKind::Printer, 420, 594, 51, 24),
                        &surface);
    dc.Metrics().clipBox = UT_IntRect{10, 20, 110, 90};
    ASSERT_TRUE(dc.Metrics().SetMappingMode(WU_MappingMode::LoMetric));
    const DeviceMetrics before = dc.Metrics();
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForPrint(
        &dc, false, 0, nullptr, MeasureUnit(MeasureUnit::Millimetre));
    renderer->BeginRaster();
    EXPECT_EQ(renderer->PixelsX(10000), 20);
    ASSERT_EQ(CallbackBinding(page.Root(), *renderer).IsReady(), 1) << renderer->ErrorText();
    // The bitmap, 100 by 70 pixels, goes to the clip box in pixels; the mapping comes back.
    ASSERT_EQ(surface.Calls().size(), 1u);
    EXPECT_EQ(surface.Calls()[0].rfind("StretchBand 10 20 110 90 from 24 bits 0 100x70", 0), 0u)
        << surface.Calls()[0];
    EXPECT_EQ(dc.Metrics().mappingMode, before.mappingMode);
    EXPECT_EQ(dc.Metrics().windowExtent, before.windowExtent);
}

// The glyph statements of a script: the codes and the advance text of each.
std::vector<std::pair<std::string, std::string>> GlyphRuns(std::string_view script) {
    static const std::regex glyphs(
        R"re(ob\[\d+\]:?=draw\(text\(\[array ([0-9,]*)\],"([^"]*)"\)\);)re");
    std::vector<std::pair<std::string, std::string>> runs;
    const std::string text(script);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), glyphs);
         it != std::sregex_iterator(); ++it) {
        runs.emplace_back((*it)[1], (*it)[2]);
    }
    return runs;
}

TEST_F(PageRendererTest, TextRunsSpanBlanksAndFollowTheCapitalsAttribute) {
    struct Case {
        const char* name;
        const char16_t* text;
        bool capitals;
        int32_t largeFrom;
        std::vector<std::string> codes; // of each run
    };
    const Case cases[] = {
        {"A, blank, B: one run, one advance over the blank", u"A B", false, -1, {"65,66"}},
        {"one letter: an empty advance list", u"A", false, -1, {"65"}},
        {"capitals: lower case drawn upper case", u"ab", true, -1, {"65,66"}},
        {"a style change inside a word: two runs", u"ABC", false, 1, {"65", "66,67"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageSpec spec;
        spec.text = c.text;
        spec.textOnly = true;
        spec.capitals = c.capitals;
        spec.largeFrom = c.largeFrom;
        DemoPage page(spec);
        const std::string script = ViewScript(page.Root());
        const auto runs = GlyphRuns(script);
        ASSERT_EQ(runs.size(), c.codes.size()) << script;
        for (size_t r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r].first, c.codes[r]);
            // n letters, n - 1 advances.
            const std::string& advances = runs[r].second;
            EXPECT_EQ(advances.empty() ? 0 : std::count(advances.begin(), advances.end(), ' ') + 1,
                      std::count(c.codes[r].begin(), c.codes[r].end(), ','));
        }
        if (c.codes.size() == 1 && runs[0].second.find(' ') == std::string::npos &&
            !runs[0].second.empty()) {
            // The advance is the distance between the two letters as laid out.
            EXPECT_NEAR(std::stod(runs[0].second),
                        page.LetterDistance(0, static_cast<int32_t>(page.GetText().Length()) - 1),
                        0.001);
        }
        if (c.codes.size() == 2) {
            // The second run starts with a move to its own first letter.
            const size_t second = script.find("text([array " + c.codes[1]);
            const size_t move = script.rfind("move(", second);
            EXPECT_GT(move, script.find("text([array " + c.codes[0]));
        }
    }
}

// Every letter of a run is drawn in its modifier style and no other letter is: a run covers its
// last letter too, also where it ends inside a word or on the text's last character.
TEST_F(PageRendererTest, EachLetterIsDrawnInTheModifierStyleNamedOnItsCharacter) {
    const std::u16string text = u"arrived from the end";
    const struct {
        const char* name;
        int32_t first;
        int32_t last;
    } rows[] = {
        {"ending inside a word", 0, 15},
        {"one word", 8, 11},
        {"one letter", 14, 14},
        {"reaching the last character", 17, 19},
    };
    static const std::regex statement(
        R"re(load_font\("\[font\]([^"]*)"\)|text\(\[array ([0-9,]*)\])re");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PageSpec spec;
        spec.text = text;
        spec.textOnly = true;
        spec.emphasisFirst = row.first;
        spec.emphasisLast = row.last;
        DemoPage page(spec);
        std::string expected;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u' ') {
                const auto at = static_cast<int32_t>(i);
                expected += at >= row.first && at <= row.last ? "I" : "r";
            }
        }
        const std::string script = ViewScript(page.Root());
        // Each drawn letter as I (italic font) or r, in the order drawn.
        std::string drawn;
        bool italic = false;
        for (auto it = std::sregex_iterator(script.begin(), script.end(), statement);
             it != std::sregex_iterator(); ++it) {
            if ((*it)[1].matched) {
                italic = (*it)[1].str().find(":italic") != std::string::npos;
                continue;
            }
            const std::string codes = (*it)[2];
            const auto letters = std::count(codes.begin(), codes.end(), ',') + 1;
            drawn += std::string(static_cast<size_t>(letters), italic ? 'I' : 'r');
        }
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(std::count(expected.begin(), expected.end(), 'I'),
                  row.last - row.first + 1 -
                      std::count(text.begin() + row.first, text.begin() + row.last + 1, u' '));
    }
}

// The letters are read without stepping a position through each of them: the styles they are
// drawn in must still be those a position walked letter by letter stands in. A text of many
// blocks (128 characters each) under a paragraph style that changes twice, with modifier runs
// across a block boundary, across a paragraph change, of one letter, inside the characters no
// line shows, and reaching the text's end; each line leaves its last ten characters out.
TEST_F(PageRendererTest, LettersAreDrawnInTheStylesOfALetterByLetterWalk) {
    constexpr int32_t kLength = 900;
    constexpr int32_t kLine = 60;
    constexpr int32_t kShown = 50;
    StyleTable styles;
    const auto add = [&styles](const char* name, int32_t weight, int32_t italic) {
        Style* style = styles.Styles().Insert(std::make_unique<Style>(name, &styles, ""));
        style->SetString(style_attr::FontFace, "Liberation Serif");
        style->SetMeasure(style_attr::FontSize, PointSize(10));
        style->SetLong(style_attr::FontWeight, weight);
        style->SetLong(style_attr::Italic, italic);
    };
    add("Body", 400, 0);
    add("Heading", 700, 0);
    add("Emphasis", 400, 1);
    std::u16string characters;
    for (int32_t i = 0; i < kLength; ++i) {
        characters += static_cast<char16_t>(u'a' + i % 26);
    }
    Text text(characters);
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text.GetAttributeList(StyleAttributeList::kKindId));
    runs.SetTable(&styles);
    runs.AddReference(text.PositionAt(0), "Body");
    runs.AddReference(text.PositionAt(300), "Heading");
    runs.AddReference(text.PositionAt(600), "Body");
    for (const auto& [first, last] : std::vector<std::pair<int32_t, int32_t>>{
             {120, 135}, {290, 310}, {500, 500}, {352, 357}, {880, kLength - 1}}) {
        runs.AddModifierRun(TextRange(text.PositionAt(first), text.PositionAt(last)), "Emphasis");
    }
    auto lines = std::make_unique<TypesettingAttributes>();
    for (int32_t start = 0; start < kLength; start += kLine) {
        const double height = 280000.0 - start * 300.0;
        lines->AddLine(LineBaseline({10000, height}, {190000, height}));
        lines->AddWord();
        for (int32_t i = 0; i < kShown && start + i < kLength; ++i) {
            lines->AddLetter(text.PositionAt(start + i), i / double{kShown});
        }
    }
    text.AddAttributeList(std::move(lines));

    // The engine font of each shown letter, as a position stepped through every character
    // finds its style.
    std::vector<std::string> expected;
    {
        TextPosition walk = text.PositionAt(0);
        StyleAttributeResolver resolver;
        resolver.AttachAt(walk);
        for (int32_t offset = 0; offset < kLength; ++offset, walk.Next()) {
            if (offset % kLine >= kShown) {
                continue;
            }
            FontSpec spec;
            (void)resolver.GetString(style_attr::FontFace, spec.face);
            (void)resolver.GetLong(style_attr::FontWeight, spec.weight);
            (void)resolver.GetLong(style_attr::Italic, spec.italic);
            expected.push_back(SizedFont(PointSize(12), spec).GetEngineFontName());
        }
    }
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
        nullptr, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
    renderer->UseScriptMemoryDevice();
    renderer->BeginRaster();
    renderer->DrawTextRange(TextRange(text.PositionAt(0), TextPosition()), 0);
    const std::string script(renderer->ScriptText());
    static const std::regex statement(
        R"re(load_font\("\[font\]([^"]*)"\)|text\(\[array ([0-9,]*)\])re");
    std::vector<std::string> drawn;
    std::string font;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), statement);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1].matched) {
            font = (*it)[1];
            continue;
        }
        const std::string codes = (*it)[2];
        drawn.insert(drawn.end(),
                     static_cast<size_t>(std::count(codes.begin(), codes.end(), ',') + 1), font);
    }
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        const int32_t offset =
            static_cast<int32_t>(i / kShown) * kLine + static_cast<int32_t>(i % kShown);
        EXPECT_EQ(drawn[i], expected[i]) << "letter at " << offset;
    }
    // The walk met every kind of style: the test would show nothing if the fonts were one.
    EXPECT_GE(std::set<std::string>(expected.begin(), expected.end()).size(), 2u);
}

// "ab" on a first line and "cd" on a second whose baseline holds a value that is not a number
// (a damaged stored layout), drawn by the direct route and by a script in memory.
TEST_F(PageRendererTest, LettersAtPointsThatAreNoNumbersDrawAlikeByBothRoutes) {
    constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinite = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        LineBaseline second;
    } cases[] = {
        // The run's start has a number across only: the move to it is the one value changed.
        {"a height that is no number", {{10000, kNoNumber}, {60000, kNoNumber}}},
        {"a start across that is no number", {{kNoNumber, 50000}, {60000, 50000}}},
        // The advance between the two letters is infinite.
        {"an end infinitely high", {{10000, 50000}, {60000, kInfinite}}},
    };
    StyleTable styles;
    Style* body = styles.Styles().Insert(std::make_unique<Style>("Body", &styles, ""));
    body->SetString(style_attr::FontFace, "Liberation Serif");
    body->SetMeasure(style_attr::FontSize, PointSize(14));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Text text(u"abcd");
        auto& runs =
            dynamic_cast<StyleAttributeList&>(*text.GetAttributeList(StyleAttributeList::kKindId));
        runs.SetTable(&styles);
        runs.AddReference(text.PositionAt(0), "Body");
        auto lines = std::make_unique<TypesettingAttributes>();
        lines->AddLine(LineBaseline({10000, 100000}, {60000, 100000}));
        lines->AddWord();
        lines->AddLetter(text.PositionAt(0), 0.0);
        lines->AddLetter(text.PositionAt(1), 0.1);
        lines->AddLine(c.second);
        lines->AddWord();
        lines->AddLetter(text.PositionAt(2), 0.0);
        lines->AddLetter(text.PositionAt(3), 0.1);
        text.AddAttributeList(std::move(lines));

        constexpr float kPixelsPerMm = 2.0f;
        std::optional<WU_Dib> drawn[2];
        for (const bool direct : {true, false}) {
            WU_Dib& bitmap = drawn[direct ? 0 : 1].emplace(420, 594, 24);
            RasterTarget target;
            target.SetSource(&bitmap);
            target.SetScale(kPixelsPerMm, kPixelsPerMm);
            std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
                &target, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
            if (!direct) {
                renderer->UseScriptMemoryDevice();
            }
            renderer->BeginRaster();
            (void)renderer->ResetObjects();
            renderer->SetClipDepth(0);
            renderer->DrawTextRange(TextRange(text.PositionAt(0), TextPosition()), 0);
            ASSERT_EQ(renderer->FinishAndRender(), 1) << renderer->ErrorText();
        }
        EXPECT_LT(MeanGrey(*drawn[0]), 255.0);
        const Difference d = Compare(*drawn[0], *drawn[1], 0);
        EXPECT_EQ(d.share, 0.0) << "mean " << d.mean;
    }
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        saved_ = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST_F(PageRendererTest, TheScriptFileIsPrivateAndGoneAfterRelease) {
    const test_support::TempFolder runtime("qmrd");
    const test_support::TempFolder open("qmrd");
    fs::permissions(open.Path(), fs::perms::all);
    const fs::path ours = fs::temp_directory_path() / ("quillmark-" + std::to_string(geteuid()));
    enum class Place { Runtime, OurFolder, Memory };
    struct Case {
        const char* name;
        fs::path runtime;
        fs::path temp;
        Place place;
    };
    const Case cases[] = {
        {"a private runtime folder holds it", runtime.Path(), fs::temp_directory_path(),
         Place::Runtime},
        {"a runtime folder others may enter is passed over for ours", open.Path(),
         fs::temp_directory_path(), Place::OurFolder},
        {"without a private folder the script stays in memory", open.Path(),
         open.Path("missing/folder"), Place::Memory},
    };
    DemoPage page(Spec(50));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", c.runtime.string());
        const ScopedEnvironment tempFolder("TMPDIR", c.temp.string());
        std::string file;
        {
            WU_Dib bitmap(100, 100, 24);
            RasterTarget target;
            target.SetSource(&bitmap);
            target.SetScale(1, 1);
            std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
                &target, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
            EXPECT_EQ(renderer->UseScriptFileDevice(), c.place != Place::Memory);
            file = renderer->ScriptFileName();
            if (c.place == Place::Memory) {
                EXPECT_EQ(file, "");
            } else {
                EXPECT_EQ(fs::path(file).parent_path(),
                          c.place == Place::Runtime ? c.runtime : ours);
                struct stat info {};
                ASSERT_EQ(stat(file.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0777, 0600u);
            }
            renderer->BeginRaster();
            EXPECT_EQ(CallbackBinding(page.Root(), *renderer).IsReady(), 1)
                << renderer->ErrorText();
            EXPECT_LT(MeanGrey(bitmap), 255.0);
            EXPECT_EQ(renderer->ScriptText().empty(), c.place != Place::Memory);
        }
        if (!file.empty()) {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

} // namespace
