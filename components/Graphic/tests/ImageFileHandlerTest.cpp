// Image file handlers: the kind chosen by a file's extension, handlers made by the factory, and
// stored handlers read back through their inline handle, also when their kind is unknown.

#include "Graphic/ImageFileHandler.h"

#include "Graphic/Image.h"
#include "Graphic/ImageSource.h"

#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/FileNameRecord.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Utility/UT_FactoryTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Int32(int32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4); // stored little-endian, as this machine holds it
    return bytes;
}

// Adds nothing but its number. Tests recognise the kind by that number or by a dynamic_cast.
class RasterKind : public ImageFileHandler {
public:
    int32_t TypeId() const override { return static_cast<int32_t>(ImageHandlerType::Raster); }
};

// Stands for the metafile kind: it needs a source for its file, made when it is given the file.
class MetafileKind : public ImageFileHandler {
public:
    int32_t TypeId() const override {
        return static_cast<int32_t>(ImageHandlerType::CachedMetafile);
    }
    // The base call stores the name as usual. The extra copy shows that the factory went through
    // this virtual method and did not merely set the name on the handler.
    void AttachFile(const FileName& file) override {
        ImageFileHandler::AttachFile(file);
        sourceFile = file.FullPath();
    }
    std::string sourceFile;
};

class ImageFileHandlerTest : public testing::Test {
protected:
    // Just these two kinds get a creator, which makes the others unknown to the factory in these
    // tests.
    void SetUp() override {
        (void)UT_FactoryTable<ImageFileHandler>::Shared().SetCreator(
            static_cast<int32_t>(ImageHandlerType::Raster),
            [](int32_t) -> std::unique_ptr<ImageFileHandler> {
                return std::make_unique<RasterKind>();
            });
        (void)UT_FactoryTable<ImageFileHandler>::Shared().SetCreator(
            static_cast<int32_t>(ImageHandlerType::CachedMetafile),
            [](int32_t) -> std::unique_ptr<ImageFileHandler> {
                return std::make_unique<MetafileKind>();
            });
    }
    void TearDown() override { UT_FactoryTable<ImageFileHandler>::ResetForTest(); }

    // An inline handle holding a handler of the given stored type with this file name.
    static std::string StoredHandler(int32_t type, const FileName& file) {
        coll::MemoryBinaryStream name;
        WriteFileName(name, FileName("/book.qmk/Image/--inline--"));
        // The body is written by the plain base handler and placed behind whatever type number the
        // caller asks for.
        ImageFileHandler handler(file);
        coll::MemoryBinaryStream body;
        EXPECT_TRUE(handler.WriteVersioned(body).IsOk());
        // The first two bytes of a little-endian 1 are a 16-bit 1, so the record opens with two
        // 16-bit words. The type number stands directly before the body: the reader has to make
        // the right kind of handler before it can read the rest.
        return Int32(1).substr(0, 2) + Int32(1).substr(0, 2) + Int32(1) + name.Data() + Int32(7) +
               Int32(type) + body.Data();
    }
};

// Only the text after the last dot of the last path component counts, so the dot in "/pics.d/scan"
// is ignored and "odd.rdd.bak" is not an engine document. A name that merely starts with a dot has
// no extension and is generic. An extension outside the special ones, even an empty one as in
// "ends.", falls to the raster kind.
TEST_F(ImageFileHandlerTest, KindFollowsTheExtensionInAnyCase) {
    const struct {
        const char* path;
        ImageHandlerType type;
    } cases[] = {
        {"/pics/scan", ImageHandlerType::Generic},
        {"/pics.d/scan", ImageHandlerType::Generic},
        {"/pics/.hidden", ImageHandlerType::Generic},
        {"/pics/page.rdd", ImageHandlerType::RdDocument},
        {"/pics/page.RDD", ImageHandlerType::RdDocument},
        {"/pics/clip.rdc", ImageHandlerType::ClipArt},
        {"/pics/old.cwp", ImageHandlerType::Cwp},
        {"/pics/PHOTO.PCD", ImageHandlerType::PhotoCd},
        {"/pics/chart.Wmf", ImageHandlerType::CachedMetafile},
        {"/pics/x.lv", ImageHandlerType::Lv},
        {"/pics/photo.jpg", ImageHandlerType::Raster},
        {"/pics/photo.TIFF", ImageHandlerType::Raster},
        {"/pics/odd.rdd.bak", ImageHandlerType::Raster},
        {"/pics/ends.", ImageHandlerType::Raster},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ImageHandlerTypeFor(FileName(c.path)), c.type);
    }
}

