#include "Text/Text.h"

#include "BasicTesting/TempFolder.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/StructuredStorage.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "StoredFormTesting/StoredBytes.h"
#include "TestLists.h"
#include "Text/TextError.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_Utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

using test_support::ReadStoredBytes;
using test_support::StoredBytes;

namespace {

using texttest::MarkList;

// Serial, offset and stored reference count of every marker standing in the text.
std::vector<std::tuple<uint32_t, int32_t, int32_t>> Markers(const Text& text) {
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> out;
    for (size_t b = 0; b < text.BlockCount(); ++b) {
        for (const TextMarker* marker : text.BlockAt(b).Markers()) {
            out.emplace_back(marker->Serial(), marker->Offset(), marker->References());
        }
    }
    return out;
}

class StoredFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        texttest::SetUp();
        std::u16string chars;
        for (int i = 0; i < 300; ++i) {
            chars.push_back(static_cast<char16_t>(u'a' + i % 26));
        }
        chars[10] = u'\u00E9';
        chars[128] = u'\u4E2D';
        chars[200] = u'\xD83D'; // a surrogate pair goes unit by unit
        chars[201] = u'\xDE00';
        text.Append(chars);
        auto* marks = static_cast<MarkList*>(text.GetAttributeList(1));
        for (int32_t at : {0, 128, 150, 299}) {
            marks->marks.push_back({text.PositionAt(at), static_cast<uint32_t>(at)});
        }
        marks->marks.push_back({marks->marks[2].position, 1000}); // shares the marker at 150
        text.AddNamedItem("field", TextRange(text.PositionAt(5), text.PositionAt(20)));
        text.SetSource("{\\rtf1 raw}");
    }

    Text text;
};

TEST_F(StoredFormTest, ATextReadsBackWithItsMarkersListsAndNamedRanges) {
    const std::string bytes = StoredBytes(text);
    Text read;
    ASSERT_TRUE(ReadStoredBytes(bytes, read).IsOk());
    EXPECT_EQ(read.MajorVersion(), 1);
    EXPECT_EQ(read.MinorVersion(), 2);
    EXPECT_EQ(read.ToString(), text.ToString());
    EXPECT_EQ(read.Source(), text.Source());
    EXPECT_EQ(Markers(read), Markers(text));

    const auto* marks = static_cast<const MarkList*>(read.FindAttributeList(1));
    const auto* original = static_cast<const MarkList*>(text.FindAttributeList(1));
    ASSERT_NE(marks, nullptr);
    ASSERT_EQ(marks->marks.size(), original->marks.size());
    for (size_t i = 0; i < marks->marks.size(); ++i) {
        const TextPosition& p = marks->marks[i].position;
        EXPECT_EQ(p.GetText(), &read);
        EXPECT_EQ(p.Offset(), original->marks[i].position.Offset());
        EXPECT_EQ(p.Serial(), original->marks[i].position.Serial());
        EXPECT_EQ(marks->marks[i].tag, original->marks[i].tag);
    }
    EXPECT_EQ(marks->marks[2].position.Marker(), marks->marks[4].position.Marker());
    ASSERT_EQ(read.NamedItemCount(), 1u);
    EXPECT_EQ(read.NamedItemAt(0).Name(), "field");
    EXPECT_EQ(read.NamedItemAt(0).Range().Start().Offset(), 5);
    EXPECT_EQ(read.NamedItemAt(0).Range().End().Offset(), 20);

    // Written again, it stores the same bytes, its serial counter included.
    EXPECT_EQ(StoredBytes(read), bytes);

    // The positions read are live: they follow edits of the text read.
    read.PositionAt(0).InsertString(u"++");
    EXPECT_EQ(marks->marks[3].position.Offset(), 301);
}

