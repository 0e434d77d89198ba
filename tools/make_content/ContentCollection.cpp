#include "make_content/ContentCollection.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Items/TextFrameItem.h"
#include "FileStorage/FileName.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/ImageHandlers.h"
#include "Graphic/SmallGraphicValues.h"
#include "Odbc/ContentDatabaseLocation.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/OdbcRows.h"
#include "Shape/Shape.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Typesetter/TypesettingAttributes.h"
#include "Utility/UT_Guid.h"
#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DibFile.h"
#include "WindowsUtility/WU_SurfaceBitmap.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/DB_BookRec.h"
#include "db/DB_ImageRec.h"
#include "db/DB_ItemChildRec.h"
#include "db/DB_ItemRec.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace content_collection {

namespace {

namespace fs = std::filesystem;

constexpr double kMm = 1000.0; // micrometres
constexpr int32_t kThumbnailSize = 64;
constexpr int32_t kImageWidth = 160;
constexpr int32_t kImageHeight = 120;
constexpr double kImagePixelsPerInch = 72.0;
constexpr std::string_view kNormalStyleName = "Normal";
constexpr double kHeadingSize = 5644.896; // 16 points in micrometres

// The search roots of the process, set to the collection's folder while its books are made
// (so that the images their stories show are named below it) and given back afterwards.
class RootsScope {
public:
    explicit RootsScope(const std::string& folder) : roots_(SearchRoots()) {
        UT_StringList roots;
        (void)roots.Append(folder);
        SetSearchRoots(roots);
    }
    ~RootsScope() { SetSearchRoots(roots_); }
    RootsScope(const RootsScope&) = delete;
    RootsScope& operator=(const RootsScope&) = delete;

private:
    UT_StringList roots_;
};

// The thumbnail folder of the process, set while the rows are added.
class ThumbnailScope {
public:
    explicit ThumbnailScope(const std::string& folder) : folder_(ThumbnailBaseDir()) {
        SetThumbnailBaseDir(folder);
    }
    ~ThumbnailScope() { SetThumbnailBaseDir(folder_); }
    ThumbnailScope(const ThumbnailScope&) = delete;
    ThumbnailScope& operator=(const ThumbnailScope&) = delete;

private:
    std::string folder_;
};

// A file of the collection as the rows name it: below the search root, whichever folder that
// is when the name is read.
FileName InCollection(const std::string& relative) {
    FileName file;
    file.SetRelativePath("/" + relative);
    return file;
}

// Pictures

UT_Colour Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return UT_Colour(r, g, b, 255);
}

// A colour of the sample's own range, picked by number.
UT_Colour Hue(int32_t n) {
    static constexpr std::array<uint32_t, 8> kColours{0x2e7d32, 0x1565c0, 0xc62828, 0xf9a825,
                                                      0x6a1b9a, 0x00838f, 0xef6c00, 0x4e342e};
    const uint32_t c = kColours[static_cast<size_t>(n) % kColours.size()];
    return Rgb(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
               static_cast<uint8_t>(c));
}

void Fill(WU_CairoImageSurface& surface, const UT_Colour& colour, const WU_DeviceRect& rect,
          bool ellipse = false) {
    surface.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, colour});
    surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, colour});
    if (ellipse) {
        surface.Ellipse(rect);
    } else {
        surface.Rectangle(rect);
    }
}

// Image `n` of a folder of the given theme, drawn to any size: a sky and hills, shapes on a
// ground, or stripes.
void DrawPicture(WU_CairoImageSurface& surface, int32_t theme, int32_t n) {
    const double w = surface.Width();
    const double h = surface.Height();
    switch (theme) {
    case 0: { // landscapes
        Fill(surface, Rgb(120, static_cast<uint8_t>(160 + 10 * (n % 8)), 230), {0, 0, w, h});
        Fill(surface, Rgb(255, 210, 60),
             {w * (0.1 + 0.08 * n), h * 0.1, w * (0.3 + 0.08 * n), h * 0.1 + w * 0.2}, true);
        Fill(surface, Hue(n), {-w * 0.3, h * 0.55, w * 0.8, h * 1.5}, true);
        Fill(surface, Hue(n + 5), {w * 0.4, h * 0.65, w * 1.4, h * 1.6}, true);
        break;
    }
    case 1: { // shapes
        Fill(surface, Rgb(245, 240, 230), {0, 0, w, h});
        for (int32_t i = 0; i < 3; ++i) {
            const double x = w * (0.1 + 0.28 * i);
            const double size = w * (0.18 + 0.02 * ((n + i) % 4));
            Fill(surface, Hue(n + i), {x, h * 0.3, x + size, h * 0.3 + size}, (n + i) % 2 == 0);
        }
        break;
    }
    default: { // stripes
        const int32_t stripes = 4 + n % 5;
        for (int32_t i = 0; i < stripes; ++i) {
            Fill(surface, Hue(n + i), {w * i / stripes, 0, w * (i + 1) / stripes, h});
        }
        Fill(surface, Rgb(255, 255, 255), {w * 0.35, h * 0.35, w * 0.65, h * 0.65}, true);
        break;
    }
    }
}