TEST_F(ImageFileHandlerTest, FactoryMakesTheChosenKindForTheFile) {
    const std::unique_ptr<ImageFileHandler> raster = Image::CreateFileHandler(FileName("/p/a.PNG"));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->TypeId(), static_cast<int32_t>(ImageHandlerType::Raster));
    EXPECT_EQ(raster->GetImageFileName().FullPath(), "/p/a.PNG");
    // The handler comes back in a unique_ptr with no reference counted yet.
    EXPECT_EQ(raster->RefCount(), 0);
    // No creator registered for engine documents here: no handler rather than a wrong kind.
    EXPECT_EQ(Image::CreateFileHandler(FileName("/p/a.rdd")), nullptr);

    // A metafile handler gets its source for the same file, not only the name.
    const std::unique_ptr<ImageFileHandler> metafile =
        Image::CreateFileHandler(FileName("/p/chart.WMF"));
    // The type is checked first, since the static_cast on the next line relies on it.
    ASSERT_NE(dynamic_cast<MetafileKind*>(metafile.get()), nullptr);
    EXPECT_EQ(static_cast<MetafileKind&>(*metafile).sourceFile, "/p/chart.WMF");

    int32_t a = 5, b = 5;
    double width = 1, height = 1;
    // The base handler measures nothing and answers 0. The outputs start at 5, 5, 1 and 1, so a
    // sum of 0 instead of 12 shows that they were written.
    EXPECT_EQ(raster->GetInfo(a, b, width, height), 0);
    EXPECT_EQ(width + height + a + b, 0);
}

TEST_F(ImageFileHandlerTest, StoredHandlerOfUnknownKindLeavesNoHandler) {
    {
        // The known kind goes first, to show that the hand-made bytes are sound; the failures
        // below are then due to the type number.
        const std::string known =
            StoredHandler(static_cast<int32_t>(ImageHandlerType::Raster), FileName("/p/a.png"));
        coll::MemoryBinaryStream in(known);
        VirtualInlineRef<ImageFileHandler> handle;
        ASSERT_TRUE(handle.ReadVersioned(in).IsOk());
        ASSERT_NE(dynamic_cast<RasterKind*>(handle.Get()), nullptr);
        EXPECT_EQ(handle->GetImageFileName().PlainPath(), "/p/a.png");
    }
    // The first number is a real kind that has no creator registered here; the others have none
    // either. They all end with the same error and an empty handle.
    for (const int32_t type : {static_cast<int32_t>(ImageHandlerType::Lv), 19, 20, -1}) {
        SCOPED_TRACE(type);
        const std::string stored = StoredHandler(type, FileName("/p/a.lv"));
        coll::MemoryBinaryStream in(stored);
        VirtualInlineRef<ImageFileHandler> handle;
        const UT_TypedError status = handle.ReadVersioned(in);
        EXPECT_EQ(status, PersistentStorageError(PersistentStorageError::UnknownKind));
        EXPECT_EQ(handle.Get(), nullptr);
    }
    // The handles are gone by now, and neither the successful read nor the refused ones left a
    // handler in the registry.
    EXPECT_EQ(ImageFileHandler::ClassRegistry().Size(), 0u);
}

// The base class can be used by itself: it has no size and type code 0, and it reports itself
// changed. Its stored form reads back without error.
TEST(ImageSourceTest, BaseSourceIsNeutral) {
    ImageSource source;
    EXPECT_EQ(source.TypeCode(), 0);
    EXPECT_EQ(source.HasChanged(), 1);
    EXPECT_EQ(source.Width(), 0.0);
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(source.WriteVersioned(out).IsOk());
    coll::MemoryBinaryStream in(out.Data());
    ImageSource read;
    EXPECT_TRUE(read.ReadVersioned(in).IsOk());
}

} // namespace
