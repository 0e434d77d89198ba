/*
 * Checks how byte records and dragged object pointers travel through a QMimeData and come back
 * out. A format is registered by name, its number picks the entry in the data, and GetDataHandle
 * returns that entry's bytes or none. The bytes go on to RecordFromHandle, which copies a record
 * out, or to GetDragPointer, which finds the pointer through a process-wide object table. The drag
 * tests share that table and clear it around each run.
 */
#include "widgets/WU_ClipboardData.h"

#include "WindowsUtility/WU_PasteFormat.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include <unistd.h>

namespace {

uint32_t ImageFormat() {
    return WU_RegisterClipboardFormat("image-record");
}

uint32_t ItemFormat() {
    return WU_RegisterClipboardFormat("page-item");
}

QByteArray ToBytes(std::span<const uint8_t> bytes) {
    // The bytes are copied, so the result may outlive the span, as it must when StampedRecordBytes
    // returns and its local record goes away.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// A record whose body counts up, so a byte out of place shows.
WU_Record CountingRecord() {
    WU_Record record;
    // The counter is a uint8_t and wraps: byte 255 holds 255, byte 256 holds 0 again.
    std::iota(record.begin(), record.end(), uint8_t{0});
    return record;
}

QByteArray StampedRecordBytes() {
    WU_Record record = CountingRecord();
    WU_StampRecord(record);
    return ToBytes(record);
}

TEST(ClipboardRecord, ReadsBackByteForByteWithItsStamp) {
    WU_Record record = CountingRecord();
    QMimeData data;
    MakeRecordHandle(record, ImageFormat(), data);

    const std::optional<QByteArray> handle = GetDataHandle(data, ImageFormat());
    ASSERT_TRUE(handle.has_value());
    ASSERT_EQ(handle->size(), 588);
    const std::optional<WU_Record> copy = RecordFromHandle(*handle);
    ASSERT_TRUE(copy.has_value());
    // 0x4C is 76 and 0x02 counts 256 each, so the first word is 76 + 512 = 588, the full record
    // size with the stamp included.
    const uint8_t stamp[] = {0x4C, 0x02, 0, 0, 1, 0, 0, 0}; // 588 and 1, little-endian
    EXPECT_TRUE(std::equal(std::begin(stamp), std::end(stamp), copy->begin()));
    EXPECT_EQ(*copy, record); // the caller's record was stamped too
    EXPECT_TRUE(std::equal(copy->begin() + 8, copy->end(), CountingRecord().begin() + 8));
}

// Each case spoils the length, the size word in bytes 0 to 3 or the version word in bytes 4 to 7.
// The last case has the right length and size word but a version of zero, so a matching size alone
// must not be enough.
TEST(ClipboardRecord, RefusesBytesThatAreNotExactlyOneStampedRecord) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray good = StampedRecordBytes();
    // Writing to bytes[at] detaches the copy, so `good` stays as it was for the next case. 0x4D at
    // offset 0 turns 588 into 589; 1 at offset 3 adds 16777216, which a reader of only the low
    // bytes would miss.
    const auto withByte = [&](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte short", good.left(587)},
        {"one byte over", good + QByteArray(1, '\0')},
        {"version 2", withByte(4, 2)},
        {"version 0", withByte(4, 0)},
        {"size word 589", withByte(0, 0x4D)},
        {"size word with a high byte", withByte(3, 1)},
        {"first word only, rest zero", good.left(4) + QByteArray(584, '\0')},
    };
    ASSERT_TRUE(RecordFromHandle(good).has_value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RecordFromHandle(c.bytes).has_value());
    }
}

// Byte 10 lies behind the eight-byte stamp and so still holds its counting value 10. The same
// well-stamped bytes are accepted or refused by the validator's answer alone.
TEST(ClipboardRecord, TheValidatorDecidesOnTheBody) {
    const QByteArray bytes = StampedRecordBytes();
    const auto byteTenIsTen = [](const WU_Record& record) { return record[10] == 10; };
    const auto byteTenIsZero = [](const WU_Record& record) { return record[10] == 0; };
    EXPECT_TRUE(RecordFromHandle(bytes, byteTenIsTen).has_value());
    EXPECT_FALSE(RecordFromHandle(bytes, byteTenIsZero).has_value());
}