bool WriteBmp(const WU_CairoImageSurface& surface, const std::string& path) {
    WU_DibFile dib;
    if (!dib.FromBitmap(WU_SurfaceBitmap(surface), 24, false)) {
        return false;
    }
    dib.SetResolution(kImagePixelsPerInch, kImagePixelsPerInch);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return file && dib.WriteTo(file) && static_cast<bool>(file.flush());
}

// A page in miniature: the page, a picture block and lines of text, coloured by `n`.
void DrawPage(WU_CairoImageSurface& surface, int32_t n, bool pictureFirst) {
    const double w = surface.Width();
    const double h = surface.Height();
    Fill(surface, Rgb(200, 200, 200), {0, 0, w, h});
    Fill(surface, Rgb(255, 255, 255), {w * 0.15, h * 0.05, w * 0.85, h * 0.95});
    const double pictureTop = pictureFirst ? 0.1 : 0.55;
    Fill(surface, Hue(n), {w * 0.22, h * pictureTop, w * 0.78, h * (pictureTop + 0.35)});
    const double textTop = pictureFirst ? 0.52 : 0.12;
    for (int32_t line = 0; line < 5; ++line) {
        const double y = h * (textTop + 0.07 * line);
        Fill(surface, Rgb(90, 90, 90), {w * 0.22, y, w * (line == 4 ? 0.5 : 0.78), y + 2});
    }
}

// The collection's texts

const std::vector<DesignSample>& DesignList() {
    static const std::vector<DesignSample> designs{
        {"Garden Newsletter", "designs/garden-newsletter.qmk", "Newsletter", "Spring"},
        {"Harbour Brochure", "designs/harbour-brochure.qmk", "Brochure", "Harbour", true},
        {"Market Day Flyer", "designs/market-day-flyer.qmk", "Flyer", "Spring"},
        {"Studio Newsletter", "designs/studio-newsletter.qmk", "Newsletter", "Harbour"},
    };
    return designs;
}

struct ImageFolderSample {
    const char* name;
    const char* stem;
};
constexpr std::array<ImageFolderSample, 3> kImageFolders{{
    {"Landscapes", "landscape"},
    {"Shapes", "shapes"},
    {"Stripes", "stripes"},
}};
constexpr int32_t kImagesPerFolder = 8;

struct SchemeSample {
    const char* name;
    std::array<uint32_t, 3> colours;
};
constexpr std::array<SchemeSample, 2> kSchemes{{
    {"Daylight", {0x1565c0, 0xf9a825, 0x2e7d32}},
    {"Evening", {0x4a148c, 0xef6c00, 0x263238}},
}};
constexpr std::array<const char*, 3> kSchemeColourNames{"Accent", "Highlight", "Text"};

// The alternative covers: sections published in the book, titled like their page set, and
// that page set's sections in the database.
constexpr std::array<const char*, 2> kCoverAlternatives{"_AltCover Photo Top",
                                                        "_AltCover Photo Bottom"};
// The layouts of the cover page offered within its own section: the page's two page frames,
// picture first and picture last.
constexpr std::string_view kCoverLayoutName = "Layout";
constexpr std::string_view kInsideLayoutName = "Inside layout";

std::string ImageFile(const ImageFolderSample& folder, int32_t n) {
    char name[64];
    // Half of each folder is PNG, half BMP: both are raster kinds the image handlers read.
    std::snprintf(name, sizeof name, "images/%s-%02d.%s", folder.stem, n + 1,
                  n % 2 == 0 ? "png" : "bmp");
    return name;
}

std::string ImageName(const ImageFolderSample& folder, int32_t n) {
    return std::string(folder.name) + " " + std::to_string(n + 1);
}

// Files

std::string DrawImages(const std::string& folder) {
    for (size_t theme = 0; theme < kImageFolders.size(); ++theme) {
        for (int32_t n = 0; n < kImagesPerFolder; ++n) {
            WU_CairoImageSurface surface(kImageWidth, kImageHeight);
            DrawPicture(surface, static_cast<int32_t>(theme), n);
            const std::string path = folder + "/" + ImageFile(kImageFolders[theme], n);
            const bool written =
                path.ends_with(".png") ? surface.WritePng(path).IsOk() : WriteBmp(surface, path);
            if (!written) {
                return "cannot write " + path;
            }
        }
    }
    return {};
}

