/*
 * Builds a book page in code, renders it and measures how far two renders differ. A DemoPage first
 * puts frames, each tied to a named page flow, on a page frame; it then adds stories under the
 * same names, so text and picture find their frames. RenderPage draws a frame tree into a bitmap
 * by one of three routes and hands back the error and script text as well. The comparison
 * functions reduce 24-bit bitmaps to grey values and compare them pixel by pixel or block by
 * block.
 */
#include "PageTesting/PageTesting.h"

#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sets/PageFrameSet.h"
#include "Book/Sets/SetRef.h"
#include "FileStorage/FileName.h"
#include "Font/FontSpec.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "Shape/ShapeKinds.h"
#include "Style/PlacementGeometry.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Text/TextRange.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"
#include "rd/RasterTarget.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>

namespace page_testing {

namespace {

// Page coordinates are micrometres counted up from the bottom edge, so lengths written in
// millimetres are multiplied by this.
constexpr double kMm = 1000.0;
constexpr double kPageWidth = 210.0;
constexpr double kPageHeight = 297.0;

RealRect MmRect(double x0, double y0, double x1, double y1) {
    return RealRect(x0 * kMm, y0 * kMm, x1 * kMm, y1 * kMm);
}

// Appends the lowest `bytes` bytes of the value, low byte first: 54 in 4 bytes gives 54, 0, 0, 0.
void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

} // namespace

void RegisterPageKinds() {
    RegisterStyleKinds();
    RegisterShapeKinds();
    RegisterAllPageItemKinds();
    RegisterTypesettingKind();
    RegisterImageHandlerKinds();
}

std::u16string Words(int count) {
    // The fixed seed gives the same words on every run with the same standard library, so renders
    // of the text can be compared.
    std::mt19937 random(47);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    for (int w = 0; w < count; ++w) {
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            text += static_cast<char16_t>(u'a' + letter(random));
        }
        // Each word is followed by one separator, the last one too: words 80, 160 and so on end in
        // a line break, the others in a space.
        text += (w + 1) % 80 == 0 ? u'\n' : u' ';
    }
    return text;
}

