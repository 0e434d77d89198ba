// Connections between items: anchor points, following a leader, the guard that ends a cycle of
// followers, the stored form, and connections that outlive neither of their items.

#include "Book/Items/ItemConnection.h"
#include "Book/Items/PageItem.h"
#include "PageItemTesting.h"

#include <gtest/gtest.h>

namespace {

using booktest::BoxItem;
using booktest::RecordBytes;

// Places small boxes, connects a follower's anchor to a leader's and checks where both end up
// after a move, a store and read, or the end of one item's life. A connection belongs to its
// follower, while the leader keeps a list of those attached to it and is counted by them, so the
// tests look at both sides. The offset is the leader's anchor minus the follower's, taken when the
// two are connected.
class ItemConnectionTest : public booktest::PageItemFixture {
protected:
    // Items must have an identity for a connection to be stored.
    static void Register(PageItem& item, int32_t id) {
        item.SetFileNameAndId(FileName("/books/connections.qmk"), id);
    }
};

TEST_F(ItemConnectionTest, AnchorsPickPointsOfTheBounds) {
    // The arguments are x, y, width and height, so the centre is (10 + 20 / 2, 20 + 40 / 2), which
    // is (20, 40).
    const BoxItem box(10, 20, 20, 40); // (10, 20) to (30, 60)
    const RealPoint expected[] = {{20, 40}, {20, 60}, {20, 20}, {10, 40}, {30, 40},
                                  {10, 60}, {30, 60}, {10, 20}, {30, 20}};
    for (int32_t code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ItemConnection::AnchorPoint(box, code), expected[code]);
    }
    // Codes outside 0 to 8 give the origin rather than failing.
    EXPECT_EQ(ItemConnection::AnchorPoint(box, 9), RealPoint(0, 0));
    EXPECT_EQ(ItemConnection::AnchorPoint(box, -1), RealPoint(0, 0));
}

TEST_F(ItemConnectionTest, AFollowerMovesWithItsLeader) {
    BoxItem leader(0, 0, 10, 10);
    BoxItem follower(0, 0, 10, 10);
    follower.GetConnection().Connect(&follower, ItemConnection::Centre, &leader,
                                     ItemConnection::Centre);
    EXPECT_EQ(follower.GetConnection().GetOffset(), RealVector(0, 0));
    ASSERT_EQ(leader.GetAttachedConnections().size(), 1u);

    ASSERT_TRUE(leader.Move(RealVector(10, 5)));
    EXPECT_EQ(follower.Rect(), RealRect(10, 5, 20, 15));

    // Corner to corner at a distance: the distance is kept.
    BoxItem tag(50, 0, 5, 5);
    tag.GetConnection().Connect(&tag, ItemConnection::MinXMinY, &leader, ItemConnection::MaxXMaxY);
    // The leader now spans (10, 5) to (20, 15), so the offset is (20, 15) minus (50, 0), or (-30,
    // 15).
    EXPECT_EQ(tag.GetConnection().GetOffset(), RealVector(-30, 15));
    ASSERT_TRUE(leader.Move(RealVector(-10, 0)));
    // The leader's far corner has moved to (10, 15); taking away the offset (-30, 15) puts the
    // tag's near corner at (40, 0).
    EXPECT_EQ(tag.Rect(), RealRect(40, 0, 45, 5));
    EXPECT_EQ(follower.Rect(), RealRect(0, 5, 10, 15));
}

TEST_F(ItemConnectionTest, ABusyConnectionEndsACycleOfFollowers) {
    BoxItem a(0, 0, 10, 10);
    BoxItem b(20, 0, 10, 10);
    // Each box leads the other, with offsets (20, 0) and (-20, 0). Without the guard, one move
    // would pass back and forth without end.
    a.GetConnection().Connect(&a, ItemConnection::Centre, &b, ItemConnection::Centre);
    b.GetConnection().Connect(&b, ItemConnection::Centre, &a, ItemConnection::Centre);
    ASSERT_TRUE(b.Move(RealVector(5, 0)));
    // b follows a, so it is put back at its distance from a; a never moved.
    EXPECT_EQ(b.Rect(), RealRect(20, 0, 30, 10));
    EXPECT_EQ(a.Rect(), RealRect(0, 0, 10, 10));
    // The exact number of moves is left open; the bound only shows that the chain stopped early.
    EXPECT_LT(a.moves + b.moves, 6);
    EXPECT_FALSE(a.GetConnection().IsBusy());
    EXPECT_FALSE(b.GetConnection().IsBusy());
    // Detaching on one box is enough: a is the follower in one connection and the leader in the
    // other, so both go and both counts return to 0.
    a.DetachAllConnections();
    EXPECT_FALSE(b.GetConnection().IsSet());
    EXPECT_FALSE(a.GetConnection().IsSet());
    EXPECT_EQ(a.RefCount(), 0);
    EXPECT_EQ(b.RefCount(), 0);
}

