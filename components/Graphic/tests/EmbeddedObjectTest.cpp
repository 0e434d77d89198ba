/*
 * Builds small compound files byte by byte in a temporary folder and puts embedded objects through
 * load, save, renumbering, reference lookup and rendering. The data path starts with a
 * presentation stream, which goes into an EmbeddedStorage; Book writes that beside an item stream,
 * commits, and reopens the file, and a test then loads an EmbeddedObjectList from the returned
 * root. The object registry is shared by the whole process, so the fixture counts live objects
 * before each test and expects the same count afterwards. Lists and handlers must therefore be
 * destroyed inside the test body.
 */
#include "Graphic/EmbeddedObject.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Graphic/ImageSourceHandler.h"

#include "BasicTesting/TempFolder.h"
#include "Collections/MemoryStreamBuf.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/ObjectRegistry.h"
#include "StoredFormTesting/StoredBytes.h"
#include "Utility/UT_Utf8.h"
#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_Dib.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, so 2540 (0x09EC) becomes EC 09 00 00.
void PutU32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A presentation caching a 2 x 1 bitmap, red then blue, of 25.4 mm by 12.7 mm.
Bytes BitmapPresentation() {
    Bytes out;
    // All ones here means that the format follows as a number. Another value is taken as the
    // length of a format name, which the last test uses to damage the stream.
    PutU32(out, 0xFFFFFFFF);
    PutU32(out, 8); // a device-independent bitmap
    PutU32(out, 4); // no target device
    PutU32(out, 1);
    PutU32(out, 0xFFFFFFFF);
    PutU32(out, 0);
    PutU32(out, 0);
    // The extent is in hundredths of a millimetre: 2540 is 25.4 mm, which the object reports as
    // 25400 micrometres.
    PutU32(out, 2540);
    PutU32(out, 1270);
    Bytes dib;
    // The bitmap header starts with its own size, then the width of 2 and the height of 1. The
    // plane count and the depth of 24 follow as two bytes each, which puts the depth at offset 14.
    PutU32(dib, 40);
    PutU32(dib, 2);
    PutU32(dib, 1);
    dib.push_back(1);
    dib.push_back(0);
    dib.push_back(24);
    dib.push_back(0);
    // Sixteen header bytes are written so far; six zero words add 24 and complete the 40 that the
    // header announces.
    for (int i = 0; i < 6; ++i) {
        PutU32(dib, 0);
    }
    // Pixels are stored blue, green, red: 00 00 FF is the red one and FF 00 00 the blue one. Two
    // zero bytes pad the six-byte row to a multiple of four.
    for (const uint8_t byte : {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}) {
        dib.push_back(byte);
    }
    // The length, 40 + 8 = 48, stands directly before the bitmap. Nine words and this one precede
    // the data, so the bitmap begins at offset 40 of the presentation.
    PutU32(out, static_cast<uint32_t>(dib.size()));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// What another program keeps in an object's storage: a few streams, one nested storage.
EmbeddedStorage SampleStorage(bool withPicture) {
    EmbeddedStorage storage;
    // The hex escape stops at the O, which is no hex digit, so the name begins with the control
    // character 1 and goes on with "Ole".
    storage.streams.push_back({u"\x0001Ole", Bytes(20, 0x01)});
    // At 5000 bytes this stream is above the 4096-byte limit under which a compound file keeps
    // streams in its mini stream. The 20-byte and 3-byte streams are below it, so both ways of
    // storing are covered.
    storage.streams.push_back({u"CONTENTS", Bytes(5000, 0xAB)});
    // Without this stream the object has no cached picture and renders its placeholder.
    if (withPicture) {
        storage.streams.push_back({u"\x0002OlePres000", BitmapPresentation()});
    }
    EmbeddedStorage inner;
    inner.streams.push_back({u"Data", Bytes{1, 2, 3}});
    storage.storages.push_back({u"Inner", inner});
    return storage;
}

// One record of the item stream. Form 1 carries an id and form 0 is the older one without; a form
// of 2 is used to provoke a refusal. The defaults let a test leave out the id for form 0.
struct StoredItem {
    uint32_t form = 1;
    std::string storage = "Embedding 1";
    int32_t id = 0;
};

// Lays out the record count, then for each record the form, the storage name, four rectangle
// numbers and, for form 1 alone, the id. The count always matches the vector, so tests that want a
// wrong one patch the bytes afterwards.
Bytes ItemStream(const std::vector<StoredItem>& items) {
    coll::MemoryBinaryStream out;
    out.Put(static_cast<uint32_t>(items.size()));
    for (const StoredItem& item : items) {
        out.Put(item.form).PutString(item.storage);
        out.Put(int32_t{10}).Put(int32_t{20}).Put(int32_t{110}).Put(int32_t{70});
        if (item.form == 1) {
            out.Put(item.id);
        }
    }
    return Bytes(out.Data().begin(), out.Data().end());
}

class EmbeddedObjectTest : public testing::Test {
protected:
    void SetUp() override {
        // This runs before each test and nothing in the fixture undoes it, so registering must
        // stand being repeated.
        RegisterEmbeddedObjectKind();
        // Comparing with this starting count, not with zero, keeps objects that were alive before
        // the test from failing it.
        live_ = EmbeddedObject::LiveObjects().size();
    }
    void TearDown() override { EXPECT_EQ(EmbeddedObject::LiveObjects().size(), live_); }

    // A book file holding the item stream and the given storages.
    std::shared_ptr<CfStorage>
    Book(const Bytes& items, const std::vector<std::pair<std::string, EmbeddedStorage>>& storages) {
        // The counter gives each call its own file, so one test can hold two books open at once.
        const std::string path = folder_.Path() + "/book" + std::to_string(++files_);
        std::shared_ptr<CfStorage> root;
        EXPECT_EQ(CompoundFile::Create(path, CfReadWrite | CfCreate, root), CfResult::Ok);
        std::shared_ptr<CfStream> stream;
        size_t written = 0;
        EXPECT_EQ(root->CreateStream(EmbeddedObjectList::kStreamName, CfReadWrite, stream),
                  CfResult::Ok);
        EXPECT_EQ(stream->Write(items, written), CfResult::Ok);
        stream.reset();
        // Storage names are UTF-8 in the tests and become UTF-16 for the compound file.
        for (const auto& [name, storage] : storages) {
            std::shared_ptr<CfStorage> child;
            EXPECT_EQ(root->CreateStorage(UT_Utf16FromUtf8(name), CfReadWrite, child),
                      CfResult::Ok);
            EXPECT_TRUE(WriteEmbeddedStorage(*child, storage));
        }
        EXPECT_EQ(root->Commit(), CfResult::Ok);
        // The creating handle is dropped before the same path is opened a second time.
        root.reset();
        // The book is reopened for transacted access. Tests look at what Save wrote through this
        // same root, so they need no Commit of their own.
        EXPECT_EQ(CompoundFile::Open(path, CfReadWrite | CfTransacted, root), CfResult::Ok);
        return root;
    }

    test_support::TempFolder folder_;
    size_t live_ = 0;
    int files_ = 0;
};

// Follows one object through both directions: loaded with its id, rectangle and streams intact,
// then saved into a different book.
TEST_F(EmbeddedObjectTest, StorageComesBackByteForByteUnderItsStoredId) {
    const EmbeddedStorage stored = SampleStorage(true);
    auto root = Book(ItemStream({{1, "Embedding 4", 9001}}), {{"Embedding 4", stored}});
    {
        EmbeddedObjectList list;
        EmbeddedObjectRenumbering renumbering;
        // Starting from -1 shows that Load itself sets the count to 0 when no record has the older
        // form.
        int32_t oldForm = -1;
        ASSERT_TRUE(list.Load(*root, renumbering, oldForm).IsOk());
        EXPECT_EQ(oldForm, 0);
        ASSERT_EQ(list.Count(), 1u);
        EmbeddedObject& object = list.At(0);
        EXPECT_EQ(object.GetId(), 9001);
        EXPECT_TRUE(FileNameEqual(object.GetFileName(), EmbeddedObject::RegistryName()));
        // Nothing else holds 9001, so the object keeps its stored id and the registry finds this
        // very object by it.
        EXPECT_EQ(ImageSource::ClassRegistry().Find(EmbeddedObject::RegistryName(), 9001), &object);
        EXPECT_EQ(object.GetItemRect(), (UT_IntRect{10, 20, 110, 70}));
        EXPECT_EQ(object.Storage(), stored);
        // 25.4 mm by 12.7 mm: 72 by 36 points.
        EXPECT_EQ(object.Width(), 25400.0);
        // 25400 micrometres are one inch, hence 72 points; the height of 12700 gives 36.
        EXPECT_EQ(object.WholeWidth(), 72);
        EXPECT_EQ(object.WholeHeight(), 36);

        // Saved into another book and read back with the compound-file reader.
        auto copy = Book(ItemStream({}), {{"Embedding 7", SampleStorage(false)}});
        // The target book starts with an empty item list and a leftover storage, so Save has to
        // both write the new storage and remove the old one.
        ASSERT_TRUE(list.Save(*copy).IsOk());
        std::shared_ptr<CfStorage> written;
        // Save numbers storages afresh from 1: what was loaded from "Embedding 4" is written as
        // "Embedding 1".
        ASSERT_EQ(copy->OpenStorage(u"Embedding 1", CfRead, written), CfResult::Ok);
        EmbeddedStorage back;
        ASSERT_TRUE(ReadEmbeddedStorage(*written, back));
        EXPECT_EQ(back, stored);
        // The storage the book held before is gone with its record.
        EXPECT_EQ(copy->OpenStorage(u"Embedding 7", CfRead, written), CfResult::FileNotFound);
    }
}

// Two records claim an id that a living object already holds. Both must get new and different ids,
// the living object must keep its own, and a reference stored with the old id must lead to the
// book's first claimant.
TEST_F(EmbeddedObjectTest, TakenIdIsRenumberedAndTheBooksReferenceStillFindsTheObject) {
    // An object alive from an earlier book holds id 9100; an image refers to the id.
    auto earlier = std::make_unique<EmbeddedObject>();
    earlier->SetFileNameAndId(EmbeddedObject::RegistryName(), 9100);
    // The handler takes over the released object and keeps it alive, so id 9100 stays taken during
    // the load.
    ImageSourceHandler handler(earlier.release());
    // These bytes name id 9100 and stand for the image record in the book.
    const std::string reference = test_support::StoredBytes(handler);

    auto root = Book(ItemStream({{1, "Embedding 1", 9100}, {1, "Embedding 2", 9100}}),
                     {{"Embedding 1", SampleStorage(true)}, {"Embedding 2", SampleStorage(false)}});
    EmbeddedObjectList list;
    EmbeddedObjectRenumbering renumbering;
    int32_t oldForm = 0;
    ASSERT_TRUE(list.Load(*root, renumbering, oldForm).IsOk());
    ASSERT_EQ(list.Count(), 2u);
    EmbeddedObject& first = list.At(0);
    EmbeddedObject& second = list.At(1);
    EXPECT_NE(first.GetId(), 9100);
    EXPECT_NE(second.GetId(), 9100);
    EXPECT_NE(first.GetId(), second.GetId());
    EXPECT_EQ(ImageSource::ClassRegistry().Find(EmbeddedObject::RegistryName(), 9100),
              handler.Source());

    // The book's image read now finds the book's own object, not the earlier one; the second
    // record's duplicate id is left to the first.
    ImageSourceHandler read;
    // The read is given just the bytes with the old id. Landing on the first list entry, and not
    // on the source of the handler above, shows that the renumbering made by Load is applied.
    ASSERT_TRUE(test_support::ReadStoredBytes(reference, read).IsOk());
    EXPECT_EQ(read.Source(), &first);
    EXPECT_EQ(read.EmbeddedItem(), &first);

    // Saved, the object and the image's reference agree on the new id.
    const std::string rewritten = test_support::StoredBytes(read);
    // The reference is written with the object's present id, so its bytes must differ from those
    // read.
    EXPECT_NE(rewritten, reference);
}

TEST_F(EmbeddedObjectTest, ReferenceWithoutItsObjectKeepsABlankObject) {
    auto earlier = std::make_unique<EmbeddedObject>();
    earlier->SetFileNameAndId(EmbeddedObject::RegistryName(), 9200);
    std::string reference;
    {
        // The object ends with this handler, so nothing is registered under 9200 when the
        // reference is read below.
        ImageSourceHandler handler(earlier.release());
        reference = test_support::StoredBytes(handler);
    }
    ImageSourceHandler read;
    ASSERT_TRUE(test_support::ReadStoredBytes(reference, read).IsOk());
    auto* blank = dynamic_cast<EmbeddedObject*>(read.Source());
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->IsBlank());
    EXPECT_FALSE(blank->HasCachedPicture());
}