// A page frame named `name`: a text frame in the flow "Story" and an image frame in the photo
// flow, the picture above or below the text. Both are there for the person to fill (the text
// frame holds the page's headline and body), so both are marked as theirs to change outside
// authoring mode; a frame they draw over either is still picked first, as it lies on top.
std::unique_ptr<PageFrame> NewPageFrame(const std::string& name, bool pictureFirst) {
    auto frame = std::make_unique<PageFrame>();
    frame->SetName(name);
    if (!frame->AddFlow(std::make_unique<PageFlowEntry>("Story")).IsOk() ||
        !frame->AddFlow(std::make_unique<PageFlowEntry>(std::string(kPhotoFlowName))).IsOk()) {
        return nullptr;
    }
    const double pictureTop = pictureFirst ? 20 : 160;
    const double textTop = pictureFirst ? 140 : 20;
    auto* text = new TextFrameItem;
    auto* picture = new ImageFrameItem;
    if (!text->SetShape(
            RectangleShape(RealRect(20 * kMm, textTop * kMm, 190 * kMm, (textTop + 120) * kMm))) ||
        !picture->SetShape(RectangleShape(
            RealRect(20 * kMm, pictureTop * kMm, 190 * kMm, (pictureTop + 110) * kMm)))) {
        delete text;
        delete picture;
        return nullptr;
    }
    (void)text->SetUserModifiable(true);
    (void)picture->SetUserModifiable(true);
    if (!frame->AddFrameToFlowByName(*text, "Story", -1).IsOk() ||
        !frame->AddFrameToFlowByName(*picture, kPhotoFlowName, -1).IsOk()) {
        return nullptr;
    }
    return frame;
}

// A section of the given pages (page frames named "<section> <n>") with its story and photo
// running through them. Its title is the page set it belongs to, which is how the layouts
// of its pages are found; with `twoLayouts` each page's frame set also holds the page with the
// picture the other way ("<section> <n> b"), shown after the first.
std::unique_ptr<PageBundle> NewSection(const std::string& name, const std::string& title,
                                       const std::string& description, int32_t pages,
                                       bool pictureFirst, bool twoLayouts = false) {
    auto section = std::make_unique<PageBundle>(name);
    (void)section->SetTitle(title);
    section->SetDescription(description);
    for (int32_t i = 0; i < pages; ++i) {
        const std::string page = name + " " + std::to_string(i + 1);
        auto* set = new PageFrameSet;
        section->AddFrameSet(*set, -1);
        for (const bool second : {false, true}) {
            if (second && !twoLayouts) {
                break;
            }
            std::unique_ptr<PageFrame> frame =
                NewPageFrame(second ? page + " b" : page, pictureFirst != second);
            if (frame == nullptr) {
                return nullptr;
            }
            set->AddFrame(*frame.release(), -1);
        }
    }
    return section;
}

// The stories of a placed section: the story text and the photo, one of the collection's
// images, through every page.
bool AddStories(PageBundle& section, const std::string& words, const std::string& imagePath) {
    auto article = std::make_unique<ArticleEntry>("Main");
    auto story = std::make_unique<ArticleFlowEntry>("Story");
    auto photo = std::make_unique<ArticleFlowEntry>(std::string(kPhotoFlowName));
    for (size_t i = 0; i < section.GetSetRefCount(); ++i) {
        if (!story->AddFlowPair(*section.GetSetRefAt(i), "Story", -1).IsOk() ||
            !photo->AddFlowPair(*section.GetSetRefAt(i), kPhotoFlowName, -1).IsOk()) {
            return false;
        }
    }
    ArticleFlowEntry& storyFlow = *story;
    ArticleFlowEntry& photoFlow = *photo;
    if (!article->AddFlow(std::move(story)).IsOk() || !article->AddFlow(std::move(photo)).IsOk() ||
        !section.AddArticle(std::move(article)).IsOk()) {
        return false;
    }
    (void)storyFlow.SetText(std::make_unique<Text>(std::u16string(words.begin(), words.end())));
    return photoFlow.SetImageFile(FileName(imagePath)).IsOk();
}

