/*
 * Checks a list of tab stops kept in position order, where stops less than about 0.1 apart count
 * as the same place. Adding, removing and searching share that tolerance, and past the last stop
 * the search goes on with multiples of a default interval. The stored-form tests read into empty
 * and filled lists, and from bytes that are out of order or cut short. Most checks compare the
 * whole row of positions, so a wrong order and a wrong count both show.
 */
#include "Style/TabStopList.h"

#include "PersistentStorage/PersistentStorageError.h"
#include "StyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<double> Positions(const TabStopList& list) {
    std::vector<double> positions;
    for (int32_t i = 0; i < list.Count(); ++i) {
        positions.push_back(list.At(i).GetPosition());
    }
    return positions;
}

TEST(TabStopListTest, AddKeepsOrderAndReplacesNearStops) {
    TabStopList list;
    // Add returns true only when it replaced a stop; a plain insertion gives false.
    EXPECT_FALSE(list.Add(TabStop(30000, 0)));
    EXPECT_FALSE(list.Add(TabStop(10000, 0)));
    EXPECT_FALSE(list.Add(TabStop(20000, 0)));
    EXPECT_EQ(Positions(list), (std::vector<double>{10000, 20000, 30000}));

    // Only 0.05 from 10000, so it replaces that stop whole, position and text included. The
    // 10000.2 added next is 0.15 away from it and becomes a stop of its own.
    EXPECT_TRUE(list.Add(TabStop(10000.05, 3, "new")));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0).GetText(), "new");
    EXPECT_FALSE(list.Add(TabStop(10000.2, 0)));
    EXPECT_EQ(Positions(list), (std::vector<double>{10000.05, 10000.2, 20000, 30000}));

    // A stop near two others replaces the first of them and goes after the other.
    EXPECT_TRUE(list.Add(TabStop(10000.12, 1)));
    EXPECT_EQ(Positions(list), (std::vector<double>{10000.2, 10000.12, 20000, 30000}));
    // Positions that are not finite numbers come only from damaged files and are not taken.
    EXPECT_FALSE(list.Add(TabStop(std::numeric_limits<double>::quiet_NaN(), 0)));
    EXPECT_FALSE(list.Add(TabStop(std::numeric_limits<double>::infinity(), 0)));
    // False from Add can mean inserted or refused, so the count is what shows that neither
    // position was taken.
    EXPECT_EQ(list.Count(), 4);

    EXPECT_TRUE(list.RemoveStopNear(19999.95));
    EXPECT_FALSE(list.RemoveStopNear(19999.95));
    // Three stops are left, so index 3 is one past the end.
    EXPECT_FALSE(list.RemoveStopAt(3));
    EXPECT_FALSE(list.RemoveStopAt(-1));
    EXPECT_TRUE(list.RemoveStopAt(2));
    EXPECT_EQ(Positions(list), (std::vector<double>{10000.2, 10000.12}));
}