TEST_F(StoredFormTest, ATextIsAStreamOfABookFile) {
    test_support::TempFolder tree;
    const FileName name(tree.Path() + "/book.qmk");
    {
        StructuredStorage root(name, StorageModeCreateReadWrite);
        ASSERT_TRUE(text.SaveToStorage(root, "Text", false).IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
    }
    StructuredStorage root(name, StorageModeRead);
    Text read;
    ASSERT_TRUE(read.LoadFromStorage(root, "Text").IsOk());
    EXPECT_EQ(read.ToString(), text.ToString());
    EXPECT_EQ(Markers(read), Markers(text));
    const auto* marks = static_cast<const MarkList*>(read.FindAttributeList(1));
    ASSERT_NE(marks, nullptr);
    ASSERT_EQ(marks->marks.size(), 5u);
    EXPECT_EQ(marks->marks[3].position.Offset(), 299);
    EXPECT_EQ(read.NamedItemAt(0).Range().End().Offset(), 20);
}

TEST_F(StoredFormTest, PositionsGoBySerialAndUnboundOnesKeepTheirSerial) {
    coll::MemoryBinaryStream stream;
    TextPosition invalid = text.PositionAt(5000);
    TextPosition empty;
    const TextPosition valid = text.PositionAt(7);
    WriteTextPosition(stream, invalid);
    WriteTextPosition(stream, empty);
    WriteTextPosition(stream, valid);
    stream.Put(uint32_t{0});

    ReadTextPosition(stream, invalid); // NoSerial: unchanged
    EXPECT_EQ(invalid.GetText(), &text);
    ReadTextPosition(stream, empty);
    EXPECT_TRUE(empty.IsEmpty());
    TextPosition unbound;
    ReadTextPosition(stream, unbound); // no text yet: the serial waits
    EXPECT_EQ(unbound.GetText(), nullptr);
    EXPECT_EQ(unbound.Serial(), valid.Serial());
    ReadTextPosition(stream, unbound); // 0: unchanged
    EXPECT_EQ(unbound.Serial(), valid.Serial());
    unbound.SetText(text);
    EXPECT_EQ(unbound, valid);
    ReadTextPosition(stream, unbound); // the stream is exhausted: unchanged
    EXPECT_EQ(unbound, valid);
}

TEST_F(StoredFormTest, ReadingNeedsAFreshText) {
    const std::string bytes = StoredBytes(text);
    Text busy(u"x");
    EXPECT_EQ(ReadStoredBytes(bytes, busy), TextError(TextError::NotEmpty));
    EXPECT_EQ(busy.ToString(), u"x");
}

TEST_F(StoredFormTest, EveryTruncationEndsTheReadWithAStatus) {
    const std::string bytes = StoredBytes(text);
    for (size_t size = 0; size < bytes.size(); ++size) {
        Text read;
        const UT_TypedError status = ReadStoredBytes(std::string_view(bytes).substr(0, size), read);
        ASSERT_FALSE(status.IsOk()) << "cut at " << size;
        // Inside the version header the persistent model reports it; past it, the text does.
        EXPECT_EQ(status,
                  size < 4
                      ? UT_TypedError(PersistentStorageError(PersistentStorageError::StreamFailed))
                      : UT_TypedError(TextError(TextError::ReadFailed)))
            << "cut at " << size;
        EXPECT_LE(read.Length(), text.Length());
        read.PositionAt(0).Delete(1000); // what was read is a sound text
        EXPECT_EQ(read.Length(), 0u);
    }
}

// Builds a stored text of the given version by hand.
class StoredText {
public:
    // `units`: the text's length in UTF-16 units, when it is not one a byte of `chars`.
    StoredText(int16_t major, int16_t minor, uint32_t counter, std::string_view chars,
               std::optional<uint32_t> units = {}) {
        out.Put(major).Put(minor).Put(counter).Put(
            units.value_or(static_cast<uint32_t>(chars.size())));
        out.Put(reinterpret_cast<const unsigned char*>(chars.data()), chars.size());
    }
    StoredText& Markers(std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> records) {
        out.Put(static_cast<uint32_t>(records.size()));
        for (const auto& [serial, offset, refs] : records) {
            out.Put(serial).Put(offset).Put(refs);
        }
        return *this;
    }
    StoredText& NoLists() {
        out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{0});
        return *this;
    }
    coll::MemoryBinaryStream out;
};

