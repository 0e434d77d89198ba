/*
 * Ties a follower item to a leader by a remembered offset between one anchor point on each.
 * Attaching registers the connection with the leader and measures the offset; Follow later moves
 * the follower until the offset holds again. Both items are held by counted references, so the
 * order in which they are taken and released matters whenever the ends change.
 */
#include "Book/Items/ItemConnection.h"

#include "Book/BookStreamStatus.h"

#include "Book/Items/PageItem.h"
#include "Collections/BinaryStream.h"
#include "Shape/ShapeKinds.h"

#include <array>
#include <utility>

namespace {

// Which coordinate of the bounding rectangle an anchor takes on each axis.
enum class Pick : uint8_t { Min, Centre, Max };

struct AnchorPick {
    Pick x;
    Pick y;
};

// Indexed by the stored anchor code, so the order of the rows is part of the file format. Code 5,
// for example, picks the smallest x and the largest y.
constexpr std::array<AnchorPick, 9> kAnchorPicks = {{
    {Pick::Centre, Pick::Centre},
    {Pick::Centre, Pick::Max},
    {Pick::Centre, Pick::Min},
    {Pick::Min, Pick::Centre},
    {Pick::Max, Pick::Centre},
    {Pick::Min, Pick::Max},
    {Pick::Max, Pick::Max},
    {Pick::Min, Pick::Min},
    {Pick::Max, Pick::Min},
}};

double Coordinate(Pick pick, double min, double max) {
    switch (pick) {
    case Pick::Min:
        return min;
    case Pick::Max:
        return max;
    case Pick::Centre:
        break;
    }
    return (min + max) * 0.5;
}

} // namespace

ItemConnection::ItemConnection() = default;

ItemConnection::~ItemConnection() {
    Detach();
}

bool ItemConnection::IsSet() const {
    return static_cast<bool>(follower_);
}

PageItem* ItemConnection::GetFollower() const {
    return follower_.Get();
}

PageItem* ItemConnection::GetLeader() const {
    return leader_.Get();
}

void ItemConnection::Connect(PageItem* follower, int32_t followerAnchor, PageItem* leader,
                             int32_t leaderAnchor) {
    // The new ends are counted before the old ones are let go, so an item that stays keeps
    // living through the change.
    VirtualRef<PageItem> keepFollower(follower);
    VirtualRef<PageItem> keepLeader(leader);
    // Detaching comes before the null check, so passing a null end undoes an existing connection.
    Detach();
    if (follower == nullptr || leader == nullptr) {
        return;
    }
    follower_.AssignPointer(follower);
    leader_.AssignPointer(leader);
    followerAnchor_ = followerAnchor;
    leaderAnchor_ = leaderAnchor;
    Attach();
}

RealPoint ItemConnection::AnchorPoint(const PageItem& item, int32_t code) {
    if (code < 0 || static_cast<size_t>(code) >= kAnchorPicks.size()) {
        return RealPoint();
    }
    RectangleShape bounds;
    item.GetBounds(bounds);
    const RealRect& rect = bounds.Rect();
    const AnchorPick pick = kAnchorPicks[static_cast<size_t>(code)];
    return RealPoint(Coordinate(pick.x, rect.min.x, rect.max.x),
                     Coordinate(pick.y, rect.min.y, rect.max.y));
}

void ItemConnection::Recompute() {
    if (!follower_ || !leader_) {
        return;
    }
    // With the leader's anchor at (100, 50) and the follower's at (30, 20), the offset is (70,
    // 30).
    offset_ = AnchorPoint(*leader_, leaderAnchor_) - AnchorPoint(*follower_, followerAnchor_);
}

void ItemConnection::Follow() {
    if (busy_ || !follower_ || !leader_) {
        return;
    }
    busy_ = true;
    const RealPoint follower = AnchorPoint(*follower_, followerAnchor_);
    // If that leader has moved to (110, 50), the anchors differ by (80, 30); taking off the offset
    // (70, 30) leaves a move of (10, 0).
    const RealPoint leader = AnchorPoint(*leader_, leaderAnchor_);
    (void)follower_->Move((leader - follower) - offset_);
    busy_ = false;
}

void ItemConnection::Detach() {
    // The ends leave the connection before they are let go: letting go of the follower may
    // delete it, and with it this connection.
    VirtualRef<PageItem> follower(std::move(follower_));
    // Locals are destroyed in reverse order, so the leader is released first and the follower
    // last, when no member is needed any more.
    VirtualRef<PageItem> leader(std::move(leader_));
    if (leader) {
        leader->DetachConnection(this);
    }
}

// Both ends and their anchors must be in place before this call, since the offset is measured from
// them.
void ItemConnection::Attach() {
    if (leader_) {
        leader_->AttachConnection(this);
        Recompute();
    }
}

UT_TypedError ItemConnection::Write(coll::BinaryOutStream& out, bool inPlace) {
    // Set depends on the follower alone, so a connection without a leader is still written in
    // full.
    const bool set = IsSet();
    out.Put(int32_t{set ? 1 : 0});
    if (!set) {
        return BookStreamStatus(out);
    }
    UT_TypedError status = follower_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(static_cast<uint8_t>(followerAnchor_));
    status = leader_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(static_cast<uint8_t>(leaderAnchor_));
    return BookStreamStatus(out);
}

UT_TypedError ItemConnection::Read(coll::BinaryInStream& in) {
    Detach();
    int32_t set = 0;
    in.Get(set);
    if (!in.Good() || set == 0) {
        // A record marked unset ends here with a good status, and the connection stays detached.
        return BookStreamStatus(in);
    }
    // The ends are gathered in locals, so a failure partway leaves no half-filled connection and
    // nothing registered with a leader.
    VirtualRef<PageItem> follower;
    VirtualRef<PageItem> leader;
    uint8_t followerAnchor = 0;
    uint8_t leaderAnchor = 0;
    UT_TypedError status = follower.ReadVersioned(in);
    if (status.IsOk()) {
        in.Get(followerAnchor);
        status = BookStreamStatus(in);
    }
    if (status.IsOk()) {
        status = leader.ReadVersioned(in);
    }
    if (status.IsOk()) {
        in.Get(leaderAnchor);
        status = BookStreamStatus(in);
    }
    if (!status.IsOk()) {
        return status;
    }
    follower_ = std::move(follower);
    leader_ = std::move(leader);
    followerAnchor_ = followerAnchor;
    leaderAnchor_ = leaderAnchor;
    // The offset is measured afresh here, so both items must already have their final positions.
    Attach();
    return status;
}