// Gives each drag test an empty object table. It is cleared before, so that counts start at zero,
// and after, so that no entry keeps the address of object_ once the fixture is gone.
class DragPayload : public testing::Test {
protected:
    void SetUp() override { WU_DragObjectTable::Instance().ResetForTesting(); }
    void TearDown() override { WU_DragObjectTable::Instance().ResetForTesting(); }

    // The bytes a fresh drag of `object` with `tag` puts into `data`.
    QByteArray Drag(void* object, uint32_t tag, QMimeData& data) {
        // A missing entry becomes an empty array, so a drag that put nothing into `data` shows in
        // the caller as a wrong size or a null pointer.
        MakeDragHandle(object, tag, ItemFormat(), data);
        return GetDataHandle(data, ItemFormat()).value_or(QByteArray());
    }

    int object_ = 0;
};

TEST_F(DragPayload, FindsTheObjectOnlyUnderItsOwnTag) {
    QMimeData data;
    const QByteArray handle = Drag(&object_, 7, data);
    ASSERT_EQ(handle.size(), static_cast<qsizetype>(WU_DragPayload::kSize));
    EXPECT_EQ(GetDragPointer(handle, 7), &object_);
    EXPECT_EQ(GetDragPointer(handle, 8), nullptr);
}

TEST_F(DragPayload, RefusesPayloadsOfOtherProcessesAndUnknownTokens) {
    QMimeData data;
    const QByteArray handle = Drag(&object_, 7, data);
    const WU_DragPayload mine =
        WU_DragPayload::Decode(
            std::span(reinterpret_cast<const uint8_t*>(handle.constData()), WU_DragPayload::kSize))
            .value();
    ASSERT_EQ(mine.instance, WU_DragObjectTable::Instance().InstanceId());
    ASSERT_EQ(mine.processId, static_cast<uint32_t>(::getpid()));

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Changes one field of the valid payload and encodes it again, so the length stays right and
    // only that field can cause the refusal. Flipping the lowest bit with ^= 1 gives a value sure
    // to differ from ours.
    const auto changed = [&](auto change) {
        WU_DragPayload payload = mine;
        change(payload);
        return ToBytes(payload.Encode());
    };
    const Case cases[] = {
        // Another instance whose process id happens to equal ours (another container).
        {"other instance, same process id", changed([](WU_DragPayload& p) { p.instance ^= 1; })},
        {"other process id", changed([](WU_DragPayload& p) { p.processId ^= 1; })},
        {"unknown token, low word", changed([](WU_DragPayload& p) { p.token.low ^= 1; })},
        {"unknown token, high word", changed([](WU_DragPayload& p) { p.token.high ^= 1; })},
        {"tag of the payload altered", changed([](WU_DragPayload& p) { p.tag = 8; })},
        {"one byte short", handle.left(handle.size() - 1)},
        {"one byte over", handle + QByteArray(1, '\0')},
        {"a 12-byte form that carried a pointer", handle.left(12)},
        {"the earlier 24-byte form with a 64-bit token", handle.left(24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tags are tried because of the altered payload: it says 8 while the drag was made
        // with 7, and neither request may find the object.
        EXPECT_EQ(GetDragPointer(c.bytes, 7), nullptr);
        EXPECT_EQ(GetDragPointer(c.bytes, 8), nullptr);
    }
    // Refused lookups must not use up or remove the entry.
    EXPECT_EQ(GetDragPointer(handle, 7), &object_);
}

TEST_F(DragPayload, EntriesEndWithTheirDataOrTheirObject) {
    auto data = std::make_unique<QMimeData>();
    const QByteArray first = Drag(&object_, 7, *data);
    const QByteArray second = Drag(&object_, 7, *data); // the same data offered again
    // Offering the same object and tag again makes a second entry with bytes of its own.
    EXPECT_NE(first, second);
    EXPECT_EQ(WU_DragObjectTable::Instance().Count(), 2u);
    data.reset();
    EXPECT_EQ(WU_DragObjectTable::Instance().Count(), 0u);
    // The byte arrays are still intact; they are refused because their entries went with the data.
    EXPECT_EQ(GetDragPointer(first, 7), nullptr);
    EXPECT_EQ(GetDragPointer(second, 7), nullptr);

    // The clipboard may keep data longer than the object lives; the owner revokes it.
    int other = 0;
    QMimeData kept;
    const QByteArray mine = Drag(&object_, 7, kept);
    const QByteArray theirs = Drag(&other, 7, kept);
    // Revoking goes by object: both entries share tag and data, yet only the one for object_ ends.
    WU_DragObjectTable::Instance().RevokeObject(&object_);
    EXPECT_EQ(GetDragPointer(mine, 7), nullptr);
    EXPECT_EQ(GetDragPointer(theirs, 7), &other);
}

TEST(ClipboardData, GivesNoneForFormatsTheDataDoesNotOffer) {
    QMimeData data;
    data.setData(WU_ClipboardMimeType(ItemFormat()), QByteArray());
    EXPECT_FALSE(GetDataHandle(data, ImageFormat()).has_value());
    EXPECT_FALSE(GetDataHandle(data, 0xBEEF).has_value()); // never registered
    // Offered but empty is still offered: the reader of the bytes refuses them.
    const std::optional<QByteArray> empty = GetDataHandle(data, ItemFormat());
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(GetDragPointer(*empty, 7), nullptr);
}

// A name without a slash gets a prefix to form its MIME type, while one with a slash, such as
// text/rtf, is used unchanged. Zero is the answer for a refused name: here an empty one, a
// capital, a blank, a second slash, an empty half and a line break.
TEST(ClipboardData, RegistersEachNameOnceAndOnlyValidTypeNames) {
    const uint32_t image = ImageFormat();
    EXPECT_NE(image, 0u);
    EXPECT_EQ(WU_RegisterClipboardFormat("image-record"), image);
    EXPECT_NE(ItemFormat(), image);
    EXPECT_EQ(WU_ClipboardMimeType(image), "application/x-quillmark-image-record");
    EXPECT_EQ(WU_ClipboardMimeType(WU_RegisterClipboardFormat("text/rtf")), "text/rtf");
    for (const char* bad : {"", "Image", "a b", "a/b/c", "/rtf", "text/", "x\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(WU_RegisterClipboardFormat(bad), 0u);
    }
}

TEST(PasteFormat, HoldsFiveWordsAndComparesAllOfThem) {
    const WU_PasteFormat format(0xC001, 1, 30012, 1, 0);
    EXPECT_EQ(WU_PasteFormat(), WU_PasteFormat(0, 0, 0, 0, 0));
    EXPECT_EQ(format.GetFormat(), 0xC001u);
    EXPECT_EQ(format.GetMedium(), 1u);
    EXPECT_EQ(format.GetNameId(), 30012u);
    EXPECT_EQ(format.GetEnableIcon(), 1u);
    EXPECT_EQ(format.GetLink(), 0u);
    WU_PasteFormat copy;
    copy = format;
    EXPECT_EQ(copy, format);
    // Each entry differs from `format` in exactly one word, so a comparison that skipped any of
    // the five would fail here.
    const WU_PasteFormat differing[] = {{0xC002, 1, 30012, 1, 0},
                                        {0xC001, 2, 30012, 1, 0},
                                        {0xC001, 1, 30013, 1, 0},
                                        {0xC001, 1, 30012, 0, 0},
                                        {0xC001, 1, 30012, 1, 1}};
    for (const WU_PasteFormat& other : differing) {
        EXPECT_NE(other, format);
    }
}

} // namespace