// The page set as one section the book can take a copy of, named like the set as the page-set
// browser lists it: the design's pages, whose text is one story of its own. Its story is not the
// sections' (another name, no photo), so laying the set onto a page of the book leaves that
// page's stories to the workspace.
bool PublishPageSet(BookWorkspace& book, const std::string& words) {
    const std::string name(kPageSetName);
    std::unique_ptr<PageBundle> section =
        NewSection(name, name, "The pages of the design", 3, false);
    const PagePlacement end{PagePlacement::kNoPage, PagePlacement::AtEnd};
    if (section == nullptr || !book.InsertBundle(*section, end).IsOk()) {
        return false;
    }
    PageBundle& placed = *section.release();
    auto article = std::make_unique<ArticleEntry>(name);
    auto story = std::make_unique<ArticleFlowEntry>("Story");
    for (size_t i = 0; i < placed.GetSetRefCount(); ++i) {
        if (!story->AddFlowPair(*placed.GetSetRefAt(i), "Story", -1).IsOk()) {
            return false;
        }
    }
    ArticleFlowEntry& storyFlow = *story;
    if (!article->AddFlow(std::move(story)).IsOk() ||
        !placed.AddArticle(std::move(article)).IsOk()) {
        return false;
    }
    (void)storyFlow.SetText(std::make_unique<Text>(std::u16string(words.begin(), words.end())));
    return book.PublishCopy(placed).IsOk() && book.DeleteSection(placed).IsOk();
}

// The palette entries of the scheme colours, in the order of kSchemeColourNames.
using SchemeColourIds = std::array<int32_t, kSchemeColourNames.size()>;

bool AddSchemes(Palette& palette, SchemeColourIds& ids) {
    for (size_t c = 0; c < kSchemeColourNames.size(); ++c) {
        if (!palette.AddColour(kSchemeColourNames[c], -1, -1, ids[c]).IsOk()) {
            return false;
        }
    }
    // A book's palette holds a scheme from the start: it becomes the first of ours.
    palette.EnsureScheme();
    for (const SchemeSample& scheme : kSchemes) {
        const bool made = &scheme == kSchemes.data()
                              ? palette.RenameCurrentScheme(scheme.name).IsOk()
                              : palette.AddScheme(scheme.name).IsOk();
        if (!made || !palette.SelectScheme(scheme.name).IsOk()) {
            return false;
        }
        for (size_t c = 0; c < kSchemeColourNames.size(); ++c) {
            const uint32_t v = scheme.colours[c];
            const PaletteColour value(Rgb(static_cast<uint8_t>(v >> 16),
                                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)),
                                      1.0f);
            if (!palette.SetValue(ids[c], value).IsOk()) {
                return false;
            }
        }
    }
    return palette.SelectScheme(kSchemes[0].name).IsOk();
}

// The print layout of a booklet: an A3 sheet cut in two across, each half an A4 page turned
// upright, the sheet fitted to whatever paper the printer has.
ImpositionSettings BookletPrintLayout() {
    constexpr int32_t kA3 = 30;
    constexpr int32_t kBooklet = 4;
    ImpositionSettings settings{UT_PaperSize(kA3, 0)};
    (void)settings.SetLayoutType(kBooklet);
    (void)settings.SetScaleMode(ImpositionSettings::kScaleBySmaller);
    return settings;
}

// The style's text in a colour of the book's palette, so choosing another scheme recolours it.
void ColourFromScheme(Style& style, int32_t id) {
    PaletteColourRef colour;
    colour.firstId = id;
    style.SetPaletteColour(style_attr::MainColour, colour);
}

// The paragraph styles a design offers its text, as a person picks them in the text browser:
// the book's "Normal" in the scheme's text colour and a bold heading of 16 points drawn from it
// in the scheme's accent.
bool AddParagraphStyles(BookWorkspace& book, const SchemeColourIds& colours) {
    StyleTable& table = book.EnsuredStyleTable();
    Style* normal = table.FindOwnStyle(kNormalStyleName);
    if (normal == nullptr) {
        return false;
    }
    normal->AddCategory(kParagraphCategory);
    ColourFromScheme(*normal, colours[2]);
    auto heading = std::make_unique<Style>(kHeadingStyleName, &table, kNormalStyleName);
    heading->AddCategory(kParagraphCategory);
    ColourFromScheme(*heading, colours[0]);
    heading->SetLong(style_attr::FontWeight, 700);
    heading->SetMeasure(style_attr::FontSize, kHeadingSize);
    const bool added = book.AddStyle(std::move(heading)).IsOk();
    table.Invalidate();
    return added;
}