TEST(TabStopListTest, NextStopAfter) {
    TabStopList list;
    (void)list.Add(TabStop(10000, 1, "a"));
    (void)list.Add(TabStop(30000, 2, "b"));
    list.SetDefaultInterval(12700);
    list.SetDefaultValue(7);
    struct Case {
        double x;
        double stop;
        int32_t value;
    };
    // An explicit stop is still returned when x is 0.05 past it, but not at 0.2 past. Beyond 30000
    // the multiples of 12700 apply, without that tolerance: 38099.9 gives 3 * 12700 = 38100, while
    // 38100 itself moves on to 50800.
    const Case cases[] = {
        {-5000, 10000, 1},   {5000, 10000, 1},    {9999.95, 10000, 1}, {10000.05, 10000, 1},
        {10000.2, 30000, 2}, {30000.2, 38100, 7}, {38100, 50800, 7},   {38099.9, 38100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        TabStop out;
        ASSERT_TRUE(list.NextStopAfter(c.x, out));
        EXPECT_DOUBLE_EQ(out.GetPosition(), c.stop);
        EXPECT_EQ(out.GetValue(), c.value);
    }

    // Positions too far for a 32-bit count of intervals saturate instead of overflowing.
    TabStop far;
    // The count of whole intervals is capped at 2147483647, and one more is added as a double,
    // where the sum cannot overflow.
    ASSERT_TRUE(list.NextStopAfter(1e300, far));
    EXPECT_EQ(far.GetPosition(), (2147483647.0 + 1.0) * 12700);
    // NaN matches no explicit stop and counts as zero intervals, so the result is the first
    // multiple, not the stop at 10000.
    ASSERT_TRUE(list.NextStopAfter(std::numeric_limits<double>::quiet_NaN(), far));
    EXPECT_EQ(far.GetPosition(), 12700);
}

TEST(TabStopListTest, EmptyListAndTheIntervalTolerance) {
    TabStopList list;
    TabStop out(5, 5, "untouched");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.NextStopAfter(100, out));
    EXPECT_EQ(out.GetText(), "untouched");

    // An interval of 0.1 still counts as none, while -0.2 counts as one. A list without stops is
    // empty only if it has no default interval either.
    list.SetDefaultInterval(0.1);
    EXPECT_FALSE(list.HasDefaultInterval());
    EXPECT_TRUE(list.IsEmpty());
    list.SetDefaultInterval(-0.2);
    EXPECT_TRUE(list.HasDefaultInterval());
    EXPECT_FALSE(list.IsEmpty());

    (void)list.Add(TabStop(5, 0));
    // Must clear the interval as well as the stop, or the list would not be empty afterwards.
    list.Reset();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(TabStopListTest, WrittenAndReadBackEqual) {
    TabStopList list;
    list.SetDefaultInterval(12700);
    list.SetDefaultValue(2);
    (void)list.Add(TabStop(20000, 1, "decimal"));
    (void)list.Add(TabStop(5000, 0));
    const std::string bytes = StoredBytes(list);

    TabStopList read;
    ReadBack(bytes, read);
    EXPECT_TRUE(read.IsEqual(list));
    EXPECT_EQ(StoredBytes(read), bytes);

    // Stops read join those already there.
    TabStopList more;
    (void)more.Add(TabStop(10000, 0));
    (void)more.Add(TabStop(20000.05, 9));
    ReadBack(bytes, more);
    // The stored 20000 replaced the 20000.05 already there, being 0.05 away; its text shows which
    // of the two was kept.
    EXPECT_EQ(Positions(more), (std::vector<double>{5000, 10000, 20000}));
    EXPECT_EQ(more.At(2).GetText(), "decimal");

    TabStopList copy;
    copy.Assign(list);
    // Assigning a list to itself must not clear the stops before they are copied.
    copy.Assign(copy);
    EXPECT_TRUE(copy.IsEqual(list));
    (void)copy.Add(TabStop(1, 0));
    EXPECT_FALSE(copy.IsEqual(list));
}

// A damaged list, stored out of order with stops within 0.1 of each other, keeps the stops that
// no later stop stands near, in position order.
TEST(TabStopListTest, StoredOutOfOrderKeepsTheStopsNoLaterStopStandsNear) {
    // Later stops win: c drops a, and e drops both b, 0.08 below it, and d, 0.07 above it. Calling
    // Add for each stop in turn would differ, since e would replace only b and leave d in place.
    const TabStop stops[] = {TabStop(30000, 0, "a"),    TabStop(10000, 0, "b"),
                             TabStop(30000.05, 0, "c"), TabStop(10000.15, 0, "d"),
                             TabStop(10000.08, 0, "e"), TabStop(5000, 0, "f")};
    TabStopList empty;
    TabStop defaultStop(12700, 4);
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(empty.WriteVersioned(out).IsOk());
    // The first 4 bytes are the list's version words; the default stop follows, with the interval
    // as its position.
    std::string bytes = out.Data().substr(0, 4) + StoredBytes(defaultStop);
    // The count is 6 in two bytes, low byte first. The explicit length keeps the zero byte, which
    // would otherwise end the literal.
    bytes += std::string("\x06\x00", 2);
    for (TabStop stop : stops) {
        bytes += StoredBytes(stop);
    }

    TabStopList read;
    ReadBack(bytes, read);
    EXPECT_EQ(Positions(read), (std::vector<double>{5000, 10000.08, 30000.05}));
    EXPECT_EQ(read.At(1).GetText(), "e");
    EXPECT_EQ(read.GetDefaultInterval(), 12700);
}

TEST(TabStopListTest, ReadStopsAtTheFirstDamagedStop) {
    TabStopList list;
    (void)list.Add(TabStop(1000, 0));
    (void)list.Add(TabStop(2000, 0));
    const std::string whole = StoredBytes(list);
    std::string cut = whole;
    cut.resize(cut.size() - 3);
    // The count (after the list's and the default stop's version words and the default stop's
    // 16 bytes) raised to 32767: nothing is read ahead of the bytes that are there.
    std::string huge = whole;
    // Low byte first: 255 + 127 * 256 = 32767.
    huge[4 + 4 + 16] = '\xFF';
    huge[4 + 4 + 16 + 1] = '\x7F';

    struct Case {
        const char* what;
        std::string bytes;
        // Stops read before the failure stay in the list; an error does not undo them.
        std::vector<double> kept;
    };
    const Case cases[] = {
        {"last stop cut short", cut, {1000}},
        {"count beyond the data", huge, {1000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coll::MemoryBinaryStream in(c.bytes);
        TabStopList read;
        EXPECT_EQ(read.ReadVersioned(in),
                  PersistentStorageError(PersistentStorageError::StreamFailed));
        EXPECT_EQ(Positions(read), c.kept);
    }
}

} // namespace