TEST_F(ItemConnectionTest, AStoredConnectionComesBackAttachedWithItsOffsetRecomputed) {
    BoxItem leader(0, 0, 10, 10);
    BoxItem follower(100, 0, 10, 10);
    Register(leader, 1);
    Register(follower, 2);
    coll::MemoryBinaryStream unset;
    ASSERT_TRUE(follower.WriteConnection(unset, false).IsOk());
    // An unset connection still takes four bytes, a zero, so a reader knows that nothing follows
    // for this item.
    EXPECT_EQ(unset.Data(), RecordBytes().Put(int32_t{0}).Data());

    follower.GetConnection().Connect(&follower, ItemConnection::MinXMinY, &leader,
                                     ItemConnection::MaxXMinY);
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(follower.WriteConnection(out, false).IsOk());
    // Detaching before the leader moves keeps the follower at x 100; still attached, it would have
    // been carried along and the distance would not change.
    follower.GetConnection().Detach();
    EXPECT_TRUE(leader.GetAttachedConnections().empty());

    ASSERT_TRUE(leader.Move(RealVector(50, 0)));
    follower.SetVersion(1, 13);
    coll::MemoryBinaryStream in(out.Data());
    ASSERT_TRUE(follower.ReadConnection(in).IsOk());
    EXPECT_EQ(in.Buf().ReadPosition(), out.Data().size());
    const ItemConnection& read = follower.GetConnection();
    ASSERT_TRUE(read.IsSet());
    EXPECT_EQ(read.GetLeader(), &leader);
    EXPECT_EQ(read.GetFollowerAnchor(), ItemConnection::MinXMinY);
    EXPECT_EQ(read.GetLeaderAnchor(), ItemConnection::MaxXMinY);
    // When written, the offset was 10 - 100 = -90. The leader's right edge is now at 60, so -40
    // can only come from the items' present places.
    EXPECT_EQ(read.GetOffset(), RealVector(-40, 0));
    ASSERT_EQ(leader.GetAttachedConnections().size(), 1u);

    // Cut anywhere, the record fails and leaves the connection unset.
    for (size_t cut = 1; cut < out.Data().size(); ++cut) {
        SCOPED_TRACE(cut);
        coll::MemoryBinaryStream damaged(out.Data().substr(0, cut));
        EXPECT_FALSE(follower.ReadConnection(damaged).IsOk());
        EXPECT_FALSE(follower.GetConnection().IsSet());
        EXPECT_TRUE(leader.GetAttachedConnections().empty());
    }

    // A connection stored for another follower is not taken on.
    BoxItem stranger;
    stranger.SetVersion(1, 13);
    coll::MemoryBinaryStream again(out.Data());
    // The record itself is sound, so reading succeeds; only the connection is passed over.
    ASSERT_TRUE(stranger.ReadConnection(again).IsOk());
    EXPECT_FALSE(stranger.GetConnection().IsSet());
    EXPECT_TRUE(leader.GetAttachedConnections().empty());
}

TEST_F(ItemConnectionTest, ConnectionsGoWithEitherOfTheirItems) {
    BoxItem follower(0, 0, 10, 10);
    {
        BoxItem leader(0, 0, 10, 10);
        follower.GetConnection().Connect(&follower, ItemConnection::Centre, &leader,
                                         ItemConnection::Centre);
    }
    // The leader's end has to clear the follower's connection, which would otherwise point to a
    // destroyed item.
    EXPECT_FALSE(follower.GetConnection().IsSet());
    EXPECT_EQ(follower.RefCount(), 0);

    BoxItem leader(0, 0, 10, 10);
    {
        BoxItem gone(0, 0, 10, 10);
        gone.GetConnection().Connect(&gone, ItemConnection::Centre, &leader,
                                     ItemConnection::Centre);
        // The connection counts its leader, and the follower's end must give that count back.
        EXPECT_EQ(leader.RefCount(), 1);
    }
    EXPECT_TRUE(leader.GetAttachedConnections().empty());
    EXPECT_EQ(leader.RefCount(), 0);
    // Moving the leader now would reach the destroyed follower if its connection were still in the
    // list.
    ASSERT_TRUE(leader.Move(RealVector(1, 1)));

    ItemConnection unset;
    unset.Detach();
    EXPECT_FALSE(unset.IsSet());
}

} // namespace