std::string SaveDesign(const DesignSample& design, size_t index, const std::string& folder) {
    std::unique_ptr<BookWorkspace> book = CreateBookWorkspace(design.name);
    const std::string failed = "cannot make the design " + design.name;
    SchemeColourIds colours{};
    if (!AddSchemes(book->GetPalette(), colours)) {
        return failed + ": its colour schemes";
    }
    if (!AddParagraphStyles(*book, colours)) {
        return failed + ": its paragraph styles";
    }
    const ImageFolderSample& images = kImageFolders[index % kImageFolders.size()];
    const PagePlacement end{PagePlacement::kNoPage, PagePlacement::AtEnd};
    const struct {
        std::string_view name;
        const char* title;
        int32_t pages;
        bool pictureFirst;
    } sections[] = {{kCoverSectionName, "Front cover", 1, true},
                    {kInsideSectionName, "Inside pages", 2, false}};
    const std::string pageSet(kPageSetName);
    int32_t n = 0;
    for (const auto& s : sections) {
        std::unique_ptr<PageBundle> section =
            NewSection(std::string(s.name), pageSet, std::string(s.title) + " of the design",
                       s.pages, s.pictureFirst, s.name == kCoverSectionName);
        if (section == nullptr || !book->InsertBundle(*section, end).IsOk()) {
            return failed + ": its section " + std::string(s.name);
        }
        PageBundle& placed = *section.release();
        const std::string words =
            design.name + ": " + s.title + ". Replace this text with your own.";
        if (!AddStories(placed, words, folder + "/" + ImageFile(images, n++)) ||
            !book->PublishCopy(placed).IsOk()) {
            return failed + ": the stories of " + std::string(s.name);
        }
    }
    if (!PublishPageSet(*book, design.name + ": The pages of the design. Replace this text.")) {
        return failed + ": its page set " + pageSet;
    }
    bool pictureFirst = false;
    for (const char* name : kCoverAlternatives) {
        std::unique_ptr<PageBundle> alternative =
            NewSection(name, std::string(kAlternativesGroupName), "Cover layout", 1, pictureFirst);
        pictureFirst = !pictureFirst;
        if (alternative == nullptr || !book->Publish(*alternative).IsOk()) {
            return failed + ": its layout " + name;
        }
        (void)alternative.release();
    }
    if (design.booklet && !book->SetImpositionSettings(BookletPrintLayout()).IsOk()) {
        return failed + ": its print layout";
    }
    const std::string path = folder + "/" + design.file;
    StructuredStorage root(FileName(path), StorageModeCreateReadWrite);
    if (!root.IsOk() || !book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() ||
        !root.Commit().IsOk()) {
        return "cannot save " + path;
    }
    return {};
}

std::string WriteFiles(const std::string& folder) {
    std::error_code error;
    for (const char* sub : {"images", "designs"}) {
        fs::create_directories(fs::path(folder) / sub, error);
        if (error) {
            return "cannot make " + folder + "/" + sub + ": " + error.message();
        }
    }
    if (std::string failed = DrawImages(folder); !failed.empty()) {
        return failed;
    }
    RegisterBookKinds();
    RootsScope roots(folder);
    for (size_t i = 0; i < DesignList().size(); ++i) {
        if (std::string failed = SaveDesign(DesignList()[i], i, folder); !failed.empty()) {
            return failed;
        }
    }
    return {};
}

// Rows

// Adds the rows through the program's own record sets, as an author adds content, with their
// thumbnails: each kind's add writes its Item row with the rows that belong to it.
class RowWriter {
public:
    explicit RowWriter(OdbcConnection& connection) : connection_(connection) {}

    const std::string& Error() const { return error_; }

    using Drawing = std::function<void(WU_CairoImageSurface&)>;

    // An item hung under `parent` through the record set of its kind; 0 when it failed.
    template <class Record>
    int32_t AddChild(int32_t parent, int32_t position, const std::string& name,
                     const std::string& description, const Drawing& draw = {}) {
        Record record(&connection_);
        record.Link().parentId = parent;
        record.Link().position = position;
        return Add(record, parent != 0, name, description, draw);
    }

    // An attribute: an item of its own, the parent of its values.
    int32_t AddAttribute(const std::string& name) {
        DB_ItemTbl item(&connection_);
        item.itemType = static_cast<int32_t>(ContentItemType::Attribute);
        item.name = name;
        item.description = name;
        return Check(item.AddRecord(), "the attribute " + name) ? item.itemId : 0;
    }

    int32_t AddImageFolder(const std::string& name) {
        DB_ImageFolderRec folder(&connection_);
        return Add(folder, true, name, "Sample pictures", {});
    }

    // A link that no record kind adds: a design under the attribute values it has.
    bool Link(int32_t parent, int32_t child, int32_t position) {
        DB_ParentChildTbl link(&connection_);
        link.parentId = parent;
        link.childId = child;
        link.position = position;
        return Check(parent != 0 && child != 0 && link.AddRecord(), "a link");
    }

    bool FolderMember(int32_t folder, int32_t image, int32_t position) {
        DB_FolderMemberTbl member(&connection_);
        member.parentId = folder;
        member.childId = image;
        member.position = position;
        return Check(folder != 0 && image != 0 && member.AddRecord(), "a folder member");
    }

