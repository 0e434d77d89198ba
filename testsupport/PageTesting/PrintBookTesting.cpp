/*
 * Builds a test book, draws its pages straight into a PDF, and cuts a single page out of a
 * rendered sheet. MakeStoryBook gives each page a frame from MakeFrame, then ties article flows to
 * the frames by flow name, and fills in text and picture last, when the frames are in place.
 * RenderPagesDirectly and CutOutPage both work from a page-to-sheet matrix: the first draws
 * through it, the second looks up through it where each page pixel lies on the sheet.
 */
#include "PageTesting/PrintBookTesting.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/Page.h"
#include "Book/Sets/PageFrameSet.h"
#include "FileStorage/FileName.h"
#include "Font/FontSpec.h"
#include "PageTesting/PageTesting.h"
#include "Rendara/Rendara.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "rd/BookCombinationTable.h"
#include "rd/EngineApiDevice.h"
#include "rd/EnginePageRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace print_testing {

namespace {

// Shapes are measured in thousandths of a millimetre, so 15 mm becomes 15000.
constexpr double kPrintMm = 1000.0;

RealRect PrintMmRect(double x0, double y0, double x1, double y1) {
    return RealRect(x0 * kPrintMm, y0 * kPrintMm, x1 * kPrintMm, y1 * kPrintMm);
}

// One page's frame: the story's text frame, the picture's frame when asked, and the shapes.
PageFrame& MakeFrame(bool picture) {
    auto& frame = *new PageFrame;
    (void)frame.AddFlow(std::make_unique<PageFlowEntry>("story"));
    // The text leaves 15 mm at either side of a 148 mm page (148 - 133 = 15) and ends at 150,
    // short of the picture at 158 and the shapes at 160, so nothing overlaps.
    auto* column = new TextFrameItem;
    (void)column->SetShape(RectangleShape(PrintMmRect(15, 15, 133, 150)));
    (void)frame.AddFrameToFlowByName(*column, "story", -1);
    // MakeStoryBook repeats this choice when it pairs the "picture" flow; the two must agree, or a
    // pair would name a flow the frame lacks.
    if (picture) {
        (void)frame.AddFlow(std::make_unique<PageFlowEntry>("picture"));
        auto* image = new ImageFrameItem;
        (void)image->SetShape(RectangleShape(PrintMmRect(15, 158, 70, 198)));
        (void)frame.AddFrameToFlowByName(*image, "picture", -1);
    }
    auto* box = new ShapeItem(std::make_unique<RectangleShape>(PrintMmRect(80, 160, 133, 196)));
    // Centred in the box: (80 + 133) / 2 = 106.5 and (160 + 196) / 2 = 178.
    auto* ring = new ShapeItem(
        std::make_unique<CircleShape>(RealPoint(106.5 * kPrintMm, 178 * kPrintMm), 15 * kPrintMm));
    auto* group = new GroupItem;
    (void)frame.AddItem(*box);
    (void)frame.AddItem(*ring);
    (void)frame.AddItem(*group);
    (void)frame.AddToGroup(*group, *box, -1);
    (void)frame.AddToGroup(*group, *ring, -1);
    return frame;
}

} // namespace

StoryBook MakeStoryBook(int32_t pages, const std::filesystem::path& picture) {
    page_testing::RegisterPageKinds();
    StoryBook made;
    made.book = CreateBookWorkspace("Story");
    auto* section = new PageBundle("Body");
    for (int32_t p = 0; p < pages; ++p) {
        auto* set = new PageFrameSet;
        // Pages count from 0, so a book of seven has pictures on pages 0, 3 and 6.
        set->AddFrame(MakeFrame(p % 3 == 0), -1);
        section->AddFrameSet(*set, -1);
    }
    (void)made.book->InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd});

    auto article = std::make_unique<ArticleEntry>("Main");
    auto story = std::make_unique<ArticleFlowEntry>("story");
    auto pictures = std::make_unique<ArticleFlowEntry>("picture");
    for (int32_t p = 0; p < pages; ++p) {
        (void)story->AddFlowPair(*section->GetSetRefAt(static_cast<size_t>(p)), "story", -1);
        if (p % 3 == 0) {
            (void)pictures->AddFlowPair(*section->GetSetRefAt(static_cast<size_t>(p)), "picture",
                                        -1);
        }
    }
    // Taken before the moves below, which leave the unique_ptrs empty but the entries where they
    // are; SetText and SetImageFile still reach them through these.
    made.story = story.get();
    ArticleFlowEntry& images = *pictures;
    (void)article->AddFlow(std::move(story));
    (void)article->AddFlow(std::move(pictures));
    (void)section->AddArticle(std::move(article));
    // The story in a face of the book's own, large enough that letters turned with a booklet's
    // page are rasterised much as upright ones.
    StyleTable& styles = made.book->EnsuredStyleTable();
    Style& body = *styles.Styles().Insert(std::make_unique<Style>("Body", &styles, ""));
    body.SetString(style_attr::FontFace, "Liberation Serif");
    body.SetMeasure(style_attr::FontSize, PointSize(14));
    // The text grows with the book, 260 for each page, so four pages ask for 1040.
    auto text = std::make_unique<Text>(page_testing::Words(260 * pages));
    // The style is referred to by name from the start of the text, so the name must match the one
    // inserted above. A list of another type would throw std::bad_cast here.
    dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId))
        .AddReference(text->PositionAt(0), "Body");
    // Each takes its content into its frames as it is given it.
    (void)made.story->SetText(std::move(text));
    (void)images.SetImageFile(FileName(picture.string()));
    return made;
}