TEST_F(StoredFormTest, TheStoredBytesAreTheLayoutBuiltByHand) {
    Text small(u"abc");
    auto* marks = static_cast<MarkList*>(small.GetAttributeList(1));
    marks->marks.push_back({small.PositionAt(1), 9});
    const TextPosition start = small.PositionAt(0);
    const TextPosition end = small.PositionAt(2);
    small.AddNamedItem("n", TextRange(start, end));
    small.SetSource("src");

    StoredText expected(1, 2, 3, "abc");
    expected.Markers({{2, 0, 2}, {1, 1, 1}, {3, 2, 2}}); // start and end are held twice
    // The lists: a list object of version 0.0 with its count, then each list's factory index
    // and the list behind its own version header.
    expected.out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{1}).Put(uint32_t{1});
    expected.out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{1}).Put(uint32_t{1}).Put(uint32_t{9});
    expected.out.Put(int32_t{3}).PutString("src");
    expected.out.Put(uint32_t{1}).PutString("n").Put(uint32_t{2}).Put(uint32_t{3});
    EXPECT_EQ(StoredBytes(small), expected.out.Data());
}

// A text's characters and marker records go to the stream gathered in batches of about 64 KB:
// a text whose characters (in one, two and three bytes each) and whose records both pass a
// batch stores, across every boundary, the bytes built by hand.
TEST_F(StoredFormTest, ALongTextStoresTheLayoutBuiltByHand) {
    std::u16string chars;
    for (int i = 0; i < 50'000; ++i) {
        const char16_t units[] = {static_cast<char16_t>(u'a' + i % 26), u'\u00E9', u'\u4E2D'};
        chars.push_back(units[i % 3]);
    }
    Text large(chars);
    auto* marks = static_cast<MarkList*>(large.GetAttributeList(1));
    constexpr uint32_t kMarks = 7000; // more records than a batch holds
    for (uint32_t i = 0; i < kMarks; ++i) {
        marks->marks.push_back({large.PositionAt(static_cast<int64_t>(i) * 7), i});
    }
    large.SetSource("s");

    StoredText expected(1, 2, kMarks, UT_StreamUtf8FromUtf16(chars),
                        static_cast<uint32_t>(chars.size()));
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> records;
    for (uint32_t i = 0; i < kMarks; ++i) {
        records.emplace_back(i + 1, i * 7, 1);
    }
    expected.Markers(records);
    expected.out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{1}).Put(uint32_t{1});
    expected.out.Put(int16_t{0}).Put(int16_t{0}).Put(kMarks);
    for (uint32_t i = 0; i < kMarks; ++i) {
        expected.out.Put(i + 1).Put(i);
    }
    expected.out.Put(int32_t{1}).PutString("s").Put(uint32_t{0});
    EXPECT_EQ(StoredBytes(large), expected.out.Data());
}

TEST_F(StoredFormTest, MarkerOffsetsAtOrBeyondTheEndGiveInvalidPositions) {
    StoredText stored(1, 2, 10, "abc");
    stored.Markers({{4, 1, 1}, {5, 3, 1}, {6, 0xFFFFFFFF, 1}}).NoLists();
    stored.out.Put(int32_t{0}).PutString("").Put(uint32_t{1}).PutString("n");
    stored.out.Put(uint32_t{5}).Put(uint32_t{4});
    Text read;
    ASSERT_TRUE(ReadStoredBytes(stored.out.Data(), read).IsOk());
    EXPECT_EQ(read.ToString(), u"abc");
    EXPECT_EQ(read.FindMarker(4).Offset(), 1);
    EXPECT_FALSE(read.FindMarker(5).IsValid());
    EXPECT_FALSE(read.FindMarker(6).IsValid());
    ASSERT_EQ(read.NamedItemCount(), 1u);
    EXPECT_FALSE(read.NamedItemAt(0).Range().Start().IsValid());
    EXPECT_EQ(read.NamedItemAt(0).Range().End().Offset(), 1);
}