    int32_t AddImage(const ImageFolderSample& folder, int32_t theme, int32_t n) {
        DB_ImageRec image(&connection_);
        image.FilePath() = InCollection(ImageFile(folder, n));
        image.ImageType() = static_cast<int32_t>(ImageHandlerType::Raster);
        image.WidthInPixels() = kImageWidth;
        image.HeightInPixels() = kImageHeight;
        image.Width() = kImageWidth * 25.4 * kMm / kImagePixelsPerInch;
        image.Height() = kImageHeight * 25.4 * kMm / kImagePixelsPerInch;
        return Add(image, true, ImageName(folder, n), "A drawn picture",
                   [&](WU_CairoImageSurface& s) { DrawPicture(s, theme, n); });
    }

    int32_t AddBook(const DesignSample& design, int32_t n) {
        DB_BookRec book(&connection_);
        book.FilePath() = InCollection(design.file);
        UT_Guid guid;
        (void)guid.Generate();
        book.Book().guid = guid.GetText();
        book.Book().width = 210 * kMm;
        book.Book().height = 297 * kMm;
        book.Book().releaseStatus = 1;
        return Add(book, true, design.name, "A " + design.documentType + " to start from",
                   [&](WU_CairoImageSurface& s) { DrawPage(s, n, true); });
    }

    // After a rollback: the thumbnails of rows that are not there.
    void RemoveThumbnails() {
        std::error_code ignored;
        for (const std::string& file : written_) {
            fs::remove(file, ignored);
        }
    }

private:
    // The record's add, then the thumbnail its row claims when `draw` is given.
    template <class Record>
    int32_t Add(Record& record, bool ready, const std::string& name, const std::string& description,
                const Drawing& draw) {
        record.Item().name = name;
        record.Item().description = description;
        record.Item().hasThumbnail = draw ? 1 : 0;
        if (!Check(ready && record.AddRecord(), "the item " + name)) {
            return 0;
        }
        const int32_t id = record.Item().itemId;
        if (draw) {
            FileName file;
            ThumbnailPath(id, file);
            WU_CairoImageSurface surface(kThumbnailSize, kThumbnailSize);
            draw(surface);
            written_.push_back(file.FullPath());
            if (file.IsEmpty() || !WriteBmp(surface, file.FullPath())) {
                Check(false, "the thumbnail of " + name);
                return 0;
            }
        }
        return id;
    }

    bool Check(bool done, const std::string& what) {
        if (!done && error_.empty()) {
            error_ = "cannot add " + what;
        }
        return done;
    }

    OdbcConnection& connection_;
    std::string error_;
    std::vector<std::string> written_;
};

