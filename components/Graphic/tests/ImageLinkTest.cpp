// Image links: equality at the tolerances of each field, the clip helpers, and the stored forms
// from the oldest one on, with damaged records that must leave the link alone.

#include "Graphic/ImageLink.h"

#include "Collections/MemoryStreamBuf.h"
#include "Graphic/GraphicError.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Shape/ShapeError.h"
#include "Shape/ShapeKinds.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using test_support::StoredBytes;

namespace {

// The width of the result comes from the type of the argument, so a literal's type matters:
// Bytes(1000.0) gives eight bytes, Bytes(0.5f) four. Name the type for integers, as in
// Bytes<int32_t>(5), so that the record keeps its layout.
template <class T>
std::string Bytes(T value) {
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &value, sizeof(T)); // little-endian, as this machine holds it
    return bytes;
}

// Two 16-bit numbers, major first, so a version takes four bytes in a record.
std::string Version(int16_t major, int16_t minor) {
    return Bytes(major) + Bytes(minor);
}

RealRect ClipOf(const ImageLink& link) {
    return link.Target().Rect();
}

class ImageLinkTest : public testing::Test {
protected:
    // Runs before each test of the fixture, so RegisterShapeKinds is called repeatedly in one
    // process and has to bear that.
    void SetUp() override { RegisterShapeKinds(); }
};

