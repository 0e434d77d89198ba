// Our pictures of metafiles made here against those of an independent player, libwmf's wmf2gd
// (package libwmf-bin), which draws the same files at 72 dots per inch: one metafile unit is
// one pixel on both sides. QM_METAFILE_COMPARISON_DIR=<folder> keeps both pictures of each.

#include "MetafileTestSupport.h"

#include "BasicTesting/TempFolder.h"
#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Metafile.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using wmf::MetafileBuilder;
using namespace wmf::colour;

namespace {

constexpr uint16_t kUnitsPerInch = 72;
constexpr uint32_t kWhiteness = 0x00FF0062;

// wmf2gd maps the area the records draw on, not the bounding box, onto its picture: each
// metafile here starts by whitening the whole box, so the two mappings agree.
MetafileBuilder Whitened(int32_t width, int32_t height) {
    return std::move(MetafileBuilder().PatBlt(0, 0, width, height, kWhiteness));
}

// A picture as rows of 0xRRGGBB, transparent pixels taken as white.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

Picture FromCairo(cairo_surface_t* surface) {
    Picture picture;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return picture;
    }
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < picture.width; ++x) {
            // Premultiplied: what is missing of the alpha is white showing through.
            const uint32_t clear = alpha ? 255 - (row[x] >> 24) : 0;
            const uint32_t white = clear << 16 | clear << 8 | clear;
            picture.pixels.push_back((row[x] & 0xFFFFFF) + white);
        }
    }
    return picture;
}

Picture ReadPng(const std::filesystem::path& path) {
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
    return FromCairo(surface.get());
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) -
                                       static_cast<int>((b >> shift) & 255)));
    }
    return most;
}

// The share of pixels that are plainly another colour (a channel apart by more than 96).
double DifferentShare(const Picture& ours, const Picture& theirs) {
    int different = 0;
    for (size_t i = 0; i < ours.pixels.size(); ++i) {
        different += ChannelDistance(ours.pixels[i], theirs.pixels[i]) > 96 ? 1 : 0;
    }
    return static_cast<double>(different) / static_cast<double>(ours.pixels.size());
}

// The columns of the first and last dark pixel between rows top and bottom; -1 for none.
std::pair<int32_t, int32_t> InkColumns(const Picture& picture, int32_t top, int32_t bottom) {
    std::pair<int32_t, int32_t> ink{-1, -1};
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            if ((picture.At(x, y) & 0xFF) < 128) {
                ink.first = ink.first < 0 ? x : std::min(ink.first, x);
                ink.second = std::max(ink.second, x);
            }
        }
    }
    return ink;
}

// Draws `bytes` both ways, each width x height pixels.
class Comparison {
public:
    Comparison(const std::string& name, const std::vector<uint8_t>& bytes, int32_t width,
               int32_t height) {
        const std::filesystem::path folder = tree_.Path();
        const std::filesystem::path wmf = folder / (name + ".wmf");
        const std::filesystem::path theirs = folder / (name + "-libwmf.png");
        std::ofstream(wmf, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string command =
            "wmf2gd -t png -o '" + theirs.string() + "' '" + wmf.string() + "' 2>/dev/null";
        ran_ = std::system(command.c_str()) == 0;
        theirs_ = ReadPng(theirs);

        WU_Metafile metafile;
        loaded_ = metafile.LoadBytes(bytes) == WU_MetafileProblem::None;
        WU_CairoImageSurface image(width, height);
        WU_DeviceContext context(image.Metrics(96), &image);
        loaded_ = loaded_ && metafile.Play(context, UT_IntRect{0, 0, width, height});
        ours_ = Picture{width, height, {}};
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const UT_Colour c = image.PixelAt(x, y);
                ours_.pixels.push_back(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
            }
        }
        if (const char* keep = std::getenv("QM_METAFILE_COMPARISON_DIR"); keep != nullptr) {
            std::filesystem::copy_file(theirs, std::filesystem::path(keep) / theirs.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
            (void)image.WritePng(std::filesystem::path(keep) / (name + "-ours.png"));
        }
    }

    // Both drawn, at the same size.
    bool Drawn() const {
        return ran_ && loaded_ && theirs_.width == ours_.width && theirs_.height == ours_.height;
    }
    const Picture& Ours() const { return ours_; }
    const Picture& Theirs() const { return theirs_; }

private:
    test_support::TempFolder tree_;
    bool ran_ = false;
    bool loaded_ = false;
    Picture ours_;
    Picture theirs_;
};

} // namespace