// Every row of the collection; false at the first that could not be added.
bool AddRows(RowWriter& rows) {
    // Attributes the design browser sorts by, and their values.
    std::map<std::string, int32_t> values;
    const std::pair<const char*, std::vector<std::string>> attributes[] = {
        {"Document Type", DocumentTypes()}, {"Kit", Kits()}};
    for (const auto& [attribute, names] : attributes) {
        const int32_t attributeId = rows.AddAttribute(attribute);
        int32_t position = 1;
        for (const std::string& name : names) {
            values[name] = rows.AddChild<DB_AttrValueRec>(attributeId, position++, name, attribute);
            if (values[name] == 0) {
                return false;
            }
        }
    }
    // The image folders and their images.
    std::vector<std::vector<int32_t>> imageIds(kImageFolders.size());
    for (size_t theme = 0; theme < kImageFolders.size(); ++theme) {
        const int32_t folderId = rows.AddImageFolder(kImageFolders[theme].name);
        for (int32_t n = 0; n < kImagesPerFolder; ++n) {
            const int32_t id = rows.AddImage(kImageFolders[theme], static_cast<int32_t>(theme), n);
            if (!rows.FolderMember(folderId, id, n + 1)) {
                return false;
            }
            imageIds[theme].push_back(id);
        }
    }
    // The designs.
    std::map<std::string, int32_t> attributePositions;
    for (size_t d = 0; d < DesignList().size(); ++d) {
        const DesignSample& design = DesignList()[d];
        const int32_t n = static_cast<int32_t>(d);
        const int32_t book = rows.AddBook(design, n);
        for (const std::string& value : {design.documentType, design.kit}) {
            if (!rows.Link(values[value], book, ++attributePositions[value])) {
                return false;
            }
        }
        int32_t position = 1;
        for (const SchemeSample& scheme : kSchemes) {
            const int32_t palette = rows.AddChild<DB_PaletteRec>(
                book, position++, scheme.name, "Colour scheme of " + design.name,
                [&](WU_CairoImageSurface& s) {
                    for (size_t c = 0; c < scheme.colours.size(); ++c) {
                        const uint32_t v = scheme.colours[c];
                        Fill(s,
                             Rgb(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                 static_cast<uint8_t>(v)),
                             {0, kThumbnailSize * c / 3.0, kThumbnailSize,
                              kThumbnailSize * (c + 1) / 3.0});
                    }
                });
            if (palette == 0) {
                return false;
            }
        }
        const auto page = [n](bool pictureFirst) {
            return [n, pictureFirst](WU_CairoImageSurface& s) { DrawPage(s, n, pictureFirst); };
        };
        // The design's page types, which the design browser shows as its pages.
        if (rows.AddChild<DB_PageAltRec>(book, 1, "Front cover", "The cover", page(true)) == 0 ||
            rows.AddChild<DB_PageAltRec>(book, 2, "Inside pages", "A page inside", page(false)) ==
                0) {
            return false;
        }
        // The page set at position 1: the book's sections, each with its photo flow's images
        // and a section child per page holding that page's layouts at the places of their page
        // frames: the cover's two, one for each inside page.
        const int32_t pages = rows.AddChild<DB_SecGroupRec>(
            book, 1, std::string(kPageSetName), "The pages of " + design.name, page(true));
        const std::vector<int32_t>& pictures = imageIds[d % imageIds.size()];
        int32_t sectionPosition = 1;
        for (std::string_view name : {kCoverSectionName, kInsideSectionName}) {
            const int32_t section = rows.AddChild<DB_SectionRec>(pages, sectionPosition++,
                                                                 std::string(name), "Section");
            const int32_t flow =
                rows.AddChild<DB_FlowFolderRec>(section, 1, std::string(kPhotoFlowName),
                                                "Pictures recommended for the photo frames");
            for (int32_t i = 0; i < 4; ++i) {
                const size_t at =
                    (static_cast<size_t>(i) * 2 + (name == kCoverSectionName ? 0 : 1)) %
                    pictures.size();
                if (!rows.FolderMember(flow, pictures[at], i + 1)) {
                    return false;
                }
            }
            const bool cover = name == kCoverSectionName;
            for (int32_t p = 1; p <= (cover ? 1 : 2); ++p) {
                const int32_t child = rows.AddChild<DB_SectionChildRec>(
                    section, p, std::string(name) + " " + std::to_string(p), "Page");
                const bool made =
                    cover
                        ? rows.AddChild<DB_PageAltRec>(child, 1, std::string(kCoverLayoutName),
                                                       "Section cover, picture first",
                                                       page(true)) != 0 &&
                              rows.AddChild<DB_PageAltRec>(child, 2, std::string(kCoverLayoutName),
                                                           "Section cover, picture last",
                                                           page(false)) != 0
                        : rows.AddChild<DB_PageAltRec>(child, 1, std::string(kInsideLayoutName),
                                                       "An inside page", page(false)) != 0;
                if (!made) {
                    return false;
                }
            }
        }
        // The alternative covers as a page set of their own, which the page-set browser leaves
        // out by its name: one section each, named like the section published in the book.
        const int32_t alternatives = rows.AddChild<DB_SecGroupRec>(
            book, 2, std::string(kAlternativesGroupName), "Alternative layouts", page(false));
        bool pictureFirst = false;
        int32_t alternativePosition = 1;
        for (const char* alternative : kCoverAlternatives) {
            const int32_t section = rows.AddChild<DB_SectionRec>(
                alternatives, alternativePosition++, alternative, "Section");
            const int32_t child = rows.AddChild<DB_SectionChildRec>(
                section, 1, std::string(alternative) + " 1", "Page");
            if (rows.AddChild<DB_PageAltRec>(child, 1, std::string(alternative).substr(4),
                                             "Cover layout", page(pictureFirst)) == 0) {
                return false;
            }
            pictureFirst = !pictureFirst;
        }
    }
    return rows.Error().empty();
}

std::string Failed(std::string_view what, const OdbcStatus& status) {
    return std::string(what) + ": " + status.Text();
}

} // namespace

const std::vector<DesignSample>& Designs() {
    return DesignList();
}

std::vector<std::string> DocumentTypes() {
    return {"Brochure", "Flyer", "Newsletter"};
}

std::vector<std::string> Kits() {
    return {"Harbour", "Spring"};
}

