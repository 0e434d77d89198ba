// What clip art needs of playback: text aligned, spaced, clipped and drawn from the current
// position; raster operations of bitmaps and brushes; pattern brushes.

#include "MetafileTestSupport.h"

#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Metafile.h"
#include "WindowsUtility/WU_RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using wmf::MetafileBuilder;
using namespace wmf::colour;

namespace {

constexpr uint32_t kPatternCopy = 0x00F00021;
const UT_Colour kWhite(255, 255, 255, 255);

// One metafile unit to one pixel on a width x height picture.
std::vector<uint8_t> OneToOne(MetafileBuilder builder, int width = 200, int height = 200) {
    return builder.Placeable(0, 0, width, height, 96);
}

std::vector<std::string> Recorded(const std::vector<uint8_t>& bytes) {
    WU_Metafile metafile;
    EXPECT_EQ(metafile.LoadBytes(bytes), WU_MetafileProblem::None);
    WU_RecordingSurface surface;
    WU_DeviceContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Image, 200, 200, 96, 24),
                             &surface);
    EXPECT_TRUE(metafile.Play(context, UT_IntRect{0, 0, 200, 200}));
    return surface.Calls();
}

// Whether `expected` appear among `calls` in their order.
bool InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
    auto at = calls.begin();
    for (const std::string& call : expected) {
        at = std::find(at, calls.end(), call);
        if (at == calls.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

class Image {
public:
    Image(const std::vector<uint8_t>& bytes, int32_t width, int32_t height)
        : image_(width, height) {
        WU_Metafile metafile;
        EXPECT_EQ(metafile.LoadBytes(bytes), WU_MetafileProblem::None);
        WU_DeviceContext context(image_.Metrics(96), &image_);
        EXPECT_TRUE(metafile.Play(context, UT_IntRect{0, 0, width, height}));
    }
    UT_Colour At(int32_t x, int32_t y) const { return image_.PixelAt(x, y); }
    // The first and last column holding a pixel that is not white, between rows top and bottom.
    std::pair<int32_t, int32_t> Ink(int32_t top, int32_t bottom) const {
        std::pair<int32_t, int32_t> ink{-1, -1};
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 0; x < image_.Width(); ++x) {
                if (At(x, y) != kWhite) {
                    ink.first = ink.first < 0 ? x : std::min(ink.first, x);
                    ink.second = std::max(ink.second, x);
                }
            }
        }
        return ink;
    }

private:
    WU_CairoImageSurface image_;
};

UT_Colour FromColourRef(uint32_t colourRef) {
    return UT_Colour(static_cast<uint8_t>(colourRef), static_cast<uint8_t>(colourRef >> 8),
                     static_cast<uint8_t>(colourRef >> 16), 255);
}

} // namespace

