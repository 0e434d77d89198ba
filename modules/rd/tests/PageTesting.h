#pragma once

// A page built in code from the book model for the renderer's tests and benchmark: two text
// frames linked by a page flow with text laid out through them by the typesetter, an image
// frame showing a small picture, a group of two shapes and a free shape. Its frame tree is what
// a page view renders.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Graphic/Image.h"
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
    std::filesystem::path picture; // a picture file for the image frame
};

// The story of the two text frames, as far as the frames ask of it.
class StoryStandIn final : public ArticleFlowEntry {
public:
    const Style* FindStyle(std::string_view) const override { return nullptr; }
    UT_TypedError RelinkStyleListener(StyleTable*) override { return UT_TypedError::Ok(); }
    UT_TypedError Relayout() override { return UT_TypedError::Ok(); }
    int32_t FrameNumberOf(const FrameItem&) const override { return 0; }
    UT_TypedError SetText(Text&) override { return UT_TypedError::Ok(); }
    UT_TypedError SetImageFile(const FileName&) override { return UT_TypedError::Ok(); }
    void SetLayoutPending() override {}
};

class DemoPage {
public:
    explicit DemoPage(const PageSpec& spec);
    ~DemoPage();
    FrameNode& Root() { return frame_->GetFrameTree(); }
    Text& GetText() { return *text_; }
    // The characters laid into the columns.
    int32_t CharactersSet() const;
    // The distance in millimetres between the laid-out letters of two characters.
    double LetterDistance(int32_t first, int32_t second) const;

private:
    void AddColumns(const PageSpec& spec);
    void AddPicture(const PageSpec& spec);
    void AddShapes();

    StyleTable styles_;
    StoryStandIn story_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<PageFrame> frame_;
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
// Reads a binary grey map (P5) into a 24-bit bitmap.
bool ReadGreyPgm(const std::filesystem::path& path, WU_Dib& bitmap);
// The grey value of a pixel of a 24-bit bitmap, row 0 at the top.
int Grey(const WU_Dib& bitmap, int x, int y);

} // namespace page_testing
