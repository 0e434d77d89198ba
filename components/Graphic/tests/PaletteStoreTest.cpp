/*
 * Checks the exact bytes that a palette and its tables are stored as, and what reading such bytes
 * back leaves in memory. Expected forms are put together with a small byte builder and compared
 * with the output of StoredBytes, while hand-made forms go through ReadStoredBytes to set up
 * states such as a counter behind its ids. A stored palette is its version, last id, schemes,
 * entries, current scheme name, rows and columns, in that order. Tables are written in bucket
 * order, so the expected bytes depend on the hash. Copying is tested at the end, with equal stored
 * bytes as the measure of a full copy.
 */
#include "Graphic/Palette.h"

#include "Collections/MemoryStreamBuf.h"
#include "Graphic/GraphicError.h"
#include "StoredFormTesting/StoredBytes.h"
#include "Utility/UT_TextHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

using test_support::ReadStoredBytes;
using test_support::StoredBytes;

namespace {

// Little-endian bytes for building expected stored forms.
struct Bytes {
    // Grows at the end with each call. The calls return the builder itself, so their order in a
    // chain is the order of the bytes.
    std::string data;
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) {
            // The value is made unsigned before it is shifted, so a negative number gives its
            // two's complement bytes: -1 becomes four bytes of FF, and 1 becomes 01 00 00 00.
            data.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    Bytes& I16(int16_t v) {
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    Bytes& Version(int16_t major, int16_t minor) { return I16(major).I16(minor); }
    // A string is its byte count in 32 bits and then its bytes, without a terminator: "Red" takes
    // 4 + 3 = 7 bytes and an empty string just the four bytes of a zero count.
    Bytes& Str(std::string_view s) {
        I32(static_cast<int32_t>(s.size()));
        data.append(s);
        return *this;
    }
    Bytes& Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a, float tint) {
        data.append({static_cast<char>(r), static_cast<char>(g), static_cast<char>(b),
                     static_cast<char>(a)});
        uint32_t bits = 0;
        // The tint is stored as the bit pattern of the float, not as a rounded number. Copying the
        // bytes avoids reading a float through an integer pointer, which C++ does not define.
        std::memcpy(&bits, &tint, 4);
        return I32(static_cast<int32_t>(bits));
    }
};

std::string Current(const Palette& palette) {
    // Turns the failure status into a visible text, so one string comparison covers both which
    // scheme is current and whether there is one.
    std::string name;
    return palette.CurrentSchemeName(name).IsOk() ? name : "<none>";
}

TEST(PaletteStore, EmptyPaletteBytes) {
    Palette palette(8, 10);
    const std::string expected = Bytes()
                                     .Version(0, 0)
                                     .I32(0)        // lastId
                                     .Version(0, 0) // scheme table
                                     .I32(0)
                                     .Version(0, 0) // entry table
                                     .I32(0)
                                     .Str("") // no current scheme
                                     .I32(8)
                                     .I32(10)
                                     .data;
    EXPECT_EQ(StoredBytes(palette), expected);
}

TEST(PaletteStore, SchemesAndEntriesInTableOrder) {
    Palette palette(8, 10);
    // An empty name asks for a generated one, here Palette1. As the first scheme it also becomes
    // the current one.
    ASSERT_TRUE(palette.AddScheme("").IsOk());
    int32_t id = 0;
    const PaletteColour red(UT_Colour(255, 0, 0, 255), 0.0f);
    ASSERT_TRUE(palette.AddColour("Red", 0, 0, id, &red, 0).IsOk());
    // Blue is added without a value and so takes the default, opaque black with tint 0. The last
    // argument marks it as shared and must come back as the final 1 of its stored entry.
    ASSERT_TRUE(palette.AddColour("Blue", 0, 1, id, nullptr, 1).IsOk());
    ASSERT_TRUE(palette.AddScheme("").IsOk());

    // Palette1 falls in bucket 10 and Palette2 in bucket 18.
    ASSERT_EQ(HashString("Palette1") % 20, 10u);
    ASSERT_EQ(HashString("Palette2") % 20, 18u);
    Bytes scheme;
    // One record serves both schemes but for the name: Palette2 is made after the colours were
    // added, as a copy of Palette1, so both hold the same two values. Each value is an id followed
    // by its own version and colour.
    const auto appendScheme = [&](std::string_view name) {
        scheme.Version(1, 1).Str(name).Str("").Version(0, 0).I32(2);
        scheme.I32(1).Version(0, 0).Colour(255, 0, 0, 255, 0.0f);
        scheme.I32(2).Version(0, 0).Colour(0, 0, 0, 255, 0.0f);
    };
    appendScheme("Palette1");
    appendScheme("Palette2");
    Bytes expected;
    // The palette's version and last id 2 come first, then the version of the scheme table and its
    // count, which is also 2.
    expected.Version(0, 0).I32(2).Version(0, 0).I32(2);
    expected.data += scheme.data;
    expected.Version(0, 0).I32(2);
    expected.I32(1).Version(0, 0).Str("Red").I32(0).I32(0).I32(0);
    expected.I32(2).Version(0, 0).Str("Blue").I32(0).I32(1).I32(1);
    expected.Str("Palette1").I32(8).I32(10);
    const std::string first = StoredBytes(palette);
    EXPECT_EQ(first, expected.data);

    Palette read(8, 10);
    ASSERT_TRUE(ReadStoredBytes(first, read).IsOk());
    EXPECT_EQ(Current(read), "Palette1");
    EXPECT_EQ(read.Schemes().Count(), 2u);
    std::string name;
    EXPECT_TRUE(read.ColourName(2, name));
    EXPECT_EQ(name, "Blue");
    int32_t shared = 0;
    EXPECT_TRUE(read.IsShared(2, shared));
    EXPECT_EQ(shared, 1);
    // Writing the read palette again must give the same bytes, which covers the fields and the
    // table order that are not checked one by one above.
    EXPECT_EQ(StoredBytes(read), first);
}

TEST(PaletteStore, BucketThenInsertionOrder) {
    // Ids 21 and 1 both fall in bucket 1 of 20, and id 2 in bucket 2. Inside a bucket the earlier
    // insertion comes first, so 21 stays ahead of 1.
    ColourEntryTable table;
    table.Set(21, ColourEntry("A", 0, 0, 0));
    table.Set(2, ColourEntry("B", 0, 0, 0));
    table.Set(1, ColourEntry("C", 0, 0, 0));
    std::vector<int32_t> ids;
    for (const auto& [id, entry] : table) {
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{21, 1, 2}));
    const std::string stored = StoredBytes(table);
    ColourEntryTable read;
    ASSERT_TRUE(ReadStoredBytes(stored, read).IsOk());
    EXPECT_EQ(StoredBytes(read), stored);
}