void WritePicture(const std::filesystem::path& path, int w, int h) {
    // Bitmap rows fill whole groups of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 makes a
    // stride of 16.
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(h);
    std::vector<uint8_t> b{'B', 'M'};
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40, so
    // the file's size is 54 plus the pixel bytes.
    PutLe(b, 54 + pixelBytes, 4);
    PutLe(b, 0, 4);
    PutLe(b, 54, 4);
    PutLe(b, 40, 4);
    PutLe(b, static_cast<uint32_t>(w), 4);
    PutLe(b, static_cast<uint32_t>(h), 4);
    PutLe(b, 1, 2);
    PutLe(b, 24, 2);
    PutLe(b, 0, 4);
    PutLe(b, pixelBytes, 4);
    PutLe(b, 2835, 4); // 72 dots an inch
    PutLe(b, 2835, 4);
    PutLe(b, 0, 4);
    PutLe(b, 0, 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each quarter gets its own mix of the three channels, so a flipped or mirrored
            // picture shows. With an odd width the right half is the wider: 5 pixels split into 2
            // and 3.
            const bool right = x >= w / 2;
            const bool top = y >= h / 2;          // rows are stored bottom row first
            b.push_back(right ? 200 : 30);        // blue
            b.push_back(top ? 180 : 60);          // green
            b.push_back(right == top ? 220 : 40); // red
        }
        // Pads the row with the 0 to 3 bytes that its stride has beyond its pixels.
        b.resize(b.size() + (stride - static_cast<uint32_t>(w) * 3), 0);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

DemoPage::DemoPage(const PageSpec& spec) : frame_(new PageFrame) {
    RegisterPageKinds();
    // Lets the article reach the styles that MakeText adds to this table. The table is declared
    // before the section, so it outlives the article.
    section_.article.SetParentStyleTable(&styles_);
    auto* set = new PageFrameSet;
    set->AddFrame(*frame_, -1);
    page_ = new SetRef(*set);
    section_.pages.InsertAt(*page_, -1);

    // The columns come before their story: adding the story pairs it with the page flow "story" by
    // name, and its text is laid out as soon as it is set.
    AddColumns(spec.columnBottom);
    if (!spec.textOnly) {
        AddPicture(spec.pictureSoftEdge);
        AddShapes();
    }
    story_ = &AddStory("story");
    // The story lays its text out through the columns as it takes it.
    (void)story_->SetText(MakeText(spec));
    if (!spec.textOnly) {
        ArticleFlowEntry& picture = AddStory("picture");
        (void)picture.SetImageFile(FileName(spec.picture.string()));
        // The image takes the name of the frame's style, which is how that style's soft edge
        // reaches it. A picture that gave no image has nothing to name.
        if (spec.pictureSoftEdge > 0.0 && picture.GetImage() != nullptr) {
            picture.GetImage()->SetName("Picture");
        }
    }
}

ArticleFlowEntry& DemoPage::AddStory(std::string_view name) {
    auto story = std::make_unique<ArticleFlowEntry>(name);
    // The reference is taken before the move below, which leaves `story` empty.
    ArticleFlowEntry& added = *story;
    (void)added.AddFlowPair(*page_, name, -1);
    (void)section_.article.AddFlow(std::move(story));
    return added;
}

std::unique_ptr<Text> DemoPage::MakeText(const PageSpec& spec) {
    Style* body = styles_.Styles().Insert(std::make_unique<Style>("Body", &styles_, ""));
    body->SetString(style_attr::FontFace, "Liberation Serif");
    body->SetMeasure(style_attr::FontSize, PointSize(spec.points));
    body->SetUShort(style_attr::Alignment, 3);
    if (spec.capitals) {
        body->SetLong(style_attr::SizedFontField, 1);
    }
    auto text = std::make_unique<Text>(spec.text);
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
    // "Body" applies from the first character. With 9 points, a "Large" reference further on
    // switches to 18 points from its own character.
    runs.AddReference(text->PositionAt(0), "Body");
    if (spec.largeFrom >= 0) {
        Style* large = styles_.Styles().Insert(std::make_unique<Style>("Large", &styles_, ""));
        large->SetString(style_attr::FontFace, "Liberation Serif");
        large->SetMeasure(style_attr::FontSize, PointSize(2 * spec.points));
        runs.AddReference(text->PositionAt(spec.largeFrom), "Large");
    }
    // Only the first index is tested, so a caller who sets it must set the last one too; its
    // default is -1.
    if (spec.emphasisFirst >= 0) {
        Style* emphasis =
            styles_.Styles().Insert(std::make_unique<Style>("Emphasis", &styles_, ""));
        emphasis->SetLong(style_attr::Italic, 1);
        runs.AddModifierRun(
            TextRange(text->PositionAt(spec.emphasisFirst), text->PositionAt(spec.emphasisLast)),
            "Emphasis");
    }
    return text;
}

void DemoPage::AddColumns(double bottom) {
    (void)frame_->AddFlow(std::make_unique<PageFlowEntry>("story"));
    const double top = kPageHeight - 15.0;
    // Two columns 87 mm wide with 6 mm between them, inside side margins of 15 mm. The right one
    // comes second, so it follows the left in the flow and is the one left in lastColumn_.
    for (const RealRect& column : {MmRect(15, bottom, 102, top), MmRect(108, bottom, 195, top)}) {
        auto* item = new TextFrameItem;
        (void)item->SetShape(RectangleShape(column));
        (void)frame_->AddFrameToFlowByName(*item, "story", -1);
        lastColumn_ = item;
    }
}

// The frame sits under the left column and ends at 140 mm, 10 mm below the default column bottom.
void DemoPage::AddPicture(double softEdge) {
    (void)frame_->AddFlow(std::make_unique<PageFlowEntry>("picture"));
    auto* item = new ImageFrameItem;
    (void)item->SetShape(RectangleShape(MmRect(15, 20, 102, 140)));
    item->SetName("Picture");
    // This style lives in the item's own table rather than the book's, under the name the
    // constructor also gives the image.
    Style& style =
        *item->EnsureStyleTable().Styles().Insert(std::make_unique<Style>("Picture", nullptr, ""));
    // No outline; the picture fitted whole into the frame.
    style.SetShort(style_attr::PaletteColoursOn, 0);
    PlacementGeometry whole;
    whole.fitMode = 0;
    style.SetPlacement(style_attr::ContentPlacement, whole);
    if (softEdge > 0.0) {
        style.SetMeasure(style_attr::FrameMeasure, softEdge);
    }
    (void)frame_->AddFrameToFlowByName(*item, "picture", -1);
}

void DemoPage::AddShapes() {
    // The box spans 110 to 190 mm across and 30 to 90 mm up, so its middle is the ring's centre,
    // (150, 60). Both join the frame as items of their own before they are put into the group.
    auto* box = new ShapeItem(std::make_unique<RectangleShape>(MmRect(110, 30, 190, 90)));
    auto* ring =
        new ShapeItem(std::make_unique<CircleShape>(RealPoint(150 * kMm, 60 * kMm), 25 * kMm));
    auto* group = new GroupItem;
    (void)frame_->AddItem(*box);
    (void)frame_->AddItem(*ring);
    (void)frame_->AddItem(*group);
    (void)frame_->AddToGroup(*group, *box, -1);
    (void)frame_->AddToGroup(*group, *ring, -1);
    auto* oval = new ShapeItem(
        std::make_unique<EllipseShape>(RealPoint(150 * kMm, 120 * kMm), 40 * kMm, 12 * kMm));
    (void)frame_->AddItem(*oval);
}

int32_t DemoPage::CharactersSet() const {
    // The last column's range ends on the last character set, so an end offset of 99 means 100
    // characters. An end that is not valid counts as the whole text.
    const TextPosition& end = lastColumn_->GetTextRange().End();
    return end.IsValid() ? end.Offset() + 1 : static_cast<int32_t>(story_->GetText()->Length());
}

// Searches every laid-out letter for the two character offsets and measures between their points
// on the baselines, which may belong to different lines. Gives -1 when either character was not
// laid out or the text has no typesetting yet.
double DemoPage::LetterDistance(int32_t first, int32_t second) const {
    const auto* lines = dynamic_cast<const TypesettingAttributes*>(
        story_->GetText()->FindAttributeList(TypesettingAttributes::kKindId));
    std::optional<RealPoint> points[2];
    for (size_t l = 0; lines != nullptr && l < lines->LineCount(); ++l) {
        const TypesetLine& line = lines->LineAt(l);
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            for (size_t i = 0; i < word.LetterCount(); ++i) {
                // A letter's place in the text is its word's start plus its index: letter 2 of a
                // word starting at 10 is character 12.
                const int64_t offset = word.StartOffset() + static_cast<int64_t>(i);
                // Both characters are tested for every letter, so the same offset given twice
                // fills both points and gives 0.
                for (int k = 0; k < 2; ++k) {
                    if (offset == (k == 0 ? first : second)) {
                        points[k] =
                            line.Baseline()->PointAt(word.ParameterAt(static_cast<ptrdiff_t>(i)));
                    }
                }
            }
        }
    }
    if (!points[0] || !points[1]) {
        return -1;
    }
    // Points 3000 and 4000 micrometres apart across and up give 5 mm.
    return std::hypot(points[1]->x - points[0]->x, points[1]->y - points[0]->y) / kMm;
}