TEST_F(EmbeddedObjectTest, DamagedListIsRefusedWhole) {
    const Bytes good = ItemStream({{1, "Embedding 1", 9300}});
    // Two bytes are missing from the id of the last record.
    Bytes cut(good.begin(), good.end() - 2);
    Bytes overlong = good;
    overlong.push_back(0);
    Bytes hugeCount = good;
    // Patching the low byte turns the count from 1 into 255 while one record follows.
    hugeCount[0] = 0xFF;
    // The cases with damaged bytes come with a valid storage, so the item stream alone is at
    // fault. In the last case the names differ only in case, and they count as the same storage.
    const struct {
        const char* what;
        Bytes items;
        std::vector<std::pair<std::string, EmbeddedStorage>> storages;
    } cases[] = {
        {"cut short", cut, {{"Embedding 1", SampleStorage(false)}}},
        {"bytes after the last record", overlong, {{"Embedding 1", SampleStorage(false)}}},
        {"a count beyond the stream", hugeCount, {{"Embedding 1", SampleStorage(false)}}},
        {"an unknown form", ItemStream({{2, "Embedding 1", 9300}}), {}},
        {"a storage that is not an embedding",
         ItemStream({{1, "Book Storage", 9300}}),
         {{"Book Storage", SampleStorage(false)}}},
        {"a storage the book lacks", ItemStream({{1, "Embedding 1", 9300}}), {}},
        {"one storage named twice",
         ItemStream({{1, "Embedding 1", 9300}, {1, "EMBEDDING 1", 9301}}),
         {{"Embedding 1", SampleStorage(false)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = Book(c.items, c.storages);
        EmbeddedObjectList list;
        EmbeddedObjectRenumbering renumbering;
        int32_t oldForm = 0;
        EXPECT_EQ(list.Load(*root, renumbering, oldForm),
                  FileStorageError(FileStorageError::Damaged));
        // Even where the first record is sound, as with the storage named twice, the list stays
        // empty and no object made on the way survives.
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(EmbeddedObject::LiveObjects().size(), live_);
    }
}

// A form 0 record does not fail the load. It is counted, stays in the list marked invalid, and
// disappears when the list is saved.
TEST_F(EmbeddedObjectTest, OlderFormIsKeptInvalidAndDroppedAtTheNextSave) {
    auto root = Book(ItemStream({{0, "Embedding 1"}, {1, "Embedding 2", 9400}}),
                     {{"Embedding 1", SampleStorage(false)}, {"Embedding 2", SampleStorage(true)}});
    EmbeddedObjectList list;
    EmbeddedObjectRenumbering renumbering;
    int32_t oldForm = 0;
    ASSERT_TRUE(list.Load(*root, renumbering, oldForm).IsOk());
    EXPECT_EQ(oldForm, 1);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_TRUE(list.At(0).IsInvalid());
    // Saving goes back into the book that was loaded, so old storages and new names overlap.
    ASSERT_TRUE(list.Save(*root).IsOk());
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0).GetId(), 9400);
    std::shared_ptr<CfStorage> child;
    // With the invalid record gone the valid object moves up from "Embedding 2" to "Embedding 1".
    // The content check below makes sure that its own streams moved, not the dropped object's.
    EXPECT_EQ(root->OpenStorage(u"Embedding 2", CfRead, child), CfResult::FileNotFound);
    ASSERT_EQ(root->OpenStorage(u"Embedding 1", CfRead, child), CfResult::Ok);
    EmbeddedStorage back;
    ASSERT_TRUE(ReadEmbeddedStorage(*child, back));
    EXPECT_EQ(back, SampleStorage(true));
}

// The bitmap file a rendering wrote, with its depth, size and top-left and top-right pixels.
struct WrittenBitmap {
    int bits = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::array<uint8_t, 3> left{};
    std::array<uint8_t, 3> right{};
};

// A file that cannot be loaded gives a result of zeros, which then fails the comparisons of the
// caller.
WrittenBitmap ReadWritten(const std::string& path) {
    WU_Dib dib;
    WrittenBitmap out;
    if (!dib.Load(path)) {
        return out;
    }
    out.bits = dib.GetBitsPerPixel();
    out.width = dib.GetWidth();
    out.height = dib.GetHeight();
    // Row 0 is the top row. The offsets below assume three bytes a pixel, so the colours mean
    // something only at a depth of 24.
    const uint8_t* row = dib.RowAddress(0);
    const auto at = [&](int32_t x) {
        return std::array<uint8_t, 3>{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    };
    out.left = at(0);
    out.right = at(out.width - 1);
    return out;
}

TEST_F(EmbeddedObjectTest, PictureWritesAsA24BitBitmapOfTheAskedSize) {
    using Pixel = std::array<uint8_t, 3>;
    // Colours are in the stored order blue, green, red.
    const Pixel red{0x00, 0x00, 0xFF};
    const Pixel blue{0xFF, 0x00, 0x00};
    const Pixel grey{0x80, 0x80, 0x80};
    const std::string path = folder_.Path() + "/picture.bmp";

    EmbeddedObject cached(SampleStorage(true), UT_IntRect{});
    ASSERT_TRUE(cached.HasCachedPicture());
    EXPECT_EQ(cached.HasChanged(), 1);
    // The picture is 2 x 1 and the output 40 x 20, so each source pixel covers a 20 x 20 square
    // and the two top corners show one colour each.
    ASSERT_TRUE(cached.RenderToFile(path, 40, 20, 96.0F, 96.0F));
    // A new object starts out changed, and rendering lowers the flag.
    EXPECT_EQ(cached.HasChanged(), 0);
    WrittenBitmap written = ReadWritten(path);
    EXPECT_EQ(written.bits, 24);
    EXPECT_EQ(written.width, 40);
    EXPECT_EQ(written.height, 20);
    EXPECT_EQ(written.left, red);
    EXPECT_EQ(written.right, blue);

    // Without a picture: the placeholder's grey frame.
    EmbeddedObject placeholder(SampleStorage(false), UT_IntRect{});
    ASSERT_TRUE(placeholder.RenderToFile(path, 30, 30, 72.0F, 72.0F));
    written = ReadWritten(path);
    EXPECT_EQ(written.width, 30);
    EXPECT_EQ(written.left, grey);

    // A size out of range writes nothing, and the flag is down all the same.
    placeholder.MarkChanged();
    EXPECT_FALSE(placeholder.RenderToFile(path, 0, 30, 72.0F, 72.0F));
    EXPECT_FALSE(placeholder.RenderToFile(path, 30, 30, 0.0F, 72.0F));
    EXPECT_EQ(placeholder.HasChanged(), 0);
    // A folder that does not exist makes the write itself fail, and that is reported as false too.
    EXPECT_FALSE(placeholder.RenderToFile(folder_.Path() + "/no/such/folder.bmp", 3, 3, 72, 72));

    // The same rectangle again leaves the flag down; another raises it.
    placeholder.SetItemRect(UT_IntRect{});
    // The object was constructed with an empty rectangle, so this call changes nothing.
    EXPECT_EQ(placeholder.HasChanged(), 0);
    placeholder.SetItemRect(UT_IntRect{0, 0, 5, 5});
    EXPECT_EQ(placeholder.HasChanged(), 1);
}

TEST_F(EmbeddedObjectTest, PresentationsWeCannotDrawLeaveThePlaceholder) {
    const Bytes good = BitmapPresentation();
    Bytes named = good;
    named[0] = 200; // a format named by a string longer than the stream
    // The length word still says 48, but 47 bytes follow it.
    Bytes cutData(good.begin(), good.end() - 1);
    Bytes badDepth = good;
    // 40 is where the bitmap starts in the presentation and 14 is where the depth lies in its
    // header.
    badDepth[40 + 14] = 7; // the bitmap's depth
    // The width and height may or may not be filled in for these streams. What must hold is that
    // no picture comes out.
    for (const Bytes& presentation : {named, cutData, badDepth}) {
        int32_t width = 0;
        int32_t height = 0;
        std::shared_ptr<WU_Dib> picture;
        (void)ReadCachedPicture(presentation, width, height, picture);
        EXPECT_EQ(picture, nullptr);
    }
}

} // namespace
