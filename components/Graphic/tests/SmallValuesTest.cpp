/*
 * Checks small stored values of the graphics code: how each compares, which bytes it writes and
 * what a reader makes of them. Most tests write into an in-memory stream and read back into a
 * fresh object, so a field the reader misses keeps its default and shows up. Byte-exact checks pin
 * the stored layout, while damaged or older input is built by hand with Put. The tests share only
 * the Body helper and can run in any order.
 */
#include "Graphic/SmallGraphicValues.h"
#include "Graphic/ThumbnailImage.h"

#include "Collections/MemoryStreamBuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Returns the bytes that Write alone produces, for comparing with a literal. EXPECT_TRUE does not
// stop the test, so after a failed write the caller still compares whatever was written.
std::string Body(Persistent& object) {
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(object.Write(out, false).IsOk());
    return out.Data();
}

TEST(PaletteColourRefTest, DefaultStoredForm) {
    PaletteColourRef ref;
    // The explicit length 12 is needed: without it the string would end at the first zero byte and
    // lose the last field.
    EXPECT_EQ(Body(ref), std::string("\x9D\xFF\xFF\xFF\x9D\xFF\xFF\xFF\0\0\0\0", 12));
    ref.firstId = 3;
    ref.blendMode = 2;
    coll::MemoryBinaryStream stream;
    ASSERT_TRUE(ref.WriteVersioned(stream).IsOk());
    PaletteColourRef read;
    ASSERT_TRUE(read.ReadVersioned(stream).IsOk());
    EXPECT_EQ(read.firstId, 3);
    EXPECT_EQ(read.secondId, PaletteColourRef::NoColour);
    EXPECT_EQ(read.blendMode, 2);
}

// Kinds 1 and 2 answer the mean of the two numbers, (0.2 + 0.6) / 2 = 0.4; kinds 0 and 3 answer
// the first number alone.
TEST(ScaleFactorTest, ValueAndOneSidedEquality) {
    struct ValueCase {
        ScaleFactor factor;
        float value;
    };
    for (const ValueCase& c :
         {ValueCase{{0.2f, 0.6f, 1}, 0.4f}, ValueCase{{0.2f, 0.6f, 2}, 0.4f},
          ValueCase{{0.2f, 0.6f, 0}, 0.2f}, ValueCase{{0.2f, 0.6f, 3}, 0.2f}}) {
        SCOPED_TRACE(c.factor.kind);
        EXPECT_FLOAT_EQ(c.factor.Value(), c.value);
    }
    const ScaleFactor kind0{0.5f, 0.7f, 0};
    const ScaleFactor kind2{0.5f, 0.9f, 2};
    // Equality is not symmetric: the same two values match with kind 0 on the left and differ with
    // kind 2 on the left, so argument order matters to callers.
    EXPECT_TRUE(ScaleFactor::Equal(kind0, kind2));
    EXPECT_FALSE(ScaleFactor::Equal(kind2, kind0));
    EXPECT_FALSE(ScaleFactor::Equal(kind0, ScaleFactor{0.5000001f, 0.7f, 0}));

    coll::MemoryBinaryStream stream;
    WriteScaleFactor(stream, kind2);
    EXPECT_EQ(stream.Data().size(), 12u);
    ScaleFactor read;
    ReadScaleFactor(stream, read);
    EXPECT_EQ(read.first, 0.5f);
    EXPECT_EQ(read.second, 0.9f);
    EXPECT_EQ(read.kind, 2);
}