TEST(PaletteStore, OlderSchemeHasNoDescription) {
    // A scheme of version 1.0 goes straight from its name to its values. Writing always uses 1.1,
    // so the same scheme gains an empty description below.
    const std::string old = Bytes().Version(1, 0).Str("Old").Version(0, 0).I32(0).data;
    ColourScheme scheme;
    scheme.description = "kept?";
    ASSERT_TRUE(ReadStoredBytes(old, scheme).IsOk());
    EXPECT_EQ(scheme.name, "Old");
    EXPECT_EQ(scheme.description, "kept?"); // nothing read over it
    scheme.description.clear();
    EXPECT_EQ(StoredBytes(scheme),
              Bytes().Version(1, 1).Str("Old").Str("").Version(0, 0).I32(0).data);
}

TEST(PaletteStore, RepeatedSchemeNameKeepsTheLastRead) {
    // The count says two, but both records have the same key, so the second replaces the first and
    // the table ends with one scheme.
    Bytes stored;
    stored.Version(0, 0).I32(2);
    stored.Version(1, 1).Str("Same").Str("first").Version(0, 0).I32(0);
    stored.Version(1, 1).Str("Same").Str("second").Version(0, 0).I32(0);
    ColourSchemeTable table;
    ASSERT_TRUE(ReadStoredBytes(stored.data, table).IsOk());
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find("Same")->description, "second");
}

TEST(PaletteStore, ReadingRaisesTheLastIdAndKeepsACurrentScheme) {
    // A stored palette whose counter lags behind its entries and whose current name is not one
    // of its schemes.
    Bytes stored;
    // The stored counter is 1 although the entry has id 7. Without raising it, later additions
    // would count up to an id that is already in use.
    stored.Version(0, 0).I32(1);
    stored.Version(0, 0).I32(1).Version(1, 1).Str("Only").Str("").Version(0, 0).I32(1);
    stored.I32(7).Version(0, 0).Colour(1, 2, 3, 255, 0.0f);
    stored.Version(0, 0).I32(1).I32(7).Version(0, 0).Str("Seven").I32(0).I32(0).I32(0);
    stored.Str("Missing").I32(8).I32(10);
    Palette palette(8, 10);
    ASSERT_TRUE(ReadStoredBytes(stored.data, palette).IsOk());
    EXPECT_EQ(palette.LastId(), 7);
    // The stored name matches no scheme, so the palette falls back to one it does hold, and "Only"
    // is the sole candidate.
    EXPECT_EQ(Current(palette), "Only");
    int32_t id = 0;
    ASSERT_TRUE(palette.AddColour("", -1, -1, id, nullptr, 0).IsOk());
    EXPECT_EQ(id, 8);
    std::string name;
    EXPECT_TRUE(palette.ColourName(7, name));
    EXPECT_EQ(name, "Seven");
}

