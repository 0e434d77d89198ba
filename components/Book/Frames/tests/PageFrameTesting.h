#pragma once

// Page frames for the tests: items that count how many of them live, and the frame written as
// two lines, its item list front to back ("C G(A B)") and its frame tree (FrameTesting.h).

#include "Book/Frames/GroupItem.h"
#include "Book/Frames/PageFrame.h"
#include "FrameTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace frametest {

// A named item that counts the items of its kind alive, so a test sees an item the frame kept
// alive by mistake.
class LiveItem : public NamedItem {
public:
    static inline int live = 0;

    explicit LiveItem(std::string_view name, double x = 0, double y = 0) : NamedItem(name, x, y) {
        ++live;
    }
    ~LiveItem() override { --live; }
};

inline GroupItem& NewGroup(std::string_view name) {
    auto* group = new GroupItem;
    group->SetName(name);
    return *group;
}

inline std::string DescribeList(const ListPageItems& list) {
    std::string text;
    for (size_t i = 0; i < list.GetCount(); ++i) {
        PageItem& item = *list.ItemAt(i);
        text += (i > 0 ? " " : "") + item.GetName();
        if (const ListPageItems* members = item.GetMemberList()) {
            text += '(' + DescribeList(*members) + ')';
        }
    }
    return text;
}

inline std::string Items(const PageFrame& frame) {
    return DescribeList(frame.GetItems());
}

inline std::string Tree(const PageFrame& frame) {
    return DescribeChildren(frame.GetFrameTree().GetChildList());
}

} // namespace frametest
