/*
 * Tests how a ThumbnailItem loads, keeps and reduces its picture. The tests write real bitmap
 * files into a temporary folder and name them through a one-row record, so the item takes its
 * usual path from the record to the file. The picture is read on the first question that needs it
 * and then kept, also when reading failed. The last test goes through a whole list view to check
 * which screen depth reaches the item.
 */
#include "br/BrowserItem.h"
#include "br/ScreenDepth.h"
#include "br/ThumbnailView.h"

#include "BasicTesting/TempFolder.h"

#include "db/BrowserRecord.h"

#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_Raster.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using test_support::TempFolder;

// One row naming a thumbnail file.
class OneRecord : public BrowserRecord {
public:
    explicit OneRecord(std::string path) : path_(std::move(path)) {}
    bool Next() override { return false; }
    bool GetDescription(std::string& out) override {
        out = "";
        return false;
    }
    bool GetName(std::string& out) override {
        out = "Cover";
        return true;
    }
    void GetThumbnailPath(FileName& out) override { out.SetPath(path_); }
    int32_t GetItemId() override { return 17; }
    bool AtEnd() override { return false; }
    int32_t GetCount() override { return 1; }
    bool HasThumbnails() override { return true; }
    bool IsActive() override { return true; }
    bool SelectAll() override { return true; }

private:
    std::string path_;
};

class CountingTarget : public WU_RasterTarget {
public:
    void StretchBand(const UT_IntRect&, const WU_DibBand&) override { ++bands; }
    int bands = 0;
};

// The block is written unchanged, so it has to be a complete bitmap file already. A failing ASSERT
// leaves only this function, and the calling test goes on.
void WriteBitmap(const std::string& path, int bitsPerPixel) {
    WU_Dib dib(6, 4, bitsPerPixel);
    ASSERT_FALSE(dib.IsEmpty());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(dib.Block().data()),
               static_cast<std::streamsize>(dib.BlockSize()));
}

// The first Draw finds no file and leaves an empty picture behind, not a null one. That empty
// picture marks the attempt as made, so later drawing and size questions fail without going to the
// disk; only LoadPicture reads again.
TEST(ThumbnailItem, AThumbnailThatCannotBeReadIsNotReadAgain) {
    TempFolder folder;
    const std::string path = folder.Path() + "/late.bmp";
    OneRecord record(path);
    ThumbnailItem item(record, 24);
    EXPECT_EQ(item.GetId(), 17);
    std::string text;
    EXPECT_TRUE(item.GetName(text));
    EXPECT_EQ(text, "Cover");
    EXPECT_FALSE(item.GetDescription(text));

    CountingTarget target;
    EXPECT_FALSE(item.Draw(target, UT_IntRect{0, 0, 50, 50}));
    ASSERT_NE(item.Picture(), nullptr);
    EXPECT_TRUE(item.Picture()->IsEmpty());

    WriteBitmap(path, 24); // the file appears later: the empty picture stays
    PictureSize size{1, 1};
    EXPECT_FALSE(item.GetPictureSize(size));
    EXPECT_FALSE(item.Draw(target, UT_IntRect{0, 0, 50, 50}));
    EXPECT_EQ(size, (PictureSize{1, 1}));
    EXPECT_EQ(target.bands, 0);

    EXPECT_TRUE(item.LoadPicture()); // asked outright, it reads the file
    EXPECT_TRUE(item.Draw(target, UT_IntRect{0, 0, 50, 50}));
    EXPECT_GT(target.bands, 0);
}

TEST(ThumbnailItem, PicturesAreReducedToAShallowerScreenWhereThatCanBeDone) {
    // The depth written to the file, the depth the item is told the screen has, and the depth its
    // picture should end up with. A 24-bit file on a 16-bit screen is held at 16, but a 32-bit
    // file on the same screen stays at 32.
    struct Case {
        int fileBits;
        int screenBits;
        int heldBits;
    };
    // The reduction is made from 24 bits only; where it cannot be made the picture read stays.
    const Case cases[] = {{24, 8, 8},  {24, 16, 16}, {24, 4, 4},   {24, 32, 24},
                          {24, 1, 24}, {8, 4, 8},    {32, 16, 32}, {4, 8, 4}};
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Path() + "/t" + std::to_string(c.fileBits) + ".bmp";
        WriteBitmap(path, c.fileBits);
        OneRecord record(path);
        ThumbnailItem item(record, c.screenBits);
        PictureSize size;
        // This question also loads the picture, so it must come before Picture() is used below.
        // Reducing the depth leaves the size at 6 by 4.
        ASSERT_TRUE(item.GetPictureSize(size)) << c.fileBits << " on " << c.screenBits;
        EXPECT_EQ(size, (PictureSize{6, 4}));
        EXPECT_EQ(item.Picture()->GetBitsPerPixel(), c.heldBits)
            << c.fileBits << " on " << c.screenBits;
    }
}

// A list of one record whose items are made as the list is read.
class OneRecordView : public RecordThumbnailView {
public:
    explicit OneRecordView(std::string path) : record_(std::move(path)) {}
    BrowserRecord* GetCountSource() override { return &record_; }
    BrowserRecord* GetItemSource() override { return &record_; }

private:
    OneRecord record_;
};

// Made while the application's measure says the screen has 8 bits, a list's thumbnail is
// reduced to 8; made once the screen says 24, or with no measure at all, it stays as read.
TEST(ThumbnailItem, ListsReduceToTheScreenDepthMeasuredWhenTheItemIsMade) {
    TempFolder folder;
    const std::string path = folder.Path() + "/deep.bmp";
    WriteBitmap(path, 24);
    int screen = 8;
    // The measure is shared by the whole program, and this one refers to a local variable. The
    // earlier measure is kept so that it can be put back before the test ends.
    const ScreenDepthMeasure before = SetScreenDepthMeasure([&screen] { return screen; });
    // Builds a new view on every call, because an item keeps the depth it was made with and a
    // cached one would not notice a changed screen. It answers -1 when there is no item or no
    // picture.
    const auto heldBits = [&path] {
        OneRecordView view(path);
        auto* item = dynamic_cast<ThumbnailItem*>(view.ItemAt(0));
        PictureSize size;
        return item != nullptr && item->GetPictureSize(size) ? item->Picture()->GetBitsPerPixel()
                                                             : -1;
    };
    EXPECT_EQ(heldBits(), 8);
    screen = 24;
    EXPECT_EQ(heldBits(), 24);
    (void)SetScreenDepthMeasure(nullptr);
    // With no measure the depth is 0, which means unknown, so nothing is reduced.
    EXPECT_EQ(MeasureScreenDepth(), 0);
    EXPECT_EQ(heldBits(), 24);
    (void)SetScreenDepthMeasure(before);
}

} // namespace
