#pragma once

// Small page items and owners for the tests of the page-item base: an item with a rectangle
// for geometry (the real kinds come later and override the same hooks), a stand-in for a group
// that names its first and last members, and an owner that stands for a page frame.

#include "Book/Items/ItemFactory.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/PageItemOwner.h"
#include "Collections/BinaryStream.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "Graphic/PageRenderer.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Shape/Shape.h"
#include "Shape/ShapeKinds.h"
#include "StoredFormTesting/RecordBytes.h"
#include "StoredFormTesting/StoredBytes.h"
#include "Style/StyleRegistration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace booktest {

using test_support::RecordBytes;
using test_support::StoredBytes;

// An item with a rectangle: it moves and scales, tells its connections when it does, and
// stores the rectangle as its contents.
class BoxItem : public PageItem {
public:
    static constexpr int32_t kKind = 9;

    BoxItem() = default;
    BoxItem(double x, double y, double width, double height) : rect_(x, y, width, height) {}
    BoxItem(const BoxItem& source, UT_ReferenceResolver& context)
        : PageItem(source, context), rect_(source.rect_) {}

    int32_t GetKind() const override { return kKind; }
    std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const override {
        return std::make_unique<BoxItem>(*this, context);
    }
    void GetBounds(RectangleShape& bounds) const override { bounds = rect_; }
    bool ContainsPoint(const RealPoint& point) const override {
        return rect_.Rect().Contains(point);
    }
    bool Move(const RealVector& offset) override {
        ++moves;
        rect_.Move(offset);
        UpdateConnections();
        return true;
    }
    bool Scale(const RealPoint& origin, double xFactor, double yFactor) override {
        rect_.ScaleAbout(origin, xFactor, yFactor);
        UpdateConnections();
        return true;
    }
    UT_TypedError BeginRender() override {
        return beginFails ? PersistentStorageError(PersistentStorageError::NoStorage)
                          : UT_TypedError::Ok();
    }
    UT_TypedError RenderContents(PageRenderer& renderer) override {
        renderer.BasicFrame();
        return UT_TypedError::Ok();
    }
    UT_TypedError ReadContents(coll::BinaryInStream& in) override {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        in.Get(x0).Get(y0).Get(x1).Get(y1);
        if (!in.Good()) {
            return PersistentStorageError(PersistentStorageError::StreamFailed);
        }
        rect_.SetRect(RealRect(x0, y0, x1, y1));
        return UT_TypedError::Ok();
    }
    UT_TypedError WriteContents(coll::BinaryOutStream& out, bool) override {
        if (writeFails) {
            return PersistentStorageError(PersistentStorageError::NoStorage);
        }
        const RealRect& r = rect_.Rect();
        out.Put(r.min.x).Put(r.min.y).Put(r.max.x).Put(r.max.y);
        return UT_TypedError::Ok();
    }

    const RealRect& Rect() const { return rect_.Rect(); }

    int moves = 0;
    bool beginFails = false;
    bool writeFails = false;

private:
    RectangleShape rect_;
};

// Stands for a group: its members are whatever the test counts into its list.
class GroupStandIn : public PageItem {
public:
    ListPageItems* GetMemberList() override { return &members; }
    ListPageItems members;
};

// Stands for a page frame: the ends of its list and its book's table.
class OwnerStandIn : public PageItemOwner {
public:
    const PageItemInterface* FirstItem() const override { return first; }
    const PageItemInterface* LastItem() const override { return last; }
    StyleTable* BookStyleTable() const override { return book; }
    const PageItemInterface* first = nullptr;
    const PageItemInterface* last = nullptr;
    StyleTable* book = nullptr;
};

inline void RegisterTestKinds() {
    RegisterStyleKinds();
    RegisterShapeKinds();
    RegisterBasicPageItemKinds();
    (void)ItemFactory::Shared().SetCreator(
        BoxItem::kKind,
        [](int32_t) -> std::unique_ptr<PageItem> { return std::make_unique<BoxItem>(); });
}

// Every test starts with the kinds registered and leaves no registered object behind.
class PageItemFixture : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestKinds(); }
    void TearDown() override { ObjectRegistry::ResetAllForTest(); }
};

} // namespace booktest
