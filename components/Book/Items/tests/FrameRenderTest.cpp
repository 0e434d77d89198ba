// Drawing framed items through the recording renderer: the outline and fill of the shape as
// the item's style allows, then the kind's contents (the basic frame's mark, a text frame's
// range with its frame number, an image frame's picture fitted into the frame), then the end
// of the frame.

#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItem.h"
#include "FrameTesting.h"
#include "Graphic/Image.h"
#include "Graphic/ImageFileHandler.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Style/PlacementGeometry.h"
#include "Style/StyleAttributeIds.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using booktest::ArticleFlowStandIn;
using booktest::OwnStyle;
using booktest::PageFlowStandIn;

// These tests render items into a recording renderer and compare the recorded call texts, so both
// the order and the rectangles of the drawing are checked. Calls does the rendering with a new
// recorder and Call builds the expected text. For images, Picture pairs an Image with the handler
// behind it, and FrameShowing puts that image into a frame whose outline is off. The handler
// passes its drawing on to the renderer and keeps the source and clip it was given, which the
// recorded text does not show.
class FrameRenderTest : public booktest::PageItemFixture {};

// The rectangle of a new frame as the recorder prints it: 1000 units are 1 mm, so a frame from 0
// to 1000 ends at 1 mm.
constexpr const char* kSquare = "0 mm 0 mm 1 mm 1 mm";

// Each call uses a recorder of its own, so nothing from an earlier rendering is counted. The check
// is an EXPECT because a fatal assertion cannot be used in a function that returns a value.
std::vector<std::string> Calls(PageItem& item) {
    RecordingPageRenderer renderer;
    EXPECT_TRUE(item.Render(renderer).IsOk());
    return renderer.calls;
}

// The closing 0 is what the recorder prints for a picture drawn without a style; a picture drawn
// in one ends in 1 instead.
std::string Call(const char* operation, const char* rect) {
    return std::string(operation) + ' ' + rect + " 0";
}

