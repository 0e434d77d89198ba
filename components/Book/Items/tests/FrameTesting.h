#pragma once

// Stand-ins for the page flow and the article flow of the frame tests, and a builder of frame
// records of any version.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/FrameItem.h"
#include "FileStorage/FileName.h"
#include "PageItemTesting.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"

#include <string>
#include <vector>

namespace booktest {

// An article flow that keeps a style table of its own and remembers what frames asked of it.
class ArticleFlowStandIn final : public ArticleFlowEntry {
public:
    using ArticleFlowEntry::SetText;

    const Style* FindStyle(std::string_view name) const override {
        return styles.FindOwnStyle(name);
    }
    UT_TypedError RelinkStyleListener(StyleTable* itemTable) override {
        relinked.push_back(itemTable);
        return UT_TypedError::Ok();
    }
    UT_TypedError Relayout() override {
        ++relayouts;
        return UT_TypedError::Ok();
    }
    int32_t FrameNumberOf(const FrameItem&) const override { return frameNumber; }
    UT_TypedError SetText(Text& text) override {
        takenText = &text;
        return UT_TypedError::Ok();
    }
    UT_TypedError SetImageFile(const FileName& file) override {
        imageFile = file.FullPath();
        return UT_TypedError::Ok();
    }
    void SetLayoutPending(int32_t pending) override { layoutPending = pending != 0; }

    StyleTable styles;
    std::vector<StyleTable*> relinked;
    int relayouts = 0;
    int32_t frameNumber = 0;
    Text* takenText = nullptr;
    std::string imageFile;
    bool layoutPending = false;
};

// A page flow without segments, linked to the article flow.
class PageFlowStandIn final : public PageFlowEntry {
public:
    explicit PageFlowStandIn(ArticleFlowEntry* flow = nullptr) { SetArticleFlow(flow); }
};

inline RealRect BoundsOf(const PageItemInterface& item) {
    RectangleShape bounds;
    item.GetBounds(bounds);
    return bounds.Rect();
}

// A style of that name in the item's own table, to be filled by the test.
inline Style& OwnStyle(PageItem& item, std::string_view name = "Frame") {
    item.SetName(name);
    return *item.EnsureStyleTable().Styles().Insert(std::make_unique<Style>(name, nullptr, ""));
}

// A "PageItem" record of the version with the base fields that version has (a copy of the
// table held inline, when one is given; the name "F", the flags clear, no properties) around
// the given contents.
inline std::string FrameRecord(int16_t minor, std::string_view contents,
                               const StyleTable* table = nullptr) {
    RecordBytes record;
    record.Put(int16_t{1}).Put(minor);
    if (minor >= 1) {
        VirtualInlineRef<StyleTable> held;
        if (table != nullptr) {
            held.AssignPointer(new StyleTable(*table));
        }
        record.Raw(StoredBytes(held)).Text("F");
    }
    if (minor >= 5) {
        record.Put(int32_t{0});
    }
    if (minor >= 12) {
        record.Put(int32_t{0});
    }
    record.Raw(contents);
    if (minor >= 9) {
        record.Put(int32_t{0});
    }
    return record.Data();
}

// The shape part of a record of the version: the handle of a rectangle (1.6 on), the kind and
// the geometry (1.3 to 1.5), or the oldest form with the corners in tens of micrometres; then
// the unused angle of 1.8 to 1.12.
inline std::string ShapePart(int16_t minor, const RealRect& rect) {
    RecordBytes part;
    if (minor >= 6) {
        VirtualInlineRef<Shape> handle(new RectangleShape(rect));
        part.Raw(StoredBytes(handle));
    } else if (minor >= 3) {
        part.Put(int32_t{Shape::Rectangle}).Put(rect.min.x).Put(rect.min.y);
        part.Put(rect.max.x).Put(rect.max.y);
    } else {
        part.Put(int32_t{0}).Put(rect.min.x / 10).Put(rect.min.y / 10);
        part.Put(rect.max.x / 10).Put(rect.max.y / 10);
    }
    if (minor >= 8 && minor <= 12) {
        part.Put(0.75);
    }
    return part.Data();
}

} // namespace booktest
