#pragma once

#include <memory>

class PageItemInterface;

// A cursor over the members of a container item (a group's member list).
class MemberCursor {
public:
    virtual ~MemberCursor() = default;
    // The next member, or null once past the last.
    virtual PageItemInterface* Next() = 0;
};

// What NewMemberIterator hands out: the members of a group in list order, nothing for any other
// item. The caller owns it.
class MemberIterator {
public:
    explicit MemberIterator(std::unique_ptr<MemberCursor> cursor) : cursor_(std::move(cursor)) {}

    PageItemInterface* Next() { return cursor_ != nullptr ? cursor_->Next() : nullptr; }

private:
    std::unique_ptr<MemberCursor> cursor_;
};
