#pragma once

#include "Book/Items/PageItemRefTraits.h"
#include "GraphicSupport/RealPoint.h"
#include "PersistentStorage/PersistentRef.h"

#include <cstdint>

class PageItem;

// Ties a follower item to a leader: an anchor point of the follower stays at a fixed offset
// from an anchor point of the leader, so the follower moves along when the leader moves. Every
// item holds one connection in which it is the follower (unset until connected) and lists the
// connections in which it is the leader.
//
// Stored form, written by the page frame after all its items (so both ends exist when read):
// the set flag (int32); when set, the follower as a page-item reference with its version
// words, the follower's anchor (one byte), the leader likewise and the leader's anchor. The
// offset is not stored: it is recomputed from the items when read.
class ItemConnection {
public:
    // Points of an item's bounding rectangle, by their stored codes. Any other code gives the
    // point (0, 0).
    enum Anchor : int32_t {
        Centre = 0,
        CentreOfMaxY = 1,
        CentreOfMinY = 2,
        CentreOfMinX = 3,
        CentreOfMaxX = 4,
        MinXMaxY = 5,
        MaxXMaxY = 6,
        MinXMinY = 7,
        MaxXMinY = 8,
    };

    ItemConnection();
    ItemConnection(const ItemConnection&) = delete;
    ItemConnection& operator=(const ItemConnection&) = delete;
    // Leaves the leader's list, so the leader never keeps a connection that is gone.
    ~ItemConnection();

    bool IsSet() const;
    // Connects the follower to the leader (either may be the same item as before): detaches
    // from any former leader, registers with the new one and recomputes the offset. A null
    // follower or leader leaves the connection unset.
    void Connect(PageItem* follower, int32_t followerAnchor, PageItem* leader,
                 int32_t leaderAnchor);

    static RealPoint AnchorPoint(const PageItem& item, int32_t code);
    // offset := leader's anchor point - follower's anchor point.
    void Recompute();
    // Moves the follower so that its anchor is again at the offset from the leader's. Does
    // nothing while the connection is already moving its follower: the follower's move tells
    // its connections, this one among them.
    void Follow();
    // Leaves the leader's list and lets go of both items.
    void Detach();

    PageItem* GetFollower() const;
    PageItem* GetLeader() const;
    int32_t GetFollowerAnchor() const { return followerAnchor_; }
    int32_t GetLeaderAnchor() const { return leaderAnchor_; }
    const RealVector& GetOffset() const { return offset_; }
    bool IsBusy() const { return busy_; }

    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace);
    // Replaces the connection with the stored one. Stops at the first failure and reports it,
    // leaving the connection unset. A stored connection without a leader is kept unattached.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in);

private:
    void Attach();

    VirtualRef<PageItem> follower_;
    VirtualRef<PageItem> leader_;
    RealVector offset_;
    int32_t followerAnchor_ = Centre;
    int32_t leaderAnchor_ = Centre;
    bool busy_ = false;
};