// Outlined and filled figures (the ellipse outlined only: wmf2gd leaves filled ellipses
// empty). Measured: 2.8% of the pixels differ, all along edges: we smooth curves and slanted
// edges and wmf2gd does not, and it takes in the right and bottom edge of a rectangle and the
// last point of a line, which we leave out.
TEST(MetafileComparison, FiguresDifferOnlyAlongTheirEdges) {
    const auto bytes = Whitened(160, 100)
                           .Pen(0, 1, 0)
                           .Brush(0, kRed)
                           .Brush(1, 0)
                           .Brush(0, kGreen)
                           .Select(0)
                           .Select(1)
                           .Rectangle(10, 10, 70, 50)
                           .Select(2)
                           .Words(wmf::Ellipse, {60, 150, 10, 90})
                           .Select(3)
                           .Points(wmf::Polygon, {{10, 60}, {70, 60}, {40, 95}})
                           .Points(wmf::Polyline, {{90, 70}, {150, 70}, {150, 95}})
                           .Placeable(0, 0, 160, 100, kUnitsPerInch);
    const Comparison comparison("figures", bytes, 160, 100);
    ASSERT_TRUE(comparison.Drawn());
    EXPECT_LT(DifferentShare(comparison.Ours(), comparison.Theirs()), 0.035);
}

// Raster operations of a bitmap (yellow, top row of cells) and of the brush (cyan, bottom row)
// over magenta. wmf2gd draws only the plain copies, black and white, and every other operation
// as a plain copy; those cells are checked against the operations' truth tables in
// MetafilePlaybackTest instead. It also takes in one more column and row than the block
// (11 x 11 pixels for 10 x 10), which are left out. Measured: the rest is the same, but for 4
// pixels of the copied bitmap 2 levels off in wmf2gd's picture (it smooths when it scales).
TEST(MetafileComparison, RasterCopiesGiveTheSameColours) {
    struct Cell {
        uint32_t bitmapOperation;
        uint32_t brushOperation;
    };
    const Cell cells[] = {{0x00CC0020, 0x00F00021}, {0x00330008, 0x005A0049},
                          {0x008800C6, 0x00550009}, {0x00EE0086, 0x00000042},
                          {0x00660046, 0x00FF0062}, {0x00BB0226, 0x000F0001},
                          {0x00440328, 0x00A000C9}, {0x001100A6, 0x00FA0089}};
    MetafileBuilder builder;
    builder.Brush(0, kMagenta).Select(0).PatBlt(0, 0, 160, 40, 0x00F00021);
    builder.Brush(0, kCyan).Select(1);
    for (int i = 0; i < 8; ++i) {
        builder.StretchBitmap(20 * i + 5, 5, 10, 10, 2, 2, kYellow, cells[i].bitmapOperation);
        builder.PatBlt(20 * i + 5, 25, 10, 10, cells[i].brushOperation);
    }
    const Comparison comparison("raster", builder.Placeable(0, 0, 160, 40, kUnitsPerInch), 160, 40);
    ASSERT_TRUE(comparison.Drawn());
    auto bothDraw = [&cells](int32_t x, int32_t y) {
        const Cell& cell = cells[x / 20];
        const uint32_t operation = y < 20 ? cell.bitmapOperation : cell.brushOperation;
        const int32_t cellX = x % 20;
        const int32_t cellY = y % 20;
        const bool inside = cellX >= 5 && cellX < 15 && cellY >= 5 && cellY < 15;
        const bool edge = cellX >= 5 && cellX <= 15 && cellY >= 5 && cellY <= 15 && !inside;
        return edge ? false
                    : !inside || operation == 0x00CC0020 || operation == 0x00F00021 ||
                          operation == 0x00000042 || operation == 0x00FF0062;
    };
    int different = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 160; ++x) {
            different += bothDraw(x, y) && ChannelDistance(comparison.Ours().At(x, y),
                                                           comparison.Theirs().At(x, y)) > 2;
        }
    }
    EXPECT_EQ(different, 0);
}