TEST(PaletteStore, ExtremeStoredCounterAndGrid) {
    struct Case {
        const char* name;
        int32_t lastId, rows, columns;
        bool adds;
    };
    const Case cases[] = {
        {"counter at its end takes no more ids", 0x7FFFFFFF, 8, 10, false},
        {"a grid of no columns still places", 0, 0x7FFFFFFF, 0, true},
        {"a vast grid finds its first cell", 0, 0x7FFFFFFF, 0x7FFFFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stored;
        // The entry table is left empty, so the result of the addition depends only on the stored
        // counter and grid. Ids are 32-bit signed, and 0x7FFFFFFF has no successor.
        stored.Version(0, 0).I32(c.lastId).Version(0, 0).I32(1);
        stored.Version(1, 1).Str("Only").Str("").Version(0, 0).I32(0);
        stored.Version(0, 0).I32(0).Str("Only").I32(c.rows).I32(c.columns);
        Palette palette(8, 10);
        ASSERT_TRUE(ReadStoredBytes(stored.data, palette).IsOk());
        int32_t id = 0;
        const UT_TypedError status = palette.AddColour("", -1, -1, id, nullptr, 0);
        EXPECT_EQ(status.IsOk(), c.adds);
        if (!c.adds) {
            EXPECT_EQ(status, GraphicError(GraphicError::NoSuchColour));
            // The refused addition must not leave an entry behind.
            EXPECT_EQ(palette.Entries().Count(), 0u);
        }
    }
}

TEST(PaletteStore, TruncatedPalettesFailWithoutHarm) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("").IsOk());
    int32_t id = 0;
    ASSERT_TRUE(palette.AddColour("Ink", -1, -1, id, nullptr, 0).IsOk());
    ASSERT_TRUE(palette.AddScheme("").IsOk());
    const std::string whole = StoredBytes(palette);
    // Tries every proper prefix, from no bytes at all to all but the last one, so the cut falls
    // inside each field once or more.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        Palette read(8, 10);
        EXPECT_FALSE(ReadStoredBytes(whole.substr(0, cut), read).IsOk());
        std::string name;
        // A failed read may leave schemes that were read before the cut. What must still hold then
        // is that a palette with schemes has a current one.
        if (read.Schemes().Count() > 0) {
            EXPECT_TRUE(read.CurrentSchemeName(name).IsOk());
        }
    }
}

TEST(PaletteCopy, CopiesAreIndependent) {
    Palette source(8, 10);
    ASSERT_TRUE(source.AddScheme("Day").IsOk());
    ASSERT_TRUE(source.AddScheme("Night").IsOk());
    ASSERT_TRUE(source.SelectScheme("Night").IsOk());
    int32_t id = 0;
    ASSERT_TRUE(source.AddColour("Ink", -1, -1, id, nullptr, 0).IsOk());

    Palette copy(source);
    EXPECT_EQ(Current(copy), "Night");
    EXPECT_EQ(StoredBytes(copy), StoredBytes(source));
    const PaletteColour red(UT_Colour(255, 0, 0, 255), 5.0f);
    // The change goes into the copy alone. If the two shared their scheme objects, the source
    // would return red here instead of its default.
    ASSERT_TRUE(copy.SetValue(id, red).IsOk());
    PaletteColour value;
    ASSERT_TRUE(source.GetValue(id, value));
    EXPECT_EQ(value, DefaultPaletteColour());

    // Starts with another grid size, to show that assignment takes over the rows and columns as
    // well as the tables.
    Palette assigned(1, 1);
    assigned = source;
    EXPECT_EQ(Current(assigned), "Night");
    EXPECT_EQ(assigned.Rows(), 8);
    EXPECT_EQ(StoredBytes(assigned), StoredBytes(source));

    assigned = Palette(8, 10);
    EXPECT_EQ(assigned.Schemes().Count(), 0u);
    EXPECT_EQ(Current(assigned), "<none>");
    EXPECT_EQ(assigned.Entries().Count(), 0u);

    // Source and target are one object here. An assignment that emptied its target before reading
    // the source would lose the scheme and the entry.
    Palette& self = copy;
    copy = self;
    EXPECT_EQ(Current(copy), "Night");
    EXPECT_EQ(copy.Entries().Count(), 1u);

    // Clearing drops the schemes, the entries and the id counter but keeps the grid size.
    copy.Clear();
    EXPECT_EQ(copy.LastId(), 0);
    EXPECT_EQ(copy.Columns(), 10);
    EXPECT_EQ(Current(copy), "<none>");
}

} // namespace
