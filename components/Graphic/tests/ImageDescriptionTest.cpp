// The image description record: its bytes as other programs and the clipboard see them, the
// image made from it, and records from outside that are damaged or do not end their path.

#include "Graphic/ImageDescription.h"

#include "FileStorageTesting/FileStorageTesting.h"
#include "Graphic/GraphicError.h"
#include "Graphic/Image.h"
#include "Graphic/tests/ImageTesting.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>

namespace {

using fs_testing::Int32;

// Gives the four bytes of the float's bit pattern, so 1.5f is stored as the word 0x3FC00000.
std::string Float(float v) {
    return Int32(std::bit_cast<int32_t>(v));
}

std::string AsString(const ImageDescription::Bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The span points into the text, which has to outlive it.
std::span<const std::byte> AsBytes(const std::string& text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

class ImageDescriptionTest : public testing::Test {
protected:
    image_testing::FakeKinds kinds;
};

TEST_F(ImageDescriptionTest, RecordBytesCarryTheLinkInMillimetresAndDegrees) {
    Image image{FileName("/pics/a.png")};
    ImageLink& link = image.Link();
    // Lengths in the link are micrometres and the record holds millimetres, so 1500 becomes 1.5.
    // The rotation likewise goes from radians to 90 degrees.
    link.SetTarget(image_testing::Rect(1500, 2250, 10000, 20000));
    link.xScale = 0.5f;
    link.yScale = 2.0f;
    link.rotation = 90 * kRadiansPerDegree;
    link.offset = RealPoint(-3000, 4500);
    // The two options have different values because the record stores them in the opposite order:
    // 22, the second, comes before 11.
    link.firstOption = 11;
    link.secondOption = 22;
    link.fitFlag = 1;
    link.SetQuality(2);

    ImageDescription record;
    ASSERT_EQ(image.Info(record), 1);
    // The path field starts at byte 8 and takes 521 bytes; three reserved ones bring the next word
    // to 532. Fourteen words follow, 56 bytes, which makes 588.
    const std::string expected =
        Int32(588) + Int32(1) + "/pics/a.png" + std::string(521 - 11 + 3, '\0') + Int32(1) +
        Int32(1) + Float(1.5f) + Float(2.25f) + Float(10.0f) + Float(20.0f) + Float(0.5f) +
        Float(2.0f) + Float(90.0f) + Float(-3.0f) + Float(4.5f) + Int32(22) + Int32(11) + Int32(2);
    ASSERT_EQ(expected.size(), ImageDescription::kSize);
    EXPECT_EQ(AsString(record.ToBytes()), expected);

    ImageDescription read;
    ASSERT_TRUE(read.FromBytes(AsBytes(expected)).IsOk());
    const Image made(read);
    ASSERT_NE(made.Handler(), nullptr);
    EXPECT_EQ(made.Handler()->GetImageFileName().FullPath(), "/pics/a.png");
    // Reading has to convert back to micrometres and radians for the links to be equal.
    EXPECT_TRUE(made.Link().Equal(link));

    // A path too long for the field is cut to it.
    Image deep{FileName("/" + std::string(600, 'd') + ".png")};
    // The path has 1 + 600 + 4 = 605 characters. Info still succeeds and drops the end, the
    // extension included.
    ASSERT_EQ(deep.Info(record), 1);
    EXPECT_EQ(record.path.size(), ImageDescription::kPathBytes);
}

TEST_F(ImageDescriptionTest, RecordsFromOutsideAreCheckedAndTheirPathBounded) {
    ImageDescription good;
    good.path = "/pics/a.png";
    good.modified = 1;
    const std::string bytes = AsString(good.ToBytes());
    // Overwrites bytes in place without changing the length, so each patched record is wrong in
    // its content alone.
    auto with = [&bytes](size_t at, const std::string& part) {
        std::string changed = bytes;
        changed.replace(at, part.size(), part);
        return changed;
    };

    // Offset 548 is the third clip number and 556 the horizontal scale, counted as in the record
    // laid out in the first test.
    const struct {
        const char* what;
        std::string bytes;
        UT_TypedError status;
    } damaged[] = {
        {"size word", with(0, Int32(587)), GraphicError(GraphicError::DescriptionSize)},
        {"one byte short", bytes.substr(0, 587), GraphicError(GraphicError::DescriptionSize)},
        {"one byte long", bytes + '\0', GraphicError(GraphicError::DescriptionSize)},
        {"version", with(4, Int32(2)), GraphicError(GraphicError::DescriptionVersion)},
        {"clip not a number", with(548, Float(std::numeric_limits<float>::quiet_NaN())),
         GraphicError(GraphicError::NotFinite)},
        {"infinite scale", with(556, Float(std::numeric_limits<float>::infinity())),
         GraphicError(GraphicError::NotFinite)},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        ImageDescription record;
        record.path = "kept";
        EXPECT_EQ(record.FromBytes(AsBytes(c.bytes)), c.status);
        // A refused record must leave the earlier contents alone, so the checks have to come
        // before any field is assigned.
        EXPECT_EQ(record.path, "kept");
    }

    // A path that fills its field has no terminator: it ends with the field, before the
    // reserved bytes and the modified word that follow.
    const std::string full = with(8, std::string(521, 'p'));
    ImageDescription record;
    ASSERT_TRUE(record.FromBytes(AsBytes(full)).IsOk());
    EXPECT_EQ(record.path, std::string(521, 'p'));
    // The word behind the full path field keeps its value, so the path neither ran into it nor
    // shifted it.
    EXPECT_EQ(record.modified, 1);
}

} // namespace