// Each case changes one field of a copy and compares it with the untouched base. The cases lie on
// both sides of a tolerance: a clip corner may be 0.05 away but not 0.2, and rotation may differ
// by 0.000001 near 1 but not by 0.0001. Scales get no such slack, since one float step already
// makes the links differ.
TEST_F(ImageLinkTest, EqualityUsesEachFieldsTolerance) {
    const struct {
        const char* what;
        std::function<void(ImageLink&)> change;
        bool equal;
    } cases[] = {
        {"nothing", [](ImageLink&) {}, true},
        {"rotation 1.000001 against 1", [](ImageLink& l) { l.rotation = 1.000001; }, true},
        {"rotation 1.0001 against 1", [](ImageLink& l) { l.rotation = 1.0001; }, false},
        {"clip corner 0.05 away", [](ImageLink& l) { l.SetBounds(RealPoint(1000.05, 1000)); },
         true},
        {"clip corner 0.2 away", [](ImageLink& l) { l.SetBounds(RealPoint(1000.2, 1000)); }, false},
        {"reference point 0.05 away", [](ImageLink& l) { l.referencePoint.x += 0.05; }, true},
        {"offset 0.2 away", [](ImageLink& l) { l.offset.y += 0.2; }, false},
        {"scale a float step away", [](ImageLink& l) { l.xScale = std::nextafter(l.xScale, 2.0f); },
         false},
        {"first option", [](ImageLink& l) { l.firstOption = 1; }, false},
        {"second option", [](ImageLink& l) { l.secondOption = 1; }, false},
        {"fit flag", [](ImageLink& l) { l.fitFlag = 1; }, false},
        {"quality", [](ImageLink& l) { l.SetQuality(2); }, false},
        {"a shape on one side only",
         [](ImageLink& l) { l.SetShape(std::make_unique<RectangleShape>(0, 0, 10, 10)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageLink base;
        base.SetTarget(RectangleShape(1000, 1000, 2000, 3000));
        base.rotation = 1.0;
        // The copy is taken after the clip and the rotation are set, so the lambda's change is the
        // sole difference between the two links.
        ImageLink changed(base);
        c.change(changed);
        EXPECT_EQ(changed.Equal(base), c.equal);
    }

    // The rotation tolerance depends on the size of the values: 0.0000001 against 0 is unequal,
    // although the ten times larger difference passed near 1 above. Both directions are checked
    // because the answer must not depend on which link is asked.
    ImageLink zero, tiny;
    tiny.rotation = 0.0000001;
    EXPECT_FALSE(tiny.Equal(zero));
    EXPECT_FALSE(zero.Equal(tiny));

    // A copy holds its own shape, equal to the original's; a different one is not.
    ImageLink shaped;
    // The pointers must differ while the links compare equal, which shows that the copy clones the
    // shape and that Equal looks at the shape's content, not its address. The radius of 200
    // against 100 then has to make a difference.
    shaped.SetShape(std::make_unique<CircleShape>(RealPoint(5, 5), 100));
    const ImageLink copy(shaped);
    EXPECT_NE(copy.GetShape(), shaped.GetShape());
    EXPECT_TRUE(copy.Equal(shaped));
    ImageLink other;
    other.SetShape(std::make_unique<CircleShape>(RealPoint(5, 5), 200));
    EXPECT_FALSE(other.Equal(shaped));
}

TEST_F(ImageLinkTest, ClipHelpersMoveAndScaleTheClip) {
    ImageLink link;
    link.SetTarget(RectangleShape(RealPoint(1000, 1000), RealPoint(3000, 4000)));
    // SetBounds moves the top left corner and keeps the size: the clip is 2000 by 3000 before and
    // after, so its far corner lands at 7000, 10000.
    link.SetBounds(RealPoint(5000, 7000));
    EXPECT_EQ(ClipOf(link), RealRect(5000, 7000, 7000, 10000));
    EXPECT_EQ(link.Bounds(), RealPoint(5000, 7000));

    link.SetTarget(RectangleShape(RealPoint(1000, 1000), RealPoint(2000, 2000)));
    link.xScale = 0.5f;
    link.yScale = 2.0f;
    // The corner is multiplied by the scales: 1000 * 0.5 = 500 across and 1000 * 2 = 2000 down.
    EXPECT_EQ(link.ScaledBounds(), RealPoint(500, 2000));

    link.xScale = 2.0f;
    link.yScale = 0.5f;
    // Attaching goes the other way and divides by the scales, so that the scaled clip covers the
    // attached shape: 2000 / 2 = 1000 across, 3000 / 0.5 = 6000 down.
    EXPECT_TRUE(link.AttachShape(RectangleShape(RealPoint(0, 0), RealPoint(2000, 3000))).IsOk());
    EXPECT_EQ(ClipOf(link), RealRect(0, 0, 1000, 6000));
}

// AttachShape divides by both scales, so zero of either sign, infinity and a NaN must be refused
// in either direction. A nonzero finite scale can fail as well: 1e300 divided by the smallest
// float, about 1.4e-45, is near 7e344, while a double ends near 1.8e308.
TEST_F(ImageLinkTest, AttachShapeRefusesScalesWithoutAnInverse) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float xScale, yScale;
        double right; // of the rectangle attached
    };
    const Case cases[] = {
        {"zero across", 0.0f, 1.0f, 2000},
        {"negative zero down", 1.0f, -0.0f, 2000},
        {"infinite", kInf, 1.0f, 2000},
        {"not a number", 1.0f, nan, 2000},
        {"the smallest scale takes the clip past the largest double", 1e-45f, 1.0f, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageLink link;
        // A clip unlike the default one and unlike the attached rectangle, so that the last check
        // would notice a reset as well as a partial change.
        link.SetTarget(RectangleShape(RealPoint(10, 20), RealPoint(30, 40)));
        link.xScale = c.xScale;
        link.yScale = c.yScale;
        EXPECT_EQ(link.AttachShape(RectangleShape(RealPoint(0, 0), RealPoint(c.right, 3000))),
                  GraphicError(GraphicError::BadScale));
        EXPECT_EQ(ClipOf(link), RealRect(10, 20, 30, 40)) << "the clip stays";
    }
}

// One link keeps its defaults and has no shape, the other has its fields set to values of their
// own, so a swapped or skipped field shows up. Equal has tolerances, hence the second check on the
// bytes, which catches a drift too small for Equal.
TEST_F(ImageLinkTest, StoredLinkReadsBackEqualAndWritesTheSameBytes) {
    ImageLink plain;
    ImageLink full;
    full.SetShape(std::make_unique<RectangleShape>(10, 20, 300, 400));
    full.SetTarget(RectangleShape(1000, 2000, 3000, 4000));
    full.referencePoint = RealPoint(7, 8);
    full.xScale = 0.75f;
    full.yScale = 1.5f;
    full.rotation = 0.5;
    full.offset = RealPoint(-100, 250);
    full.firstOption = 3;
    full.secondOption = 4;
    full.fitFlag = 1;
    full.SetQuality(2);
    for (ImageLink* link : {&plain, &full}) {
        const std::string stored = StoredBytes(*link);
        coll::MemoryBinaryStream in(stored);
        ImageLink back;
        ASSERT_TRUE(back.ReadVersioned(in).IsOk());
        EXPECT_TRUE(back.Equal(*link));
        EXPECT_EQ(StoredBytes(back), stored);
    }
}

// The oldest form: a link of version 0.0 whose shape handle of version 1.0 names its target by
// three strings, and no quality after the fit flag.
TEST_F(ImageLinkTest, OldestStoredLinkHasNoQuality) {
    // A string is stored as a four-byte count followed by its characters, so a zero count alone is
    // a complete empty string.
    const std::string emptyString = Bytes<uint32_t>(0);
    const std::string bytes =
        Version(0, 0) + Version(1, 0) + Bytes<int32_t>(0) + emptyString + emptyString +
        emptyString + Version(0, 0) + Bytes(1000.0) + Bytes(2000.0) + Bytes(5000.0) +
        Bytes(6000.0) + Bytes(1.0) + Bytes(2.0) + Bytes(0.5f) + Bytes(0.25f) + Bytes(0.125) +
        Bytes(30.0) + Bytes(40.0) + Bytes<int32_t>(5) + Bytes<int32_t>(6) + Bytes<int32_t>(1) +
        Bytes<int32_t>(77); // the next item of the owner's stream
    coll::MemoryBinaryStream in(bytes);
    ImageLink link;
    // Set to something other than the expected 0, so that the check below proves that reading
    // resets the quality when the record has none.
    link.SetQuality(3);
    ASSERT_TRUE(link.ReadVersioned(in).IsOk());
    EXPECT_EQ(link.GetShape(), nullptr);
    EXPECT_EQ(ClipOf(link), RealRect(1000, 2000, 5000, 6000));
    EXPECT_EQ(link.referencePoint, RealPoint(1, 2));
    EXPECT_EQ(link.xScale, 0.5f);
    EXPECT_EQ(link.yScale, 0.25f);
    EXPECT_EQ(link.rotation, 0.125);
    EXPECT_EQ(link.offset, RealPoint(30, 40));
    EXPECT_EQ(link.firstOption, 5);
    EXPECT_EQ(link.secondOption, 6);
    EXPECT_EQ(link.fitFlag, 1);
    EXPECT_EQ(link.Quality(), 0);
    // The reader must stop right after the fit flag. If it took a quality here, it would swallow
    // the 77 that belongs to the owner.
    int32_t next = 0;
    in.Get(next);
    EXPECT_EQ(next, 77);
}

// ReadVersioned must change the link only once the whole record has been read and checked. The
// source differs from a default link in clip and x scale, so values that leaked from a rejected
// record would be seen.
TEST_F(ImageLinkTest, DamagedRecordLeavesTheLinkAlone) {
    ImageLink source;
    source.SetTarget(RectangleShape(1000, 2000, 3000, 4000));
    source.xScale = 2.0f;
    const std::string good = StoredBytes(source);
    // Counted from the end: quality, three options, offset, rotation, y scale.
    const size_t xScaleAt = good.size() - (4 + 12 + 16 + 8 + 4 + 4);
    std::string nanScale = good;
    nanScale.replace(xScaleAt, 4, Bytes(std::numeric_limits<float>::quiet_NaN()));
    std::string infiniteClip = good;
    // Stepping back over the 16 bytes of the reference point and 8 more reaches the last double of
    // the clip, its bottom edge.
    infiniteClip.replace(xScaleAt - 16 - 8, 8, Bytes(std::numeric_limits<double>::infinity()));

    const struct {
        const char* what;
        std::string bytes;
        UT_TypedError status;
    } cases[] = {
        {"cut in the quality", good.substr(0, good.size() - 2),
         PersistentStorageError(PersistentStorageError::StreamFailed)},
        {"cut in the clip", good.substr(0, 30),
         PersistentStorageError(PersistentStorageError::StreamFailed)},
        {"scale not a number", nanScale, GraphicError(GraphicError::NotFinite)},
        {"clip corner infinite", infiniteClip, ShapeError(ShapeError::GeometryFailed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        coll::MemoryBinaryStream in(c.bytes);
        ImageLink link;
        // Quality 9 is set by hand, while the empty clip and the scale of 1 are the defaults of a
        // new link. All three must survive. In the first case everything before the quality is
        // intact, so a reader that stored fields as it went would leave the scale at 2.
        link.SetQuality(9);
        const UT_TypedError status = link.ReadVersioned(in);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(link.Quality(), 9);
        EXPECT_EQ(ClipOf(link), RealRect(0, 0, 0, 0));
        EXPECT_EQ(link.xScale, 1.0f);
    }
}

} // namespace
