// The stored forms of Utility's small values, checked here on the real binary stream: Utility
// writes them as templates over any stream and its own tests do not link the stream layer.
#include "Utility/UT_Colour.h"
#include "Utility/UT_LengthChoice.h"
#include "Utility/UT_PaperSize.h"

#include "Collections/MemoryStreamBuf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The channels are stored in constructor order, one byte each. The second read then runs on an
// exhausted stream and must not disturb the colour already held.
TEST(UtilityValueStream, ColourIsFourRawBytes) {
    coll::MemoryBinaryStream stream;
    WriteColour(stream, UT_Colour(1, 2, 3, 4));
    EXPECT_EQ(stream.Data(), std::string("\x01\x02\x03\x04", 4));
    UT_Colour colour;
    ReadColour(stream, colour);
    EXPECT_EQ(colour, UT_Colour(1, 2, 3, 4));

    ReadColour(stream, colour); // nothing left: the colour stays
    EXPECT_TRUE(stream.Fail());
    EXPECT_EQ(colour, UT_Colour(1, 2, 3, 4));
}

TEST(UtilityValueStream, PaperSizeLayoutAndRoundTrip) {
    UT_PaperSize paper(4, 1);
    coll::MemoryBinaryStream stream;
    WritePaperSize(stream, paper);
    // A 16-bit type, two doubles and a 16-bit orientation make 20 bytes, with no padding between
    // them.
    ASSERT_EQ(stream.Data().size(), 2u + 8 + 8 + 2);

    // A second stream over the same bytes checks the raw fields, leaving the first one's read
    // position at the start for ReadPaperSize.
    coll::MemoryBinaryStream fields(stream.Data());
    int16_t type = 0;
    double width = 0;
    double height = 0;
    int16_t landscape = 0;
    fields >> type >> width >> height >> landscape;
    EXPECT_EQ(type, 4);
    EXPECT_EQ(width, 148000); // portrait form, whatever the orientation
    EXPECT_EQ(height, 210000);
    EXPECT_EQ(landscape, 1);

    // The starting value differs in type and orientation, so both must come from the record.
    // GetWidth and GetHeight then return the stored sizes swapped, because the sheet is landscape.
    UT_PaperSize read(1, 0);
    ReadPaperSize(stream, read);
    EXPECT_EQ(read.GetType(), 4);
    EXPECT_EQ(read.landscape, 1);
    EXPECT_EQ(read.GetWidth(), 210000);
    EXPECT_EQ(read.GetHeight(), 148000);
}

TEST(UtilityValueStream, PaperSizeReadTakesSignedFields) {
    coll::MemoryBinaryStream stream;
    // Negative fields must come back with their sign. The orientation -2 counts as landscape just
    // as 1 does, so GetWidth returns the stored height, 200.0.
    stream << int16_t{-1} << 100.0 << 200.0 << int16_t{-2};
    UT_PaperSize read(1, 0);
    ReadPaperSize(stream, read);
    EXPECT_EQ(read.GetType(), -1);
    EXPECT_EQ(read.landscape, -2);
    EXPECT_EQ(read.GetWidth(), 200.0);
}

TEST(UtilityValueStream, ShortPaperRecordChangesNothing) {
    coll::MemoryBinaryStream stream;
    // Only 10 of the record's 20 bytes are present. The type and width are complete, yet neither
    // may reach the paper size when the rest is missing.
    stream << int16_t{4} << 100.0;
    UT_PaperSize read(1, 0);
    ReadPaperSize(stream, read);
    EXPECT_TRUE(stream.Fail());
    EXPECT_EQ(read.GetType(), 1);
    EXPECT_EQ(read.GetWidth(), 210000);
}

TEST(UtilityValueStream, LengthChoicePair) {
    coll::MemoryBinaryStream stream;
    WriteLengthChoicePair(stream, UT_LengthChoice(3, 1500.0), UT_LengthChoice(0, 0.0));
    // Each choice takes a 4-byte number and an 8-byte length, 24 bytes for the pair.
    ASSERT_EQ(stream.Data().size(), 2u * (4 + 8));

    UT_LengthChoice first;
    UT_LengthChoice second;
    ReadLengthChoicePair(stream, first, second);
    ASSERT_TRUE(stream.Good());
    EXPECT_EQ(first, UT_LengthChoice(3, 1500.0));
    EXPECT_EQ(second, UT_LengthChoice(0, 0.0));
}

} // namespace
