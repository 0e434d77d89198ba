#pragma once

#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"

#include <vector>

// How the page frame walks an item: a group member by member, front to back, down to the leaves
// that have nodes in the frame tree.
namespace pageframe {

// A group's members in list order; nothing for any other item.
inline std::vector<PageItem*> MembersOf(PageItem& item) {
    std::vector<PageItem*> members;
    if (const ListPageItems* list = item.GetMemberList()) {
        for (size_t i = 0; i < list->GetCount(); ++i) {
            if (PageItem* member = list->ItemAt(i)) {
                members.push_back(member);
            }
        }
    }
    return members;
}

// The item itself unless it is a group; a group's leaves front to back (none when empty).
inline void CollectLeaves(PageItem& item, std::vector<PageItem*>& leaves) {
    if (!item.IsGroup()) {
        leaves.push_back(&item);
        return;
    }
    for (PageItem* member : MembersOf(item)) {
        CollectLeaves(*member, leaves);
    }
}

inline std::vector<PageItem*> LeavesOf(PageItem& item) {
    std::vector<PageItem*> leaves;
    CollectLeaves(item, leaves);
    return leaves;
}

inline std::vector<PageItem*> BackToFront(std::vector<PageItem*> items) {
    return {items.rbegin(), items.rend()};
}

} // namespace pageframe