// Having no style and having a style that is silent about the attribute differ: the first draws no
// outline, the second draws one. Only an explicit 0 turns the outline of a styled frame off.
TEST_F(FrameRenderTest, TheOutlineFollowsAttribute776AndTheContentsAlwaysDraw) {
    struct Case {
        const char* name;
        bool styled;
        std::optional<int16_t> outline;
        bool drawsShape;
    };
    const Case cases[] = {
        {"no style", false, std::nullopt, false},
        {"a style without the attribute", true, std::nullopt, true},
        {"the attribute at 1", true, int16_t{1}, true},
        {"the attribute at 0", true, int16_t{0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BasicFrameItem frame;
        if (c.styled) {
            Style& style = OwnStyle(frame);
            // An empty optional leaves the attribute unset, which is a case of its own and not the
            // same as storing 0.
            if (c.outline) {
                style.SetShort(style_attr::PaletteColoursOn, *c.outline);
            }
        }
        std::vector<std::string> expected;
        if (c.drawsShape) {
            expected.push_back(Call("DrawShape", kSquare));
        }
        expected.emplace_back("BasicFrame");
        expected.push_back(Call("EndFrame", kSquare));
        EXPECT_EQ(Calls(frame), expected);
    }
}

TEST_F(FrameRenderTest, ATextFrameDrawsItsRangeWithItsFrameNumber) {
    TextFrameItem frame;
    // With the outline off, the contents and the end of the frame are all that can be recorded.
    OwnStyle(frame).SetShort(style_attr::PaletteColoursOn, 0);
    // Without a story there are no lines to draw.
    EXPECT_EQ(Calls(frame), std::vector<std::string>{Call("EndFrame", kSquare)});

    ArticleFlowStandIn story;
    PageFlowStandIn chain(&story);
    (void)frame.SetPageFlow(&chain);
    for (const int32_t number : {0, 3}) {
        SCOPED_TRACE(number);
        story.frameNumber = number;
        RecordingPageRenderer renderer;
        ASSERT_TRUE(frame.Render(renderer).IsOk());
        EXPECT_EQ(renderer.calls,
                  (std::vector<std::string>{"DrawTextRange " + std::to_string(number),
                                            Call("EndFrame", kSquare)}));
        // Compares addresses: the renderer must be handed the frame's own range, not a copy of it.
        EXPECT_EQ(renderer.lastTextRange, &frame.GetTextRange());
    }
}

// A picture of a fixed size that needs no file; drawn as a raster image.
class PictureHandler : public ImageFileHandler {
public:
    // The last argument is what Open returns; 0 plays a picture that cannot be opened.
    PictureHandler(double width, double height, int32_t opens = 1)
        : width_(width), height_(height), opens_(opens) {}
    int32_t TypeId() const override { return static_cast<int32_t>(ImageHandlerType::ImageSource); }
    int32_t Open() override { return opens_; }
    int32_t GetInfo(int32_t& a, int32_t& b, double& width, double& height) override {
        a = b = 0;
        width = width_;
        height = height_;
        return 1;
    }
    int32_t Draw(Image& image, const Shape& drawn, const Shape& imageRect, const Shape* clip,
                 PageRenderer& renderer, const Style* style) override {
        renderer.DrawRasterImage(image, drawn, imageRect, clip, style);
        lastSource = imageRect.Bounds();
        lastClip = clip != nullptr ? clip->Bounds() : RealRect();
        return 1;
    }

    RealRect lastSource;
    RealRect lastClip;

private:
    double width_;
    double height_;
    int32_t opens_;
};

// The image owns the handler and the plain pointer only observes it, so the pointer is good for as
// long as the image lives, even after the image is moved to another owner.
struct Picture {
    Picture(double width, double height, int32_t opens = 1) {
        auto made = std::make_unique<PictureHandler>(width, height, opens);
        // Has to be taken before the move below, which leaves the unique pointer null.
        handler = made.get();
        image = std::make_unique<Image>(std::move(made));
    }
    PictureHandler* handler;
    std::unique_ptr<Image> image;
};

// An image frame of 1000 by 1000 whose style shows no outline and fits the picture whole.
std::unique_ptr<ImageFrameItem> FrameShowing(Image* image) {
    // The frame is given a plain pointer, so the caller keeps the image alive; null makes a frame
    // that shows nothing.
    auto frame = std::make_unique<ImageFrameItem>();
    Style& style = OwnStyle(*frame);
    style.SetShort(style_attr::PaletteColoursOn, 0);
    PlacementGeometry whole;
    whole.fitMode = 0;
    style.SetPlacement(style_attr::ContentPlacement, whole);
    EXPECT_TRUE(frame->SetShownImage(image).IsOk());
    return frame;
}

// The smaller of the two ratios decides: 1000/2000 is 0.5 and 1000/500 is 2, so the picture is
// drawn at 0.5 as 1000 by 250, from the top left corner.
TEST_F(FrameRenderTest, AnImageFrameDrawsItsPictureFittedAndClippedByTheFrame) {
    Picture picture(2000, 500);
    std::unique_ptr<ImageFrameItem> frame = FrameShowing(picture.image.get());
    const std::vector<std::string> calls = Calls(*frame);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], Call("DrawRasterImage", "0 mm 0 mm 1 mm 0.25 mm"));
    EXPECT_EQ(calls[1], Call("EndFrame", kSquare));
    // The source is in the picture's own units, while the clip is the whole frame and not the
    // smaller area the picture covers.
    EXPECT_EQ(picture.handler->lastSource, RealRect(0, 0, 2000, 500));
    EXPECT_EQ(picture.handler->lastClip, RealRect(0, 0, 1000, 1000));
}

// A cropped picture fills the frame with the part it shows, not with the whole picture shifted
// to the crop's corner (which showed the picture's far edges beside the crop).
TEST_F(FrameRenderTest, ACroppedPictureIsFittedByItsCrop) {
    Picture picture(2000, 500);
    // The crop is 500 by 500, so it scales by 2 and fills the square frame; the whole picture
    // would have covered only a quarter of its height.
    ASSERT_TRUE(
        picture.image->Link().AttachShape(RectangleShape(RealRect(500, 0, 1000, 500))).IsOk());
    std::unique_ptr<ImageFrameItem> frame = FrameShowing(picture.image.get());
    const std::vector<std::string> calls = Calls(*frame);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], Call("DrawRasterImage", kSquare));
    // The source has the size of the crop but starts at 0, not at the crop's corner of 500.
    EXPECT_EQ(picture.handler->lastSource, RealRect(0, 0, 500, 500));
}