// The recording surface measures half the height a character: a 20-unit font is 10 a
// character, so "abcd" is 40 wide.
TEST(MetafilePlayback, TextIsPlacedByAlignmentSpacingsAndTheCurrentPosition) {
    using Build = std::function<MetafileBuilder(MetafileBuilder)>;
    auto text = [](const char* x, const char* y, const char* what, const char* anchor = "top") {
        return std::string("Text ") + x + " " + y + " " + anchor + " \"" + what +
               "\" Arial 20 400 upright #000000";
    };
    struct Case {
        const char* what;
        Build build;
        std::vector<std::string> expected; // in this order among the calls
    };
    const std::vector<Case> cases = {
        {"centred",
         [](auto b) { return b.Words(wmf::SetTextAlign, {6}).TextOut(100, 50, "abcd"); },
         {text("80", "50", "abcd")}},
        {"right-aligned on the baseline",
         [](auto b) { return b.Words(wmf::SetTextAlign, {2 | 24}).TextOut(100, 50, "abcd"); },
         {text("60", "50", "abcd", "baseline")}},
        {"placed by its spacings",
         [](auto b) {
             return b.Text(10, 50, "abc", 0, {}, {5, 7, 9});
         },
         {text("10", "50", "a"), text("15", "50", "b"), text("22", "50", "c")}},
        {"centred by its spacings",
         [](auto b) {
             return b.Words(wmf::SetTextAlign, {6}).Text(100, 50, "abc", 0, {}, {5, 7, 9});
         },
         {text("89.5", "50", "a"), text("94.5", "50", "b"), text("101.5", "50", "c")}},
        {"spacings cut short are passed over",
         [](auto b) { return b.Text(10, 50, "abc", 0, {}, {5}); },
         {text("10", "50", "abc")}},
        {"from the current position, which moves on",
         [](auto b) {
             return b.Words(wmf::MoveTo, {40, 30})
                 .Words(wmf::SetTextAlign, {1})
                 .TextOut(999, 999, "ab")
                 .TextOut(0, 0, "cd");
         },
         {text("30", "40", "ab"), text("50", "40", "cd")}},
        {"right-aligned from the current position, which moves back",
         [](auto b) {
             return b.Words(wmf::MoveTo, {40, 100})
                 .Words(wmf::SetTextAlign, {3})
                 .TextOut(0, 0, "ab")
                 .Text(0, 0, "cd", 0, {}, {10, 10});
         },
         {text("80", "40", "ab"), text("60", "40", "c"), text("70", "40", "d")}},
        {"centred on the current position, which stays",
         [](auto b) {
             return b.Words(wmf::MoveTo, {40, 100})
                 .Words(wmf::SetTextAlign, {7})
                 .TextOut(0, 0, "ab")
                 .TextOut(0, 0, "cd");
         },
         {text("90", "40", "ab"), text("90", "40", "cd")}},
        {"clipped to its rectangle",
         [](auto b) {
             return b.Text(10, 30, "ab", 4, {10, 20, 50, 60}, {});
         },
         {"Save", "IntersectClip 10 20 50 60", text("10", "30", "ab"), "Restore"}},
        {"over its rectangle filled with the back colour",
         [](auto b) {
             return b.Words(wmf::SetBkColor, {0x00FF, 0})
                 .Text(10, 30, "ab", 2, {10, 20, 50, 60}, {});
         },
         {"SetBrush solid #ff0000", "SetPen null 0 #000000", "Rectangle 10 20 50 60",
          text("10", "30", "ab")}},
    };
    for (const Case& c : cases) {
        const auto calls =
            Recorded(OneToOne(c.build(MetafileBuilder().Font(-20, "Arial").Select(0))));
        EXPECT_TRUE(InOrder(calls, c.expected)) << c.what;
    }
}

// On an image the text is measured in its face: centred text lies evenly about its position,
// right-aligned text ends at it, and a clipped record draws nothing outside its rectangle.
TEST(MetafilePlayback, TextLinesUpOnImages) {
    const Image image(OneToOne(MetafileBuilder()
                                   .Font(-30, "Arial")
                                   .Select(0)
                                   .Words(wmf::SetTextAlign, {6})
                                   .TextOut(100, 0, "HHHH")
                                   .Words(wmf::SetTextAlign, {2})
                                   .TextOut(100, 40, "HHHH")
                                   .Words(wmf::SetTextAlign, {0})
                                   .Text(20, 80, "HHHHHHHH", 4, {0, 80, 60, 120}, {}),
                               200, 120),
                      200, 120);
    const auto centred = image.Ink(0, 40);
    EXPECT_NEAR((centred.first + centred.second) / 2.0, 100, 2);
    EXPECT_GT(centred.second - centred.first, 60);
    const auto right = image.Ink(40, 80);
    EXPECT_NEAR(right.second, 97, 3);
    EXPECT_NEAR(right.second - right.first, centred.second - centred.first, 1);
    const auto clipped = image.Ink(80, 120);
    EXPECT_GE(clipped.first, 20);
    EXPECT_EQ(clipped.second, 59);
}

