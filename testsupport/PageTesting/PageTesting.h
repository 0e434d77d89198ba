#pragma once

// A page of a book built in code for the renderer's tests and benchmark: a section's page whose
// frame holds two text frames linked by the page flow of a story that lays its text out through
// them, an image frame showing the picture of a second story, a group of two shapes and a free
// shape. The frame the page shows is what a page view renders.

#include "BasicTesting/PixelMap.h"
#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Sets/ListSetRefs.h"
#include "Book/Sets/PageBundleLayout.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "WindowsUtility/WU_Dib.h"
#include "rd/EnginePageRenderer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class TextFrameItem;

namespace page_testing {

// What the page holds.
struct PageSpec {
    std::u16string text;
    double points = 9.0;
    // The columns run from this height to the page's top margin (millimetres).
    double columnBottom = 150.0;
    // Only the two columns: no image, group or shape.
    bool textOnly = false;
    // The body style draws capitals.
    bool capitals = false;
    // From this character on, a style of twice the size (none when negative).
    int32_t largeFrom = -1;
    // The characters from the first to the last (both included) in an italic modifier style
    // named "Emphasis" (none when the first is negative).
    int32_t emphasisFirst = -1;
    int32_t emphasisLast = -1;
    std::filesystem::path picture; // a picture file for the image frame
    // The picture's soft edge (micrometres), from the frame's style named like the image; none
    // when 0 (the image then has no name).
    double pictureSoftEdge = 0.0;
};

// A section of one article, as far as its pages ask of it: a page that shows another frame
// routes the article's stories through that frame and lays them out again.
class SectionStandIn final : public PageBundleLayout {
public:
    void RelinkArticleFlows() override { article.AdoptPageFlowsAll(); }
    UT_TypedError RelayoutArticles() override { return article.RelayoutAll(); }

    ListSetRefs pages{this};
    // Declared after the pages, so the stories let go of them first.
    ArticleEntry article{"Main"};
};

class DemoPage {
public:
    explicit DemoPage(const PageSpec& spec);
    DemoPage(const DemoPage&) = delete;
    DemoPage& operator=(const DemoPage&) = delete;
    FrameNode& Root() { return page_->GetCurrentFrame()->GetFrameTree(); }
    // The story of the two columns.
    ArticleFlowEntry& Story() { return *story_; }
    Text& GetText() { return *story_->GetText(); }
    // The characters laid into the columns.
    int32_t CharactersSet() const;
    // The distance in millimetres between the laid-out letters of two characters.
    double LetterDistance(int32_t first, int32_t second) const;

private:
    void AddColumns(double bottom);
    void AddPicture(double softEdge);
    void AddShapes();
    // A story of the article running through the page flow of that name on the page.
    ArticleFlowEntry& AddStory(std::string_view name);
    std::unique_ptr<Text> MakeText(const PageSpec& spec);

    StyleTable styles_; // the book's
    SectionStandIn section_;
    SetRef* page_ = nullptr;
    PageFrame* frame_ = nullptr;
    ArticleFlowEntry* story_ = nullptr;
    TextFrameItem* lastColumn_ = nullptr;
};

// Registers the kinds the page is made of.
void RegisterPageKinds();
// `count` words of 2 to 9 letters, a paragraph every 80 words.
std::u16string Words(int count);
// A 24-bit picture of w x h pixels at 72 dots an inch: four coloured quarters.
void WritePicture(const std::filesystem::path& path, int w, int h);

enum class Route { Direct, Memory, File };

// A render of a root into an A4 bitmap at the resolution, by the route; into the given bitmap
// when there is one (the result then holds none).
struct Rendered {
    std::unique_ptr<WU_Dib> bitmap;
    int32_t result = 0;
    std::string error;
    std::string script; // the memory route's text
};
Rendered RenderPage(FrameNode& root, Route route, float pixelsPerMm, WU_Dib* into = nullptr);

// The mean absolute difference of the grey values of two equal-sized pixel sets, and the share
// of pixels (0 to 1) whose grey values differ by more than `tolerance`.
struct Difference {
    double mean = 0;
    double share = 0;
};
Difference Compare(const WU_Dib& a, const WU_Dib& b, int tolerance);
// The mean grey value of a bitmap.
double MeanGrey(const WU_Dib& bitmap);
// The mean absolute difference of the mean grey values of matching square blocks of the two.
double BlockDifference(const WU_Dib& a, const WU_Dib& b, int block);
// A 24-bit bitmap of the pixels of a rasterised page.
WU_Dib ToBitmap(const test_support::PixelMap& page);
// The grey value of a pixel of a 24-bit bitmap, row 0 at the top.
int Grey(const WU_Dib& bitmap, int x, int y);

} // namespace page_testing