// A damaged file's counter lies below a serial stored with a marker: the counter read takes that
// serial, so a new marker never repeats it and the text stores the same bytes round after round.
TEST_F(StoredFormTest, ACounterBelowAStoredSerialRisesToItOnce) {
    StoredText stored(1, 2, 2, "abcd");
    stored.Markers({{1, 0, 1}, {9, 2, 1}}).NoLists();
    stored.out.Put(int32_t{0}).PutString("").Put(uint32_t{0});
    Text read;
    ASSERT_TRUE(ReadStoredBytes(stored.out.Data(), read).IsOk());
    EXPECT_EQ(read.SerialCounter(), 9u);
    const std::string once = StoredBytes(read);
    Text again;
    ASSERT_TRUE(ReadStoredBytes(once, again).IsOk());
    EXPECT_EQ(StoredBytes(again), once);
    EXPECT_GT(again.PositionAt(3).Serial(), 9u);
}

TEST_F(StoredFormTest, ACounterAboutToWrapNeverGivesASerialThatStoresNoPosition) {
    // A damaged file's counter: the next serials would be NoSerial, then 0.
    StoredText stored(1, 2, 0xFFFFFFFD, "abcd");
    stored.Markers({}).NoLists();
    stored.out.Put(int32_t{0}).PutString("").Put(uint32_t{0});
    Text read;
    ASSERT_TRUE(ReadStoredBytes(stored.out.Data(), read).IsOk());
    std::vector<TextPosition> held;
    for (int32_t at = 0; at < 4; ++at) {
        held.push_back(read.PositionAt(at));
        EXPECT_NE(held.back().Serial(), 0u);
        EXPECT_NE(held.back().Serial(), TextPosition::NoSerial);
    }
    Text back;
    ASSERT_TRUE(ReadStoredBytes(StoredBytes(read), back).IsOk());
    for (int32_t at = 0; at < 4; ++at) {
        EXPECT_EQ(back.FindMarker(held[static_cast<size_t>(at)].Serial()).Offset(), at) << at;
    }
}

TEST_F(StoredFormTest, AWrongStoredCountNeverFreesAMarkerInUse) {
    // The file says nobody holds marker 4, yet a list holds a position on it.
    StoredText stored(1, 2, 10, "abc");
    stored.Markers({{4, 1, 0}});
    stored.out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{1}).Put(uint32_t{1});
    stored.out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{2}).Put(uint32_t{4}).Put(uint32_t{7});
    stored.out.Put(uint32_t{4}).Put(uint32_t{8});
    stored.out.Put(int32_t{0}).PutString("").Put(uint32_t{0});
    TextPosition kept;
    {
        Text read;
        ASSERT_TRUE(ReadStoredBytes(stored.out.Data(), read).IsOk());
        const auto* marks = static_cast<const MarkList*>(read.FindAttributeList(1));
        ASSERT_EQ(marks->marks.size(), 2u);
        kept = marks->marks[0].position;
        read.RemoveAttributeList(1);
        EXPECT_FALSE(kept.IsValid()); // no marker of that serial stands in the text
        TextPosition b = read.PositionAt(1);
        EXPECT_EQ(*b.ConstCharPtr(), u'b');
    }
    EXPECT_EQ(kept.GetText(), nullptr);
}

