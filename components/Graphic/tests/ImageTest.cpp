// Images: loading that is tried again until the file is there, the link fitted to the picture,
// drawing through the renderer operation of the file's kind, the stored forms and copies.

#include "Graphic/Image.h"

#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/FileNameRecord.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Graphic/ImageSourceHandler.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Graphic/tests/ImageTesting.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using test_support::StoredBytes;

namespace {

using fs_testing::Int32;
using fs_testing::Str;
using image_testing::PassedStyle;
using image_testing::Rect;

std::string Int16(int16_t v) {
    return Int32(v).substr(0, 2);
}

class ImageTest : public testing::Test {
protected:
    image_testing::FakeKinds kinds;
    test_support::TempFolder tree;
};

TEST_F(ImageTest, LoadIsTriedAgainUntilTheFileExists) {
    Image none;
    RecordingPageRenderer renderer;
    EXPECT_EQ(none.Load(), 0);
    EXPECT_EQ(none.DrawnFileName(), "");
    EXPECT_EQ(none.Draw(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), nullptr, renderer, nullptr),
              0);

    const std::string path = tree.Path() + "/pics/photo.png";
    Image image{FileName(path)};
    EXPECT_EQ(image.Width(), 0.0);
    EXPECT_FALSE(image.HasArea());
    EXPECT_EQ(
        image.Draw(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), nullptr, renderer, nullptr), 0);
    EXPECT_TRUE(renderer.calls.empty());

    tree.File("pics/photo.png", "40000 30000");
    EXPECT_EQ(image.Load(), 1);
    EXPECT_EQ(image.Width(), 40000.0);
    EXPECT_EQ(image.Height(), 30000.0);
    EXPECT_EQ(image.Link().Target().Rect(), RealRect(0, 0, 40000, 30000));
    EXPECT_DOUBLE_EQ(image.Area(), 1200.0);

    // Once loaded, the image keeps its size when the file goes away.
    std::filesystem::remove(path);
    EXPECT_EQ(image.Load(), 1);
    EXPECT_EQ(image.Width(), 40000.0);
}

TEST_F(ImageTest, MissingOnlyWhenItsOwnFileCannotBeRead) {
    Image none;
    EXPECT_FALSE(none.IsMissing());
    // A source renders its own picture: no file of its own to miss.
    Image source{std::make_unique<image_testing::FakeKind>(ImageHandlerType::ImageSource)};
    EXPECT_FALSE(source.IsMissing());

    const std::string path = tree.Path() + "/pics/photo.png";
    Image image{FileName(path)};
    EXPECT_TRUE(image.IsMissing());
    tree.File("pics/photo.png", "40000 30000");
    EXPECT_FALSE(image.IsMissing());
    // Loaded once, it keeps its size, but a file gone since is missing again.
    std::filesystem::remove(path);
    EXPECT_TRUE(image.IsMissing());
}

// Stands for an image source (an embedded object), whose size may change between loads.
class ChangingKind : public image_testing::FakeKind {
public:
    ChangingKind() : FakeKind(ImageHandlerType::Raster) {}
    int32_t IsInfoFixed() const override { return 0; }
};

TEST_F(ImageTest, ChangingSourceIsMeasuredAtEveryLoadAndResetsTheLink) {
    const std::string path = tree.File("object.png", "1000 2000");
    Image image(std::make_unique<ChangingKind>());
    image.Handler()->SetImageFileName(FileName(path));
    ASSERT_EQ(image.Width(), 1000.0);
    image.Link().xScale = 2.0f;
    EXPECT_EQ(image.Width(), 1000.0);
    EXPECT_EQ(image.Link().xScale, 2.0f);

    tree.File("object.png", "3000 4000");
    EXPECT_EQ(image.Width(), 3000.0);
    EXPECT_EQ(image.Link().xScale, 1.0f);
    EXPECT_EQ(image.Link().Target().Rect(), RealRect(0, 0, 3000, 4000));
}