// A pattern brush tiles from the device origin on both sides. wmf2gd takes the pattern's rows
// from the bottom up, so each of its rows is compared with ours turned back within its tile.
// Measured: the same to the pixel.
TEST(MetafileComparison, PatternBrushesTileAlike) {
    std::vector<uint32_t> pattern;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            pattern.push_back(y < 2 || x < 3 ? kRed : kBlue);
        }
    }
    const auto bytes = Whitened(120, 60)
                           .PatternBrush(8, 8, pattern)
                           .Select(0)
                           .PatBlt(10, 10, 100, 40, 0x00F00021)
                           .Placeable(0, 0, 120, 60, kUnitsPerInch);
    const Comparison comparison("pattern", bytes, 120, 60);
    ASSERT_TRUE(comparison.Drawn());
    EXPECT_EQ(comparison.Ours().At(10, 16), 0xFF0000u) << "the pattern's top row at y = 16";
    int different = 0;
    for (int32_t y = 16; y < 48; ++y) {
        const int32_t turned = y - y % 8 + 7 - y % 8;
        for (int32_t x = 10; x < 110; ++x) {
            different += comparison.Ours().At(x, y) != comparison.Theirs().At(x, turned);
        }
    }
    EXPECT_EQ(different, 0);
}

// Text aligned left, centred and right at x = 100, and text placed by its spacings. The faces
// differ (wmf2gd draws its own Type 1 fonts, we the Liberation faces), so the ink is compared
// by where it lies along each line. wmf2gd centres right-aligned text; that line is compared
// by its width, and ours must end at x = 100. Measured: the ink's ends lie at most 1 pixel
// apart, the right-aligned line's widths 2 pixels.
TEST(MetafileComparison, AlignedAndSpacedTextLiesAlike) {
    const auto bytes = Whitened(200, 125)
                           .Font(-20, "Arial")
                           .Select(0)
                           .TextOut(100, 5, "Left")
                           .Words(wmf::SetTextAlign, {6})
                           .TextOut(100, 35, "Centre")
                           .Words(wmf::SetTextAlign, {2})
                           .TextOut(100, 65, "Right")
                           .Words(wmf::SetTextAlign, {0})
                           .Text(20, 95, "W.W.W", 0, {}, {30, 30, 30, 30, 30})
                           .Placeable(0, 0, 200, 125, kUnitsPerInch);
    const Comparison comparison("text", bytes, 200, 125);
    ASSERT_TRUE(comparison.Drawn());
    for (const int32_t top : {5, 35, 95}) {
        const auto ours = InkColumns(comparison.Ours(), top, top + 25);
        const auto theirs = InkColumns(comparison.Theirs(), top, top + 25);
        EXPECT_NEAR(ours.first, theirs.first, 2) << "line at " << top;
        EXPECT_NEAR(ours.second, theirs.second, 2) << "line at " << top;
    }
    const auto ours = InkColumns(comparison.Ours(), 65, 90);
    const auto theirs = InkColumns(comparison.Theirs(), 65, 90);
    EXPECT_NEAR(ours.second - ours.first, theirs.second - theirs.first, 4);
    EXPECT_NEAR(ours.second, 98, 2);
}
