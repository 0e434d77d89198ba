#pragma once

#include "Book/Items/PageItemInterface.h"

#include <cstdint>

// What the user interface reaches of a group beyond the page-item interface: its id, which the
// group files its members' frame nodes under.
class GroupItemInterface : public virtual PageItemInterface {
public:
    virtual int32_t GetGroupId() const = 0;
    // Answers the id set.
    virtual int32_t SetGroupId(int32_t id) = 0;
};