bool RenderPagesDirectly(BookWorkspace& book, const std::map<int32_t, Placed>& placements,
                         const std::filesystem::path& pdf, double pixelsPerMm, std::string& error) {
    // The device gets the address of this variable, and RD_render later takes its value, so it
    // must outlive the device.
    RD_gob pageObject = nullptr;
    EngineApiDevice device(&pageObject);
    device.SetStringParam("output_file", pdf.string());
    device.BeginDevice("pdf");
    device.EndDevice();
    // A4 in the same thousandths of a millimetre.
    device.BeginDocument(210000, 297000);
    const BookCombinationTable combinations(book.GetDefinitions());
    // The map yields pages in ascending order, and each gets a PDF page of its own even when two
    // placements name the same sheet. Pages without a placement are not drawn.
    for (const auto& [p, placed] : placements) {
        device.BeginPage(std::to_string(p));
        // Saved and restored around each page, so that one placement's matrix does not carry over
        // into the next.
        device.OpSave();
        device.ConcatMatrix(placed.matrix);
        {
            // The inner braces end the renderer before the state is restored and the page is
            // rendered.
            EnginePageRenderer renderer(device, &combinations, static_cast<float>(pixelsPerMm),
                                        static_cast<float>(pixelsPerMm),
                                        MeasureUnit(MeasureUnit::Millimetre));
            renderer.SetSkipPage(true);
            (void)CallbackBinding(book.GetPage(p)->BuildFrameTree(true), renderer).IsReady();
        }
        device.OpRestore();
        // The first page that fails ends the run, and later ones are not tried.
        if (RD_render(pageObject) == 0) {
            error = RD_error();
            return false;
        }
        device.EndPage();
    }
    device.EndDocument();
    // A zero result alone is not taken as failure: the engine must also give a reason. `error` is
    // assigned only when the result is zero.
    return RD_end_document() != 0 || (error = RD_error()).empty();
}

// Goes from each target pixel back to the sheet rather than the other way, so a turned page gets a
// value for every pixel with no gaps. The nearest sheet pixel is taken, without blending.
WU_Dib CutOutPage(const WU_Dib& sheet, const UT_Matrix& placement, int columns, int rows,
                  double pixelsPerMm) {
    constexpr double kSheetHeightMm = 297.0;
    const double a = placement.Get(0, 0), b = placement.Get(0, 1), c = placement.Get(0, 2);
    const double d = placement.Get(1, 0), e = placement.Get(1, 1), f = placement.Get(1, 2);
    WU_Dib page(columns, rows, 24);
    std::vector<uint8_t> bgr(static_cast<std::size_t>(columns) * 3);
    for (int y = 0; y < rows; ++y) {
        // Millimetres run upwards while rows run downwards, and the half aims at the pixel's
        // centre. With 420 rows at 2 pixels per mm, row 0 lies at 209.75 mm and row 419 at 0.25
        // mm.
        const double py = (rows - y - 0.5) / pixelsPerMm;
        for (int x = 0; x < columns; ++x) {
            const double px = (x + 0.5) / pixelsPerMm;
            // Floor, not a plain cast: -0.3 would be cut to 0 and pass as inside, whereas floor
            // gives -1.
            const int column = static_cast<int>(std::floor((a * px + b * py + c) * pixelsPerMm));
            // Turned back to rows from the top: at 2 pixels per mm, a height of 209.75 mm gives
            // (297 - 209.75) * 2 = 174.5, so row 174.
            const int row = static_cast<int>(
                std::floor((kSheetHeightMm - (d * px + e * py + f)) * pixelsPerMm));
            const bool inside =
                column >= 0 && column < sheet.GetWidth() && row >= 0 && row < sheet.GetHeight();
            const uint8_t grey =
                inside ? static_cast<uint8_t>(page_testing::Grey(sheet, column, row)) : 255;
            std::fill_n(bgr.data() + 3 * x, 3, grey);
        }
        page.SetRowFromBgr(0, y, bgr, columns);
    }
    return page;
}

} // namespace print_testing
