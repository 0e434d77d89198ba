// Previews and quality variants beside an image file: which file is found, in which order,
// which one is drawn, and the image cache references that previews hold.

#include "Graphic/ImageQuality.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileCache.h"
#include "Graphic/Image.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Graphic/tests/ImageTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using image_testing::Rect;

// The file the renderer was asked to draw last (the end of its last line).
std::string DrawnFile(const RecordingPageRenderer& renderer) {
    // At least one call must have been recorded, as back() on an empty list is undefined. The name
    // is taken after the last space, so paths with spaces would be cut short.
    const std::string& line = renderer.calls.back();
    return line.substr(line.rfind(' ') + 1);
}

class ImageQualityTest : public testing::Test {
protected:
    image_testing::FakeKinds kinds;
    test_support::TempFolder tree;
};

// The needed level follows from the ratio of the drawn size to the full size. At 0.25 the search
// starts at low and climbs, at 0.5 it starts at med, at 0.8 only medhigh is left, and from 1.0 on
// nothing is tried.
TEST_F(ImageQualityTest, LevelsFromTheNeededOneUpToMediumHighAreTried) {
    const struct {
        double ratio;
        std::vector<std::string> tried;
    } cases[] = {
        {0.25, {"low", "med", "medhigh"}},
        {0.5, {"med", "medhigh"}},
        {0.8, {"medhigh"}},
        {1.0, {}},
        {3.0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        // Only one direction shrinks: the larger ratio counts.
        QualityIterator levels{
            QualityLevel(Rect(0, 0, 10000 * c.ratio, 100), Rect(0, 0, 10000, 1000))};
        std::vector<std::string> tried;
        // Next() has to come before the first Name(): it steps onto a level and returns false when
        // none is left.
        while (levels.Next()) {
            tried.emplace_back(levels.Name());
        }
        EXPECT_EQ(tried, c.tried);
    }
}

// The med folder holds only an .fpx file, so a ratio of 0.5 finds nothing there and goes up to
// medhigh. It never goes down to low, which would be too coarse.
TEST_F(ImageQualityTest, DrawingUsesTheFirstVariantFoundAtOrAboveTheNeededLevel) {
    const std::string own = tree.File("pics/a.png", "10000 10000");
    const std::string low = tree.File("pics/low/a.bmp");
    tree.File("pics/med/a.fpx"); // never a variant
    const std::string mediumHigh = tree.File("pics/medhigh/a.tif");
    tree.File("pics/medhigh/a.bmp"); // ".tif" comes first
    const struct {
        double ratio;
        std::string drawn;
    } cases[] = {
        {0.25, low}, {0.5, mediumHigh}, {0.8, mediumHigh}, {1.0, own}, {2.0, own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        // A new image for each case, so that no choice of an earlier ratio carries over.
        Image image{FileName(own)};
        RecordingPageRenderer renderer;
        const double side = 10000 * c.ratio;
        ASSERT_EQ(image.Draw(Rect(0, 0, side, side), Rect(0, 0, 10000, 10000), nullptr, renderer,
                             nullptr),
                  1);
        EXPECT_EQ(DrawnFile(renderer), c.drawn);
        // The image goes on reporting its own file even when a variant was drawn.
        EXPECT_EQ(image.DrawnFileName(), own);
    }
}

TEST_F(ImageQualityTest, PreviewIsFoundInItsOrderAndSizesAndDrawsTheImage) {
    // The text in these files is the width and height the fake kinds report, so the width tells
    // which file was loaded: 40000 for the image itself, 4000 for the .tif, 400 for the .bmp.
    const std::string own = tree.File("pics/a.png", "40000 30000");
    const std::string bmp = tree.File("pics/proxies/a.bmp", "400 300");
    const std::string tif = tree.File("pics/proxies/a.tif", "4000 3000");
    tree.File("pics/proxies/b.tif");

    Image image{FileName(own)};
    EXPECT_EQ(image.Width(), 4000.0);
    EXPECT_EQ(image.EffectiveFileName(), tif);
    EXPECT_EQ(image.ImageFileName().FullPath(), own);

    RecordingPageRenderer renderer;
    // The flag is looked at for each draw: the same loaded image draws its preview with 1 and its
    // own file with 0.
    renderer.usesImageProxies = 1;
    ASSERT_EQ(
        image.Draw(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), nullptr, renderer, nullptr), 1);
    EXPECT_EQ(DrawnFile(renderer), tif);
    renderer.usesImageProxies = 0;
    ASSERT_EQ(
        image.Draw(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), nullptr, renderer, nullptr), 1);
    EXPECT_EQ(DrawnFile(renderer), own);

    // A preview whose file went is dropped and looked for again at the next load.
    std::filesystem::remove(tif);
    image.Invalidate();
    EXPECT_EQ(image.Width(), 400.0);
    EXPECT_EQ(image.EffectiveFileName(), bmp);
    std::filesystem::remove(bmp);
    const std::string fpx = tree.File("pics/proxies/a.fpx", "40 30");
    image.Invalidate();
    EXPECT_EQ(image.EffectiveFileName(), fpx);
    std::filesystem::remove(fpx);
    image.Invalidate();
    // With no preview left, the image falls back to its own size and holds no proxy.
    EXPECT_EQ(image.Width(), 40000.0);
    EXPECT_EQ(image.Proxy(), nullptr);
}

TEST_F(ImageQualityTest, PreviewsHoldOneCacheReferencePerImage) {
    // The callback gives the same answer, 2 to the 40th, for every path, so the test doesn't
    // depend on the machine it runs on.
    FileCache cache(tree.Folder("cache"), [](const std::string&) { return uint64_t{1} << 40; });
    cache.SetLimit(FileCache::kDefaultLimit);
    Image::SetImageCache(&cache);
    const std::string a = tree.File("pics/a.png", "40000 30000");
    const std::string b = tree.File("pics/b.png", "40000 30000");
    tree.File("pics/proxies/a.tif", "4000 3000");
    tree.File("pics/proxies/b.tif", "4000 3000");
    {
        Image first{FileName(a)};
        ASSERT_EQ(first.Load(), 1);
        const FileName previewA = first.Proxy()->GetImageFileName();
        ASSERT_NE(cache.Find(previewA), nullptr);
        // rfind with position 0 matches only at the start, so this says that the effective file
        // lies in the cache folder and not in the proxies folder.
        EXPECT_EQ(first.EffectiveFileName().rfind(cache.Folder(), 0), 0u);

        Image copy(first);
        EXPECT_EQ(cache.Find(previewA)->RefCount(), 2);

        Image second{FileName(b)};
        ASSERT_EQ(second.Load(), 1);
        const FileName previewB = second.Proxy()->GetImageFileName();
        // Assignment gives up the reference to the old preview and takes one on the new: A drops
        // from 2 to 1, B rises from 1 to 2.
        copy = second;
        EXPECT_EQ(cache.Find(previewA)->RefCount(), 1);
        EXPECT_EQ(cache.Find(previewB)->RefCount(), 2);
        // Self-assignment must leave the count at 2, neither losing the reference nor adding one.
        copy = copy;
        EXPECT_EQ(cache.Find(previewB)->RefCount(), 2);
    }
    // The three images ended with the block above. Their references went with them, and an entry
    // without references leaves the cache.
    EXPECT_EQ(cache.EntryCount(), 0u);
    // The cache is a local variable while the pointer to it is shared by all images, so it is
    // cleared before the cache is destroyed.
    Image::SetImageCache(nullptr);
}

} // namespace