// Every function of one operand and the destination, for a bitmap (yellow) and for the brush
// (cyan) over magenta: each channel is 0 or 255, so the result is the truth table's, channel by
// channel, and nothing outside the block changes.
TEST(MetafilePlayback, RasterOperationsFollowTheirTruthTables) {
    const UT_Colour destination = FromColourRef(kMagenta);
    for (const bool brush : {false, true}) {
        const UT_Colour operand = FromColourRef(brush ? kCyan : kYellow);
        for (uint32_t function = 0; function < 16; ++function) {
            // Truth table over 4 * pattern + 2 * source + destination.
            uint32_t ternary = 0;
            for (uint32_t bit = 0; bit < 8; ++bit) {
                const uint32_t x = brush ? bit >> 2 & 1 : bit >> 1 & 1;
                ternary |= (function >> (2 * x + (bit & 1)) & 1) << bit;
            }
            MetafileBuilder builder;
            builder.Brush(0, kMagenta).Select(0).PatBlt(0, 0, 20, 20, kPatternCopy);
            builder.Brush(0, kCyan).Select(1);
            if (brush) {
                builder.PatBlt(5, 5, 10, 10, ternary << 16);
            } else {
                builder.StretchBitmap(5, 5, 10, 10, 2, 2, kYellow, ternary << 16);
            }
            const Image image(OneToOne(builder, 20, 20), 20, 20);
            auto channel = [function](uint8_t x, uint8_t d) {
                return static_cast<uint8_t>((function >> (2 * (x / 255) + d / 255) & 1) * 255);
            };
            const UT_Colour expected(channel(operand.red, destination.red),
                                     channel(operand.green, destination.green),
                                     channel(operand.blue, destination.blue), 255);
            const std::string what =
                (brush ? "brush, table " : "bitmap, table ") + std::to_string(function);
            EXPECT_EQ(image.At(5, 5), expected) << what;
            EXPECT_EQ(image.At(14, 14), expected) << what;
            EXPECT_EQ(image.At(4, 4), destination) << what;
            EXPECT_EQ(image.At(15, 15), destination) << what;
        }
    }
    // One that combines a bitmap with the brush is passed over.
    const auto calls = Recorded(
        OneToOne(MetafileBuilder().StretchBitmap(5, 5, 10, 10, 2, 2, kYellow, 0x00B8074A)));
    EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.starts_with("StretchBand") || call.starts_with("Rectangle");
    }));
}

// A pattern brush repeats its bitmap from the device origin, in figures and blocks alike; an
// old-style monochrome pattern is black and white; an inverted pattern inverts every pixel.
TEST(MetafilePlayback, PatternBrushesPaintTheirBitmap) {
    const std::vector<uint32_t> colours = {kRed, kBlue, kYellow, kCyan}; // 2 x 2, top row first
    const std::vector<uint8_t> monochrome = {
        0, 0, 8, 0, 2, 0, 2, 0, 1, 1, 0, 0, 0, 0, // bitmap: 8 x 2, 2 bytes a row, 1 plane, 1
                                                  // bit
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // reserved
        0xF0, 0, 0x0F, 0};                                    // rows
    const Image image(OneToOne(MetafileBuilder()
                                   .PatternBrush(2, 2, colours)
                                   .Select(0)
                                   .Pen(5, 0, 0)
                                   .Select(1)
                                   .Rectangle(0, 0, 8, 8)
                                   .PatBlt(10, 0, 8, 8, 0x000F0001) // the pattern inverted
                                   .Bytes(wmf::CreatePatternBrush, monochrome)
                                   .Select(2)
                                   .PatBlt(20, 0, 8, 8, kPatternCopy),
                               30, 10),
                      30, 10);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const UT_Colour c = FromColourRef(colours[static_cast<size_t>((y % 2) * 2 + x % 2)]);
            EXPECT_EQ(image.At(x, y), c) << x << ", " << y;
            const UT_Colour inverted(255 - c.red, 255 - c.green, 255 - c.blue, 255);
            EXPECT_EQ(image.At(10 + x, y), inverted) << 10 + x << ", " << y;
            // Columns of the pattern count from the device origin: x = 20 is its column 4.
            const bool set = y % 2 == 0 ? (20 + x) % 8 < 4 : (20 + x) % 8 >= 4;
            EXPECT_EQ(image.At(20 + x, y), set ? kWhite : UT_Colour(0, 0, 0, 255))
                << 20 + x << ", " << y;
        }
    }
    EXPECT_TRUE(InOrder(Recorded(OneToOne(MetafileBuilder().PatternBrush(2, 2, colours).Select(0))),
                        {"SetBrush pattern 2x2"}));
}