WU_Dib ToBitmap(const test_support::PixelMap& page) {
    WU_Dib bitmap(page.columns, page.rows, 24);
    std::vector<uint8_t> bgr(static_cast<size_t>(page.columns) * 3);
    for (int y = 0; y < page.rows; ++y) {
        // The source rows are packed without padding, so row y starts y * columns * 3 bytes in.
        // Each pixel is turned from red-green-blue to blue-green-red in one reused row buffer.
        const uint8_t* rgb = page.rgb.data() + static_cast<size_t>(y) * page.columns * 3;
        uint8_t* out = bgr.data();
        for (int x = 0; x < page.columns; ++x, rgb += 3, out += 3) {
            out[0] = rgb[2];
            out[1] = rgb[1];
            out[2] = rgb[0];
        }
        bitmap.SetRowFromBgr(0, y, bgr, page.columns);
    }
    return bitmap;
}

Rendered RenderPage(FrameNode& root, Route route, float pixelsPerMm, WU_Dib* into) {
    Rendered rendered;
    if (into == nullptr) {
        // At 4 pixels a millimetre an A4 page becomes 840 x 1188 pixels. The result owns this
        // bitmap; with a bitmap of the caller's, its own pointer stays null.
        rendered.bitmap = std::make_unique<WU_Dib>(
            static_cast<int32_t>(std::lround(kPageWidth * pixelsPerMm)),
            static_cast<int32_t>(std::lround(kPageHeight * pixelsPerMm)), 24);
        into = rendered.bitmap.get();
    }
    RasterTarget target;
    target.SetSource(into);
    target.SetScale(pixelsPerMm, pixelsPerMm);
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
        &target, nullptr, 0, MeasureUnit(MeasureUnit::Millimetre));
    // The route is chosen before the raster begins; Direct sets no script device. When the file
    // device is refused, the result returns with an error, a result of 0 and an undrawn bitmap.
    if (route == Route::Memory) {
        renderer->UseScriptMemoryDevice();
    } else if (route == Route::File && !renderer->UseScriptFileDevice()) {
        rendered.error = "no script file";
        return rendered;
    }
    renderer->BeginRaster();
    renderer->SetComments(false);
    // The binding is a temporary that ends with this statement, so the error and script texts are
    // read after it has gone.
    rendered.result = CallbackBinding(root, *renderer).IsReady();
    rendered.error = renderer->ErrorText();
    rendered.script = std::string(renderer->ScriptText());
    return rendered;
}

