#pragma once

// Page items and a notation for the tests of frame trees and groups. A tree is written as one
// line: each entry's node as its item's name ("-" for none), followed by "[id:name]" when the
// entry is filed under a named reference, and by its children in parentheses, siblings
// separated by spaces: "A(B C[5:](D)) E".

#include "Book/Frames/FrameNode.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/ShapeItem.h"
#include "Collections/BinaryStream.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/PageRenderer.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Shape/Shape.h"
#include "Shape/ShapeKinds.h"
#include "StoredFormTesting/StoredBytes.h"
#include "Style/StyleRegistration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace frametest {

using test_support::StoredBytes;

// An item with a name and a rectangle: it draws a line naming itself, moves and scales unless
// locked, and equals another of its kind with the same name and rectangle.
class NamedItem : public PageItem {
public:
    static constexpr int32_t kKind = 9;

    NamedItem() = default;
    explicit NamedItem(std::string_view name, double x = 0, double y = 0, double width = 10,
                       double height = 10)
        : rect_(x, y, width, height) {
        SetName(name);
    }
    NamedItem(const NamedItem& source, UT_ReferenceResolver& context)
        : PageItem(source, context), rect_(source.rect_) {}

    int32_t GetKind() const override { return kKind; }
    std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const override {
        return std::make_unique<NamedItem>(*this, context);
    }
    bool IsEqual(const PageItem& other) const override {
        const auto* named = dynamic_cast<const NamedItem*>(&other);
        return named != nullptr && named->GetName() == GetName() &&
               named->rect_.Rect() == rect_.Rect();
    }
    void GetBounds(RectangleShape& bounds) const override { bounds = rect_; }
    bool ContainsPoint(const RealPoint& point) const override {
        return rect_.Rect().Contains(point);
    }
    bool Move(const RealVector& offset) override {
        if (IsLocked()) {
            return false;
        }
        rect_.Move(offset);
        return true;
    }
    bool Scale(const RealPoint& origin, double xFactor, double yFactor) override {
        if (IsLocked()) {
            return false;
        }
        rect_.ScaleAbout(origin, xFactor, yFactor);
        return true;
    }
    UT_TypedError RenderContents(PageRenderer& renderer) override {
        renderer.DrawShape(rect_, nullptr);
        return UT_TypedError::Ok();
    }
    const RealRect& Rect() const { return rect_.Rect(); }

private:
    RectangleShape rect_;
};

inline void RegisterTestKinds() {
    RegisterStyleKinds();
    RegisterShapeKinds();
    RegisterAllPageItemKinds();
    (void)ItemFactory::Shared().SetCreator(
        NamedItem::kKind,
        [](int32_t) -> std::unique_ptr<PageItem> { return std::make_unique<NamedItem>(); });
}

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestKinds(); }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }
};

// Gives the item an identity in a book, so that a tree can store a reference to it.
inline void Register(PageItem& item, int32_t id) {
    item.SetFileNameAndId(FileName("/frametest/book.qmk"), id);
}

// A shape item with a rectangle (corners given), named, put last into the group, which owns it.
inline ShapeItem& AddBox(GroupItem& group, std::string_view name, double x0, double y0, double x1,
                         double y1) {
    auto* item = new ShapeItem(std::make_unique<RectangleShape>(RealRect(x0, y0, x1, y1)));
    item->SetName(name);
    EXPECT_TRUE(group.AddMemberAt(*item, -1).IsOk());
    return *item;
}

inline std::string Describe(const FrameNode& node);

inline std::string DescribeChildren(const FrameNodeList& list) {
    std::string text;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const FrameNodeListEntryBase& entry = *list.At(i);
        if (i > 0) {
            text += ' ';
        }
        const PageItem* item = entry.GetNode()->Item();
        text += item != nullptr ? item->GetName() : "-";
        const IdNameRef& ref = entry.GetNamedRef();
        if (ref.GetId() != 0 || !ref.GetName().empty()) {
            text += '[' + std::to_string(ref.GetId()) + ':' + ref.GetName() + ']';
        }
        text += Describe(*entry.GetNode());
    }
    return text;
}

// The node's children in the notation above, in parentheses; nothing for a leaf.
inline std::string Describe(const FrameNode& node) {
    const FrameNodeList& children = node.GetChildList();
    return children.GetCount() == 0 ? "" : '(' + DescribeChildren(children) + ')';
}

} // namespace frametest
