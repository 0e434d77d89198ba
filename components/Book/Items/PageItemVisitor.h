#pragma once

#include "Utility/UT_TypedError.h"

class FrameItem;
class GroupItemInterface;
class ImageFrameItemInterface;
class PageItem;
class PageItemInterface;
class ShapeItemInterface;
class TextFrameItem;
class TextFrameItemInterface;

// The kind dispatch of Accept: each kind calls the operation of its own interface (a group its
// own and then the member operation for each member, in list order); plain items and basic
// frames call none. The application builds its on-screen item boxes with it.
class PageItemVisitor {
public:
    virtual ~PageItemVisitor() = default;
    virtual UT_TypedError VisitTextFrame(TextFrameItemInterface& item) = 0;
    virtual UT_TypedError VisitImageFrame(ImageFrameItemInterface& item) = 0;
    virtual UT_TypedError VisitShape(ShapeItemInterface& item) = 0;
    virtual UT_TypedError VisitGroupMember(PageItemInterface& member) = 0;
    virtual UT_TypedError VisitGroup(GroupItemInterface& group) = 0;
};

// Walks an item through the layers of its class: every item offers its PageItem part, framed
// kinds their frame part too, text frames their text-frame part. Each operation answers
// whether the walk goes on.
class ItemHierarchyVisitor {
public:
    virtual ~ItemHierarchyVisitor() = default;
    virtual bool VisitPageItem(PageItem&) { return true; }
    virtual bool VisitFrameItem(FrameItem&) { return true; }
    virtual bool VisitTextFrameItem(TextFrameItem&) { return true; }
};