namespace {

// The comparisons walk every pixel of whole pages: rows are found once, not per pixel.
int GreyInRow(const uint8_t* row, int x) {
    const uint8_t* p = row + static_cast<size_t>(x) * 3;
    // The plain average does not depend on channel order, and whole-number division drops the
    // remainder: 200, 180 and 221 give 200.
    return (p[0] + p[1] + p[2]) / 3;
}

} // namespace

int Grey(const WU_Dib& bitmap, int x, int y) {
    return GreyInRow(bitmap.RowAddress(y), x);
}

Difference Compare(const WU_Dib& a, const WU_Dib& b, int tolerance) {
    Difference d;
    // Only the area both bitmaps share is compared, from the top left corner.
    const int w = std::min(a.GetWidth(), b.GetWidth());
    const int h = std::min(a.GetHeight(), b.GetHeight());
    double total = 0;
    double over = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* rowA = a.RowAddress(y);
        const uint8_t* rowB = b.RowAddress(y);
        for (int x = 0; x < w; ++x) {
            const int diff = std::abs(GreyInRow(rowA, x) - GreyInRow(rowB, x));
            total += diff;
            // Strictly more than the tolerance counts: with 10, a difference of 10 is let through
            // and 11 is not.
            over += diff > tolerance ? 1 : 0;
        }
    }
    const double n = static_cast<double>(w) * h;
    d.mean = n > 0 ? total / n : 0;
    d.share = n > 0 ? over / n : 0;
    return d;
}

double MeanGrey(const WU_Dib& bitmap) {
    const int w = bitmap.GetWidth();
    double total = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const uint8_t* row = bitmap.RowAddress(y);
        for (int x = 0; x < w; ++x) {
            // Each grey is already rounded down, so the mean can lie up to two thirds of a level
            // below that of the raw channels.
            total += GreyInRow(row, x);
        }
    }
    return total / (static_cast<double>(w) * bitmap.GetHeight());
}

double BlockDifference(const WU_Dib& a, const WU_Dib& b, int block) {
    // Cut down to whole blocks: a width of 210 with blocks of 8 uses 208 pixels and ignores the
    // last 2. `block` must be positive.
    const int w = std::min(a.GetWidth(), b.GetWidth()) / block * block;
    const int h = std::min(a.GetHeight(), b.GetHeight()) / block * block;
    double total = 0;
    int blocks = 0;
    for (int by = 0; by < h; by += block) {
        for (int bx = 0; bx < w; bx += block) {
            int sum = 0;
            for (int y = by; y < by + block; ++y) {
                const uint8_t* rowA = a.RowAddress(y);
                const uint8_t* rowB = b.RowAddress(y);
                for (int x = bx; x < bx + block; ++x) {
                    // Signed differences cancel within a block, so a slightly shifted edge counts
                    // for little. In a block of 2, differences of 10, -10, 4 and 0 add up to 4 and
                    // give 1, where Compare's mean would be 6.
                    sum += GreyInRow(rowA, x) - GreyInRow(rowB, x);
                }
            }
            total += std::abs(sum) / static_cast<double>(block * block);
            ++blocks;
        }
    }
    // Bitmaps smaller than one block hold none, and the result is then 0, the same as for equal
    // ones.
    return blocks > 0 ? total / blocks : 0;
}

} // namespace page_testing
