/*
 * Pins lengths and angles to eight little-endian bytes each, and checks that a failed read leaves
 * the caller's value alone.
 */
#include "Unit/Angle.h"
#include "Unit/Length.h"

#include "Collections/MemoryStreamBuf.h"

#include <gtest/gtest.h>

namespace {

TEST(LengthStream, RoundTripAsLittleEndianDouble) {
    coll::MemoryBinaryStream stream;
    WriteLength(stream, 1.0);
    WriteAngle(stream, -0.5);
    // The explicit size of 16 is needed because the literal begins with a zero byte, where a plain
    // C string would end.
    EXPECT_EQ(stream.Data(), std::string("\0\0\0\0\0\0\xf0\x3f"
                                         "\0\0\0\0\0\0\xe0\xbf",
                                         16));
    double length = 0;
    double angle = 0;
    ReadLength(stream, length);
    ReadAngle(stream, angle);
    EXPECT_EQ(length, 1.0);
    EXPECT_EQ(angle, -0.5);
}

TEST(LengthStream, FailedReadKeepsTheValue) {
    // Three bytes are too few for a double, so the read must fail partway.
    coll::MemoryBinaryStream stream(std::string("\x01\x02\x03", 3));
    double length = 42.0;
    ReadLength(stream, length);
    EXPECT_TRUE(stream.Fail());
    EXPECT_EQ(length, 42.0);

    // A stream that has failed already reads nothing.
    coll::MemoryBinaryStream failed;
    // The stream holds a complete 7.0, so only the fail bit can stop the read.
    WriteLength(failed, 7.0);
    failed.SetState(coll::BinaryStreamState::FailBit);
    ReadLength(failed, length);
    EXPECT_EQ(length, 42.0);
}

} // namespace