TEST_F(ImageTest, LinkIsFittedToThePictureAndModifiedWhenItDiffers) {
    tree.File("a.png", "40000 30000");
    const struct {
        const char* what;
        std::function<void(ImageLink&)> set;
        RealRect clip;
        int32_t modified;
    } cases[] = {
        {"default link", [](ImageLink&) {}, RealRect(0, 0, 40000, 30000), 0},
        {"clip 0.05 larger", [](ImageLink& l) { l.SetTarget(Rect(0, 0, 40000.05, 30000)); },
         RealRect(0, 0, 40000.05, 30000), 0},
        {"clip 0.2 larger", [](ImageLink& l) { l.SetTarget(Rect(0, 0, 40000.2, 30000)); },
         RealRect(0, 0, 40000.2, 30000), 1},
        {"scaled twice", [](ImageLink& l) { l.xScale = l.yScale = 2.0f; },
         RealRect(0, 0, 80000, 60000), 1},
        {"empty clip away from the origin",
         [](ImageLink& l) { l.SetTarget(Rect(10000, 5000, 0, 0)); },
         RealRect(10000, 5000, 40000, 30000), 0}, // only the upper corner counts
        {"empty clip kept by the fit flag",
         [](ImageLink& l) {
             l.SetTarget(Rect(10000, 5000, 0, 0));
             l.fitFlag = 1;
         },
         RealRect(10000, 5000, 10000, 5000), 1},
        {"rotated", [](ImageLink& l) { l.rotation = 0.1; }, RealRect(0, 0, 40000, 30000), 1},
        {"quality", [](ImageLink& l) { l.SetQuality(1); }, RealRect(0, 0, 40000, 30000), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image image{FileName(tree.Path() + "/a.png")};
        ImageLink link;
        c.set(link);
        image.SetLink(&link);
        ASSERT_EQ(image.Load(), 1);
        EXPECT_EQ(image.Link().Target().Rect(), c.clip);
        EXPECT_EQ(image.IsModified(), c.modified);
    }
}

TEST_F(ImageTest, DrawsThroughTheRendererOperationOfItsKind) {
    const struct {
        const char* file;
        const char* call;
    } cases[] = {
        {"photo.png", "DrawRasterImage"},
        {"page.rdd", "DrawEngineDocument"},
        {"scan.PCD", "DrawPhotoCdImage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = tree.File(c.file, "10000 20000");
        Image image{FileName(path)};
        RecordingPageRenderer renderer;
        EXPECT_EQ(image.Draw(Rect(0, 0, 10000, 20000), Rect(0, 0, 10000, 20000), nullptr, renderer,
                             PassedStyle()),
                  1);
        EXPECT_EQ(renderer.Log(), std::string(c.call) + " 0 mm 0 mm 10 mm 20 mm 1 " + path + "\n");
        EXPECT_EQ(renderer.imageStyle, PassedStyle());
        // Nothing to draw into: no call, and no variant is looked for.
        EXPECT_EQ(image.Draw(Rect(0, 0, 0, 20000), Rect(0, 0, 10000, 20000), nullptr, renderer,
                             PassedStyle()),
                  0);
        EXPECT_EQ(image.Draw(Rect(0, 0, 10000, 20000), Rect(0, 0, 10000, 0), nullptr, renderer,
                             PassedStyle()),
                  0);
        EXPECT_EQ(renderer.calls.size(), 1u);
    }
}

TEST_F(ImageTest, StoredImageReadsBackWithItsHandlerNameAndLink) {
    const std::string path = tree.File("pics/page.rdd", "1000 2000");
    const fs_testing::RootsGuard roots({tree.Path()});
    Image image{FileName(path)};
    image.SetName("Cover");
    image.Link().xScale = 0.5f;
    image.Link().SetQuality(2);
    const std::string stored = StoredBytes(image);

    coll::MemoryBinaryStream in(stored);
    Image back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    ASSERT_NE(back.Handler(), nullptr);
    EXPECT_EQ(back.Handler()->TypeId(), static_cast<int32_t>(ImageHandlerType::RdDocument));
    EXPECT_EQ(back.Name(), "Cover");
    EXPECT_TRUE(back.Link().Equal(image.Link()));
    EXPECT_EQ(StoredBytes(back), stored);
    EXPECT_EQ(back.ImageFileName().FullPath(), path);
}

// Before 2.2 an image stored its file name and a second, unused one, and the handler was made
// from the first when reading.
TEST_F(ImageTest, OlderStoredImageMakesItsHandlerFromTheFirstFileName) {
    coll::MemoryBinaryStream names;
    WriteFileName(names, FileName("/pics/old.rdd"));
    WriteFileName(names, FileName("/pics/unused.png"));
    ImageLink link;
    link.fitFlag = 1;
    coll::MemoryBinaryStream linkBytes;
    ASSERT_TRUE(link.WriteVersioned(linkBytes).IsOk());
    const std::string stored =
        Int16(2) + Int16(1) + names.Data() + Int16(3) + Int16(4) + Str("Old") + linkBytes.Data();

    coll::MemoryBinaryStream in(stored);
    Image image;
    ASSERT_TRUE(image.ReadVersioned(in).IsOk());
    ASSERT_NE(image.Handler(), nullptr);
    EXPECT_EQ(image.Handler()->TypeId(), static_cast<int32_t>(ImageHandlerType::RdDocument));
    // Held below the search roots under its whole path: no root holds it.
    EXPECT_TRUE(image.Handler()->GetImageFileName().IsRelative());
    EXPECT_EQ(image.Handler()->GetImageFileName().PlainPath(), "/pics/old.rdd");
    EXPECT_EQ(image.Name(), "Old");
    EXPECT_EQ(image.Link().fitFlag, 1);

    // Cut anywhere, the record changes nothing.
    for (const size_t cut :
         {size_t{6}, stored.size() - linkBytes.Data().size() - 2, stored.size() - 3}) {
        SCOPED_TRACE(cut);
        coll::MemoryBinaryStream damaged(stored.substr(0, cut));
        Image kept{FileName("/pics/kept.png")};
        EXPECT_FALSE(kept.ReadVersioned(damaged).IsOk());
        EXPECT_EQ(kept.Handler()->GetImageFileName().FullPath(), "/pics/kept.png");
        EXPECT_EQ(kept.Name(), Image::kDefaultName);
        EXPECT_EQ(kept.Link().fitFlag, 0);
    }
}

TEST_F(ImageTest, CopyMakesNewHandlersAndACopiedMetafileKeepsItsKindThroughASave) {
    const std::string path = tree.File("a.png", "40000 30000");
    Image image{FileName(path)};
    image.SetName("Photo");
    image.Link().firstOption = 3;
    ASSERT_EQ(image.Load(), 1);

    Image copy(image);
    ASSERT_NE(copy.Handler(), nullptr);
    EXPECT_NE(copy.Handler(), image.Handler());
    EXPECT_EQ(copy.ImageFileName().FullPath(), path);
    EXPECT_EQ(copy.Name(), "Photo");
    EXPECT_TRUE(copy.Link().Equal(image.Link()));

    // Assigning a loaded image loads the target at once: it knows the size even when the file
    // has gone before it is asked.
    Image assigned;
    assigned = image;
    std::filesystem::remove(path);
    EXPECT_EQ(assigned.Width(), 40000.0);
    EXPECT_EQ(assigned.Link().firstOption, 3);

    // A metafile handler's own copy is a plain source handler, which a saved book cannot make
    // again; a copied image keeps a metafile handler of the same file, also after the original
    // was drawn (and its handler's file became the rendered bitmap).
    (void)UT_FactoryTable<ImageFileHandler>::Shared().SetCreator(
        static_cast<int32_t>(ImageHandlerType::CachedMetafile),
        [](int32_t) -> std::unique_ptr<ImageFileHandler> {
            return std::make_unique<CachedMetafileHandler>();
        });
    const std::string wmf = tree.File("chart.wmf", "not a metafile");
    const fs_testing::RootsGuard roots({tree.Path()});
    Image chart{FileName(wmf)};
    RecordingPageRenderer renderer;
    (void)chart.Draw(Rect(0, 0, 1000, 1000), Rect(0, 0, 1000, 1000), nullptr, renderer, nullptr);
    Image chartCopy(chart);
    const std::string stored = StoredBytes(chartCopy);
    coll::MemoryBinaryStream in(stored);
    Image reopened;
    ASSERT_TRUE(reopened.ReadVersioned(in).IsOk());
    const auto* metafile = dynamic_cast<CachedMetafileHandler*>(reopened.Handler());
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(metafile->MetafileName().FullPath(), wmf);
    EXPECT_NE(metafile->Source(), nullptr);
}

} // namespace
