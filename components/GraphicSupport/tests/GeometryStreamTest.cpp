#include "GraphicSupport/GeometryStream.h"

#include "Collections/MemoryStreamBuf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<double> DoublesOf(const std::string& bytes) {
    coll::MemoryBinaryStream in(bytes);
    std::vector<double> values(bytes.size() / 8);
    in.Get(values.data(), values.size());
    return values;
}

std::string BytesOfDoubles(const std::vector<double>& values) {
    coll::MemoryBinaryStream out;
    out.Put(values.data(), values.size());
    return out.Data();
}

TEST(GeometryStream, StoredLayout) {
    coll::MemoryBinaryStream out;
    WriteRealPoint(out, RealPoint(1, 2));
    WriteRealVector(out, RealVector(3, 4));
    WriteRealRect(out, RealRect(5, 6, 7, 8));
    WriteRealSegment(out, RealSegment(RealPoint(10, 20), RealPoint(0, 25)));
    ASSERT_TRUE(out.Good());
    const std::vector<double> expected = {1, 2, 3, 4, 5, 6, 7, 8, 10, 20, -10, 5, 0, 20, 10, 25};
    EXPECT_EQ(DoublesOf(out.Data()), expected);
}

TEST(GeometryStream, RoundTrips) {
    coll::MemoryBinaryStream stream;
    const RealPoint p(1.5, -2.25);
    const RealVector v(1e6, -3);
    const RealRect r(-5, -6, 7, 8);
    const RealSegment s(RealPoint(10, 20), RealPoint(0, 25));
    WriteRealPoint(stream, p);
    WriteRealVector(stream, v);
    WriteRealRect(stream, r);
    WriteRealSegment(stream, s);

    RealPoint p2;
    RealVector v2;
    RealRect r2;
    RealSegment s2;
    ReadRealPoint(stream, p2);
    ReadRealVector(stream, v2);
    ReadRealRect(stream, r2);
    ReadRealSegment(stream, s2);
    ASSERT_TRUE(stream.Good());
    EXPECT_EQ(p2.x, p.x);
    EXPECT_EQ(p2.y, p.y);
    EXPECT_EQ(v2.dx, v.dx);
    EXPECT_EQ(r2.min.x, r.min.x);
    EXPECT_EQ(r2.max.y, r.max.y);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(s2.Bounds(), s.Bounds());
}

TEST(GeometryStream, CornersWithinToleranceAreOrderedOnReading) {
    // Minimum above maximum by less than the tolerance is not empty; reading orders it.
    coll::MemoryBinaryStream stream(BytesOfDoubles({10.05, 0, 10, 10}));
    RealRect r;
    ReadRealRect(stream, r);
    EXPECT_EQ(r.min.x, 10);
    EXPECT_EQ(r.max.x, 10.05);

    // Corners in order within the tolerance stay as they are, so loading and saving again
    // gives the same bytes.
    for (const double x1 : {10.05, 10.0, 9.95}) {
        SCOPED_TRACE(x1);
        coll::MemoryBinaryStream first(BytesOfDoubles({10, 0, x1, 10}));
        RealRect read;
        ReadRealRect(first, read);
        EXPECT_EQ(read.min.x, std::min(10.0, x1));
        EXPECT_EQ(read.max.x, std::max(10.0, x1));
        coll::MemoryBinaryStream second;
        WriteRealRect(second, read);
        RealRect again;
        ReadRealRect(second, again);
        coll::MemoryBinaryStream third;
        WriteRealRect(third, again);
        EXPECT_EQ(third.Data(), second.Data());
    }
}

// A segment's bounds are ordered as a rectangle's are: read, written and read again, a segment
// whose corners lie within the tolerance of each other writes the same bytes.
TEST(GeometryStream, SegmentBoundsWithinToleranceReadBackTheSame) {
    for (const double x1 : {10.05, 10.0, 9.95}) {
        SCOPED_TRACE(x1);
        coll::MemoryBinaryStream first(BytesOfDoubles({10, 0, x1 - 10, 0, 10, 0, x1, 0}));
        RealSegment read;
        ReadRealSegment(first, read);
        EXPECT_EQ(read.Bounds().min.x, std::min(10.0, x1));
        EXPECT_EQ(read.Bounds().max.x, std::max(10.0, x1));
        coll::MemoryBinaryStream second;
        WriteRealSegment(second, read);
        RealSegment again;
        ReadRealSegment(second, again);
        coll::MemoryBinaryStream third;
        WriteRealSegment(third, again);
        EXPECT_EQ(third.Data(), second.Data());
    }
}