// With mode 0 on the left only the first colours count, so row three is equal despite other second
// colours and modes. With mode 1 the left's second colour counts too: red matches the right's
// first colour in row two, blue does not in row one.
TEST(MeasurePairTest, EqualityLooksAtTheFirstArgumentsMode) {
    const UT_Colour red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    struct Case {
        MeasurePair a, b;
        bool equal;
    };
    const Case cases[] = {
        {{red, blue, 1}, {red, green, 0}, false},
        {{red, red, 1}, {red, green, 0}, true},
        {{red, blue, 0}, {red, green, 3}, true},
        {{blue, blue, 0}, {red, blue, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MeasurePair::Equal(c.a, c.b), c.equal);
    }
    MeasurePair pair{red, blue, 4};
    // Set replaces the first colour and returns the mode to 0, but leaves the second colour as it
    // was.
    pair.Set(green);
    EXPECT_EQ(pair.first, green);
    EXPECT_EQ(pair.second, blue);
    EXPECT_EQ(pair.blendMode, 0);

    coll::MemoryBinaryStream stream;
    WriteMeasurePair(stream, MeasurePair{red, blue, 7});
    // Four bytes for each colour, then the mode in four bytes, lowest first.
    EXPECT_EQ(stream.Data(), std::string("\xFF\0\0\xFF\0\0\xFF\xFF\x07\0\0\0", 12));
    MeasurePair read;
    ReadMeasurePair(stream, read);
    EXPECT_EQ(read.second, blue);
    EXPECT_EQ(read.blendMode, 7);
}

TEST(RealArrayTest, EqualityAndStoredForm) {
    const auto make = [](std::initializer_list<double> values) {
        RealArray array;
        array.SetValues(std::vector<double>(values));
        return array;
    };
    // A difference of 0.05 is within the tolerance and 0.2 is outside it; arrays of different
    // lengths are unequal.
    EXPECT_TRUE(make({1000.0, 2000.0}).Equal(make({1000.05, 2000.0})));
    EXPECT_FALSE(make({1000.0, 2000.0}).Equal(make({1000.2, 2000.0})));
    EXPECT_FALSE(make({1000.0}).Equal(make({1000.0, 2000.0})));
    EXPECT_TRUE(RealArray().Equal(RealArray()));

    RealArray array = make({1.5, -2500.0, 7.25});
    coll::MemoryBinaryStream stream;
    ASSERT_TRUE(array.WriteVersioned(stream).IsOk());
    RealArray read;
    ASSERT_TRUE(read.ReadVersioned(stream).IsOk());
    EXPECT_TRUE(read.Equal(array));
    RealArray copy(read);
    // Assigning an array to itself must not lose its values.
    copy = copy;
    EXPECT_TRUE(copy.Equal(array));

    // A count past the stream or below zero keeps the old values.
    for (int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        coll::MemoryBinaryStream bad;
        // Only one double follows the count, so a count of 1000000 asks for far more than the
        // stream holds.
        bad.Put(int16_t{0}).Put(int16_t{0}).Put(count).Put(1.0);
        EXPECT_FALSE(read.ReadVersioned(bad).IsOk());
        EXPECT_TRUE(read.Equal(array));
    }
}

TEST(ThumbnailImageTest, StoredFormsAndOlderPictures) {
    ThumbnailImage none;
    // With no picture the stored form is just four zero bytes, and IsSet is still true.
    EXPECT_EQ(Body(none), std::string(4, '\0'));
    EXPECT_TRUE(none.IsSet());

    ThumbnailImage thumb;
    WU_Dib dib(3, 2, 8);
    dib.SetRow(0, 0, std::vector<uint8_t>(12, 0x40), 3);
    thumb.SetPicture(dib);
    coll::MemoryBinaryStream stream;
    ASSERT_TRUE(thumb.WriteVersioned(stream).IsOk());
    // A marker after the image: reading it back intact shows that the reader took exactly its own
    // bytes.
    stream.Put(int32_t{0x1234});
    ThumbnailImage read;
    ASSERT_TRUE(read.ReadVersioned(stream).IsOk());
    EXPECT_TRUE(read.HasPicture());
    EXPECT_TRUE(std::ranges::equal(read.GetDib().Block(), dib.Block()));
    int32_t after = 0;
    stream.Get(after);
    EXPECT_EQ(after, 0x1234);

    ThumbnailImage copy(read);
    EXPECT_TRUE(std::ranges::equal(copy.GetDib().Block(), dib.Block()));
    copy = none;
    EXPECT_FALSE(copy.HasPicture());
    EXPECT_TRUE(copy.GetDib().IsEmpty());

    // Version 1.0: the picture in its older form is read past and dropped.
    coll::MemoryBinaryStream old;
    old.Put(int16_t{1}).Put(int16_t{0}).Put(int32_t{1});
    old.Put(int32_t{9});                                                 // one int
    old.Put(int32_t{0}).Put(int32_t{0}).Put(int32_t{3}).Put(int32_t{4}); // four ints
    old.Put(uint16_t{2}).Put(uint16_t{8});
    // The 24 bytes are the product of the 3, 4 and 2 put just before; a wrong size would make the
    // marker below read wrongly.
    old.WriteBytes(std::string(2 * 4 * 3, 'x').data(), 24);
    old.Put(int32_t{0x5678});
    ASSERT_TRUE(read.ReadVersioned(old).IsOk());
    // The object still reports a picture, but its pixels are empty: those from the earlier read
    // are not kept.
    EXPECT_TRUE(read.HasPicture());
    EXPECT_TRUE(read.GetDib().IsEmpty());
    old.Get(after);
    EXPECT_EQ(after, 0x5678);

    // An older picture claiming more bytes than there are fails the stream.
    coll::MemoryBinaryStream huge;
    huge.Put(int16_t{1}).Put(int16_t{0}).Put(int32_t{1});
    huge.Put(int32_t{0}).Put(int32_t{0}).Put(int32_t{0});
    // The product of these sizes does not fit in 64 bits, so a size check that wrapped round could
    // let the read through.
    huge.Put(int32_t{0x7FFFFFFF}).Put(int32_t{0x7FFFFFFF});
    huge.Put(uint16_t{0xFFFF}).Put(uint16_t{0});
    EXPECT_FALSE(read.ReadVersioned(huge).IsOk());
}

} // namespace
