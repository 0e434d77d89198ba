#pragma once

#include "Book/Items/PageItemVisitor.h"

#include <memory>

class UI_PageItemBox;
class UI_ViewDocument;

// Makes the box of a page item's kind: the item accepts the maker and calls the visit of its
// kind; a group visits itself and then each member, which the group box just made adds as its
// member (nested groups make nested group boxes). Plain items and basic frames make no box.
class UI_BoxMaker : public PageItemVisitor {
public:
    explicit UI_BoxMaker(UI_ViewDocument& document);
    ~UI_BoxMaker() override;
    UI_BoxMaker(const UI_BoxMaker&) = delete;
    UI_BoxMaker& operator=(const UI_BoxMaker&) = delete;

    UT_TypedError VisitTextFrame(TextFrameItemInterface& item) override;
    UT_TypedError VisitImageFrame(ImageFrameItemInterface& item) override;
    UT_TypedError VisitShape(ShapeItemInterface& item) override;
    UT_TypedError VisitGroupMember(PageItemInterface& member) override;
    UT_TypedError VisitGroup(GroupItemInterface& group) override;

    // The box of the last visit, handed over; null when none was made.
    std::unique_ptr<UI_PageItemBox> TakeBox();

    // The box for the item (null for a kind without box).
    std::unique_ptr<UI_PageItemBox> MakeBox(PageItemInterface& item);

private:
    UI_ViewDocument& document_;
    std::unique_ptr<UI_PageItemBox> box_;
};