// Bounds made by the tolerant SetBounds hold corners within the tolerance of each other out of
// order; written, they read back and are written again to the same bytes, as a line's baseline
// must be for a book to load and save unchanged.
TEST(GeometryStream, MadeBoundsOutOfOrderWriteWhatTheyReadBack) {
    const RealSegment segments[] = {RealSegment(RealPoint(10, 0), RealPoint(10.05, 0)),
                                    RealSegment(RealPoint(0, 0), RealPoint(100000, 9e-314))};
    for (const RealSegment& made : segments) {
        SCOPED_TRACE(made.Bounds().min.y);
        coll::MemoryBinaryStream first;
        WriteRealSegment(first, made);
        RealSegment read;
        ReadRealSegment(first, read);
        EXPECT_EQ(read, made);
        coll::MemoryBinaryStream second;
        WriteRealSegment(second, read);
        EXPECT_EQ(second.Data(), first.Data());
    }
    const RealRect made(RealPoint(10, 0), RealPoint(10.05, 5));
    coll::MemoryBinaryStream first;
    WriteRealRect(first, made);
    RealRect read;
    ReadRealRect(first, read);
    coll::MemoryBinaryStream second;
    WriteRealRect(second, read);
    EXPECT_EQ(second.Data(), first.Data());
}

TEST(GeometryStream, EmptyRectanglesStayEmpty) {
    RealRect disjoint = RealRect(0, 0, 10, 10).Intersection(RealRect(20, 20, 30, 30));
    RealRect unorderedX;
    unorderedX.Set(10, 0, 0, 10);
    const RealRect cases[] = {RealRect(), disjoint, unorderedX};
    for (const RealRect& empty : cases) {
        SCOPED_TRACE(::testing::Message() << empty);
        ASSERT_TRUE(empty.IsEmpty());
        coll::MemoryBinaryStream first;
        WriteRealRect(first, empty);

        RealRect read(1, 2, 3, 4);
        ReadRealRect(first, read);
        EXPECT_TRUE(read.IsEmpty());

        // Saving what was read gives the same bytes: loading and saving leaves a book as it was.
        coll::MemoryBinaryStream second;
        WriteRealRect(second, read);
        EXPECT_EQ(second.Data(), first.Data());
    }
}

TEST(GeometryStream, FailedReadsChangeNothing) {
    // Three of the four doubles of a rectangle.
    coll::MemoryBinaryStream stream(BytesOfDoubles({1, 2, 3}));
    RealRect r(5, 5, 6, 6);
    ReadRealRect(stream, r);
    EXPECT_TRUE(stream.Fail());
    EXPECT_EQ(r.min.x, 5);
    EXPECT_EQ(r.max.x, 6);

    RealPoint p(7, 8);
    ReadRealPoint(stream, p);
    EXPECT_EQ(p.x, 7);

    coll::MemoryBinaryStream shortSegment(BytesOfDoubles({1, 2, 3, 4, 5, 6, 7}));
    RealSegment s(RealPoint(1, 1), RealPoint(2, 2));
    ReadRealSegment(shortSegment, s);
    EXPECT_EQ(s, RealSegment(RealPoint(1, 1), RealPoint(2, 2)));
}

TEST(GeometryStream, OldestSegmentFormIsInTensOfMicrometres) {
    coll::MemoryBinaryStream stream(BytesOfDoubles({1, 2, 3, -4, 4, 2, 1, -2}));
    RealSegment s;
    ReadRealSegmentScaled(stream, s);
    ASSERT_TRUE(stream.Good());
    EXPECT_EQ(s.Start(), RealPoint(10, 20));
    EXPECT_EQ(s.Direction(), RealVector(30, -40));
    EXPECT_EQ(s.Bounds(), RealRect(10, -20, 40, 20));
}

} // namespace
