// Font descriptions: the default record byte for byte, the 60-byte font block carried whole,
// and equality that looks at the values but not at the face.

#include "Book/Items/FontDescription.h"

#include "BookValueTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

std::string StoredFont(const FontDescription& font) {
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(font.Write(out).IsOk());
    return out.Data();
}

} // namespace

TEST(FontDescriptionTest, DefaultRecordBytes) {
    const FontDescription font;
    EXPECT_EQ(font.logFont.FaceName(), "Times New Roman");
    // The name has 15 characters, and 17 zeros fill the face field up to its 32 bytes.
    const std::string face = std::string("Times New Roman") + std::string(17, '\0');
    // The record adds up to 84 bytes: two doubles of 8, an integer of 4, the font block of 28 +
    // 32, and 4 for the colour.
    const std::string expected = RecordBytes()
                                     .Put(10.0)   // 3528.06 micrometres in points
                                     .Put(1000.0) // the second value in tenths
                                     .Put(int32_t{0})
                                     .Raw(std::string(20 + 8, '\0'))
                                     .Raw(face)
                                     .Raw(std::string("\0\0\0\xFF", 4)) // opaque black
                                     .Data();
    const std::string bytes = StoredFont(font);
    EXPECT_EQ(bytes.size(), FontDescription::kStoredBytes);
    EXPECT_EQ(bytes, expected);

    FontDescription back;
    // Both values are moved off their defaults first, since a read that did nothing would
    // otherwise pass the checks below.
    back.size = 0.0;
    back.secondValue = 0.0;
    coll::MemoryBinaryStream in(bytes);
    ASSERT_TRUE(back.Read(in).IsOk());
    // The comparison is exact: 10.0 points must scale back to 3528.06 without a rounding
    // remainder, and 1000.0 to 10000.0.
    EXPECT_EQ(back.size, 3528.06);
    EXPECT_EQ(back.secondValue, 10000.0);
}

TEST(FontDescriptionTest, WholeBlockAndFullFaceNameComeBack) {
    FontDescription font;
    font.logFont.height = -12;
    font.logFont.weight = 700;
    font.logFont.italic = 1;
    font.logFont.pitchAndFamily = 0x22;
    // 32 bytes and no room for a terminator; a longer name is cut to the field.
    font.logFont.SetFaceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345-cut");
    font.colour = UT_Colour(1, 2, 3, 4);
    font.intValue = -5;
    font.size = 12345.0;

    const std::string bytes = StoredFont(font);
    // The face field starts at 48, after 8 + 8 + 4 bytes of values and the 28 bytes of the font
    // block that precede the name.
    EXPECT_EQ(bytes.substr(48, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    FontDescription back;
    coll::MemoryBinaryStream in(bytes);
    ASSERT_TRUE(back.Read(in).IsOk());
    EXPECT_EQ(back.logFont.FaceName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(back.logFont.height, -12);
    EXPECT_EQ(back.logFont.weight, 700);
    EXPECT_EQ(back.logFont.italic, 1);
    EXPECT_EQ(back.logFont.pitchAndFamily, 0x22);
    // Equals ignores the font block, which is why its fields are checked one by one above. Writing
    // the read value again then has to give the same bytes, and that covers the block as a whole.
    EXPECT_TRUE(back.Equals(font));
    EXPECT_EQ(StoredFont(back), bytes);
}

TEST(FontDescriptionTest, EqualityByValuesNotFace) {
    struct Case {
        const char* change;
        void (*apply)(FontDescription&);
        bool equal;
    };
    // The cases bracket the tolerances: the one for size lies between 0.09 and 0.2, the one for
    // the second value between 0.05 and 1. Colour and integer value have to match exactly, and
    // nothing in the font block counts.
    const Case cases[] = {
        {"face name", [](FontDescription& f) { f.logFont.SetFaceName("Arial"); }, true},
        {"weight", [](FontDescription& f) { f.logFont.weight = 400; }, true},
        {"size by 0.09", [](FontDescription& f) { f.size += 0.09; }, true},
        {"size by 0.2", [](FontDescription& f) { f.size += 0.2; }, false},
        {"second value by 0.05", [](FontDescription& f) { f.secondValue -= 0.05; }, true},
        {"second value by 1", [](FontDescription& f) { f.secondValue += 1.0; }, false},
        {"alpha", [](FontDescription& f) { f.colour.alpha = 254; }, false},
        {"int value", [](FontDescription& f) { f.intValue = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        FontDescription changed;
        c.apply(changed);
        // Both directions are checked, because equality has to be symmetric.
        EXPECT_EQ(changed.Equals(FontDescription()), c.equal);
        EXPECT_EQ(FontDescription().Equals(changed), c.equal);
    }
}

// A stored size or second value that is no finite number (or none once scaled) reads as the
// default, so that the description read equals itself.
TEST(FontDescriptionTest, ValuesThatAreNoFiniteNumberReadAsTheDefaults) {
    // 1e308 is itself finite, but scaling multiplies it by about 352.8 for the size and by 10 for
    // the second value, and both results exceed the largest double, about 1.8e308.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 1e308}) {
        SCOPED_TRACE(bad);
        std::string bytes = StoredFont(FontDescription());
        // The size is the first double of the record and the second value follows it at byte 8, so
        // the two copies replace both and leave the rest intact.
        std::memcpy(bytes.data(), &bad, sizeof bad);
        std::memcpy(bytes.data() + sizeof bad, &bad, sizeof bad);
        FontDescription back;
        coll::MemoryBinaryStream in(bytes);
        ASSERT_TRUE(back.Read(in).IsOk());
        EXPECT_EQ(back.size, FontDescription::kDefaultSize);
        EXPECT_EQ(back.secondValue, FontDescription::kDefaultSecondValue);
        // A NaN that got through would make this fail, as it compares unequal even to itself.
        EXPECT_TRUE(back.Equals(back));
    }
}