std::string LoadContentCollection(OdbcConnection& connection, const std::string& folder,
                                  const std::string& thumbnailFolder) {
    std::error_code error;
    fs::create_directories(thumbnailFolder, error);
    if (error) {
        return "cannot make " + thumbnailFolder + ": " + error.message();
    }
    OdbcRows rows;
    if (OdbcStatus status = connection.Query("SELECT COUNT(*) FROM Item", {}, rows); !status) {
        return Failed("the database has no content schema", status);
    }
    if (rows.IsEnd() || rows.Field(0).AsInteger() != 0) {
        return "the database holds content already";
    }
    if (std::string failed = WriteFiles(folder); !failed.empty()) {
        return failed;
    }
    if (OdbcStatus status = connection.Begin(); !status) {
        return Failed("cannot begin", status);
    }
    ThumbnailScope thumbnails(thumbnailFolder);
    RowWriter writer(connection);
    if (!AddRows(writer)) {
        (void)connection.Rollback();
        writer.RemoveThumbnails();
        return writer.Error().empty() ? "cannot add the rows" : writer.Error();
    }
    if (OdbcStatus status = connection.Commit(); !status) {
        writer.RemoveThumbnails();
        return Failed("cannot commit", status);
    }
    return {};
}

std::string LoadIntoDatabase(std::string_view connectionString, const std::string& folder,
                             const std::string& thumbnailFolder) {
    OdbcConnection connection;
    if (OdbcStatus status =
            connection.OpenConnectionString(connectionString, OdbcAccess::ReadWrite);
        !status) {
        return Failed("cannot connect", status);
    }
    OdbcRows rows;
    if (!connection.Query("SELECT COUNT(*) FROM Item", {}, rows)) {
        if (OdbcStatus status = CreateContentSchema(connection); !status) {
            return Failed("cannot make the content schema", status);
        }
    }
    if (OdbcStatus status = PrepareContentConnection(connection); !status) {
        return Failed("cannot prepare the connection", status);
    }
    return LoadContentCollection(connection, folder, thumbnailFolder);
}

std::string MakeContentCollection(const std::string& folder) {
    const std::string database = folder + "/" + std::string(kDatabaseFileName);
    std::error_code error;
    if (fs::exists(database, error)) {
        return database + " exists already";
    }
    // Made under a name of its own and renamed once whole.
    const std::string partial = database + ".part";
    fs::remove(partial, error);
    const ContentDatabaseLocation location = ContentDatabaseLocation::Embedded(partial);
    bool isNew = false;
    std::string connectionString;
    if (OdbcStatus status = location.Prepare(isNew); !status) {
        return Failed("cannot prepare " + folder, status);
    }
    if (OdbcStatus status = location.ConnectionString(OdbcAccess::ReadWrite, connectionString);
        !status) {
        return Failed("no SQLite driver", status);
    }
    std::string failed = LoadIntoDatabase(connectionString, folder,
                                          folder + "/" + std::string(kThumbnailFolderName));
    if (failed.empty()) {
        fs::rename(partial, database, error);
        if (error) {
            failed = "cannot rename " + partial + ": " + error.message();
        }
    }
    if (!failed.empty()) {
        fs::remove(partial, error);
    }
    return failed;
}

std::string ServerConnectionString(std::string_view settings, std::string& error) {
    OdbcServer server;
    while (!settings.empty()) {
        const size_t comma = settings.find(',');
        const std::string_view pair = settings.substr(0, comma);
        settings =
            comma == std::string_view::npos ? std::string_view() : settings.substr(comma + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            error = "a setting without '=': " + std::string(pair);
            return {};
        }
        const std::string_view key = pair.substr(0, equals);
        const std::string value(pair.substr(equals + 1));
        if (key == "host") {
            server.host = value;
        } else if (key == "port") {
            const auto [end, code] =
                std::from_chars(value.data(), value.data() + value.size(), server.port);
            if (code != std::errc() || end != value.data() + value.size() || server.port <= 0) {
                error = "not a port: " + value;
                return {};
            }
        } else if (key == "database") {
            server.database = value;
        } else if (key == "user") {
            server.user = value;
        } else if (key == "reader") {
            server.readerUser = value;
        } else {
            error = "unknown setting: " + std::string(key);
            return {};
        }
    }
    std::string out;
    if (OdbcStatus status = OdbcPostgresConnectionString(server, out); !status) {
        error = status.Text();
        return {};
    }
    return out;
}

std::string EnsureFirstStartContent(const std::string& databaseFile) {
    std::error_code error;
    if (databaseFile.empty() || fs::exists(databaseFile, error)) {
        return {};
    }
    const fs::path file(databaseFile);
    if (file.filename() != kDatabaseFileName) {
        return "the sample content is made only as " + std::string(kDatabaseFileName);
    }
    return MakeContentCollection(file.parent_path().string());
}

} // namespace content_collection