// A width of zero, next to zero or below zero makes the whole size unusable, the good height of
// 800 included. The source then becomes the frame's 1000 by 1000, which is drawn unscaled.
TEST_F(FrameRenderTest, APictureWithoutSizeIsFittedAsTheFrame) {
    for (const double side : {0.0, 0.0001, -5.0}) {
        SCOPED_TRACE(side);
        Picture picture(side, 800);
        std::unique_ptr<ImageFrameItem> frame = FrameShowing(picture.image.get());
        const std::vector<std::string> calls = Calls(*frame);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], Call("DrawRasterImage", kSquare));
        EXPECT_EQ(picture.handler->lastSource, RealRect(0, 0, 1000, 1000));
    }
}

// The picture is drawn in the style named like the image (the story's before the frame's own),
// which the renderer takes its soft edge and tint from.
TEST_F(FrameRenderTest, AnImageFrameDrawsItsPictureInTheStyleNamedLikeTheImage) {
    enum class Found { None, Own, Story };
    const struct {
        const char* imageName;
        bool inStory;
        Found found;
    } rows[] = {
        {"", false, Found::None},
        {"Soft", false, Found::Own},
        {"Soft", true, Found::Story},
        {"Missing", true, Found::None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.imageName);
        Picture picture(1000, 1000);
        picture.image->SetName(row.imageName);
        std::unique_ptr<ImageFrameItem> frame = FrameShowing(nullptr);
        // The frame has its own "Soft" in every row, so the row with a story style of that name
        // shows which of the two wins, and "Missing" shows that no other style steps in.
        const Style* own =
            frame->EnsureStyleTable().Styles().Insert(std::make_unique<Style>("Soft", nullptr, ""));
        ArticleFlowStandIn story;
        const Style* ofStory =
            row.inStory ? story.styles.Styles().Insert(std::make_unique<Style>("Soft", nullptr, ""))
                        : nullptr;
        PageFlowStandIn chain(&story);
        (void)frame->SetPageFlow(&chain);
        // The story holds the picture, as the frame's story always holds what it shows.
        Image* const shown = picture.image.get();
        ASSERT_TRUE(story.SetImage(std::move(picture.image)).IsOk());
        ASSERT_TRUE(frame->SetShownImage(shown).IsOk());

        RecordingPageRenderer renderer;
        ASSERT_TRUE(frame->Render(renderer).IsOk());
        const Style* expected = row.found == Found::Own     ? own
                                : row.found == Found::Story ? ofStory
                                                            : nullptr;
        EXPECT_EQ(renderer.imageStyle, expected);
        // The picture is the first call because FrameShowing turned the outline off.
        EXPECT_EQ(renderer.calls.front(),
                  std::string("DrawRasterImage ") + kSquare + (expected != nullptr ? " 1" : " 0"));
        (void)frame->SetPageFlow(nullptr);
    }
}

TEST_F(FrameRenderTest, AnImageFrameWithNothingToShowDrawsOnlyItsFrame) {
    Picture unreadable(100, 100, 0);
    Picture shown(100, 100);
    std::unique_ptr<ImageFrameItem> none = FrameShowing(nullptr);
    std::unique_ptr<ImageFrameItem> failing = FrameShowing(unreadable.image.get());
    // This frame does have a picture at first; joining a flow and leaving it again must take the
    // picture away.
    std::unique_ptr<ImageFrameItem> left = FrameShowing(shown.image.get());
    PageFlowStandIn chain;
    (void)left->SetPageFlow(&chain);
    (void)left->SetPageFlow(nullptr);
    for (ImageFrameItem* frame : {none.get(), failing.get(), left.get()}) {
        EXPECT_EQ(Calls(*frame), std::vector<std::string>{Call("EndFrame", kSquare)});
    }
}

} // namespace