TEST_F(StoredFormTest, UnknownListKindsAndOlderVersions) {
    // A gap in the table, an index past it, and one past any table.
    for (const uint32_t index : {0u, 77u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        StoredText stored(1, 2, 0, "ab");
        stored.Markers({});
        stored.out.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{1}).Put(index);
        Text read;
        EXPECT_EQ(ReadStoredBytes(stored.out.Data(), read),
                  TextError(TextError::UnknownAttributeList));
        EXPECT_EQ(read.ToString(), u"ab");
    }
    {
        // Version 1.0: the source in the plain string form and no named ranges.
        StoredText stored(1, 0, 0, "ab");
        stored.Markers({}).NoLists();
        stored.out.PutString("source");
        Text read;
        EXPECT_TRUE(ReadStoredBytes(stored.out.Data(), read).IsOk());
        EXPECT_EQ(read.Source(), "source");
        EXPECT_EQ(read.NamedItemCount(), 0u);
    }
    {
        // Below 1.0 the text ends after its markers.
        StoredText stored(0, 9, 0, "ab");
        stored.Markers({{1, 0, 1}});
        Text read;
        EXPECT_TRUE(ReadStoredBytes(stored.out.Data(), read).IsOk());
        EXPECT_EQ(read.FindMarker(1).Offset(), 0);
    }
}

TEST_F(StoredFormTest, ListsAreMadeThroughTheSharedFactoryTable) {
    const std::string bytes = StoredBytes(text);
    UT_FactoryTable<AttributeList>::ResetForTest();
    Text unknown;
    EXPECT_EQ(ReadStoredBytes(bytes, unknown), TextError(TextError::UnknownAttributeList));

    texttest::RegisterTestListKinds();
    texttest::RegisterTestListKinds();
    EXPECT_EQ(UT_FactoryTable<AttributeList>::Shared().Count(), 2u); // the gap at 0, then 1
    Text read;
    ASSERT_TRUE(ReadStoredBytes(bytes, read).IsOk());
    EXPECT_NE(read.FindAttributeList(1), nullptr);
}

TEST_F(StoredFormTest, AFailingStreamMakesTheWriteFail) {
    coll::MemoryBinaryStream out;
    out.Buf().SetWriteLimit(100);
    EXPECT_EQ(text.WriteVersioned(out), TextError(TextError::WriteFailed));
}

} // namespace

// Markers read that no position has taken stay records until one takes them, and edits move
// them as they move markers: a text read, edited and written again stores what the text it was
// read from stores after the same edit, and a position taken afterwards stands where the
// original's stands (or is invalid where its character went).
TEST_F(StoredFormTest, UntakenMarkersFollowEditsAsMarkersDo) {
    struct Edit {
        const char* name;
        int at;
        int deleted;
        const char16_t* inserted;
    };
    const Edit edits[] = {
        {"insert before every marker", 0, 0, u"xyz"}, {"insert at a marker", 40, 0, u"xy"},
        {"insert between markers", 100, 0, u"q"},     {"delete a marked character", 40, 1, nullptr},
        {"delete across markers", 35, 40, nullptr},   {"delete before every marker", 0, 3, nullptr},
        {"delete up to the end", 200, 100, nullptr},
    };
    const auto written = [](Text& from) {
        coll::MemoryBinaryStream out;
        EXPECT_TRUE(from.WriteVersioned(out).IsOk());
        return out.Data();
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        Text live(std::u16string(300, u'a'));
        std::vector<TextPosition> held;
        for (int32_t at : {3, 40, 41, 70, 100, 250}) {
            held.push_back(live.PositionAt(at));
        }
        Text read;
        coll::MemoryBinaryStream in(written(live));
        ASSERT_TRUE(read.ReadVersioned(in).IsOk());
        for (Text* text : {&live, &read}) {
            if (e.inserted != nullptr) {
                (void)text->PositionAt(e.at).InsertString(e.inserted);
            } else {
                (void)text->PositionAt(e.at).Delete(e.deleted);
            }
        }
        EXPECT_EQ(written(read), written(live));
        for (const TextPosition& position : held) {
            const TextPosition taken = read.TakeStoredReference(position.Serial());
            EXPECT_EQ(taken.IsValid(), position.IsValid());
            EXPECT_EQ(taken.Offset(), position.Offset());
        }
    }
}
