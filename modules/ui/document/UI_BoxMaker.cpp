/*
 * Turns a page item into the box of its kind through the visits that Accept makes. A visit leaves
 * its box in box_, and TakeBox hands it over and leaves box_ null, so one maker can serve item
 * after item.
 */
#include "ui/document/UI_BoxMaker.h"

#include "ui/document/UI_GroupBox.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_ShapeBox.h"
#include "ui/document/UI_TextFrameBox.h"

#include "Book/BookError.h"
#include "Book/Items/PageItemInterface.h"

UI_BoxMaker::UI_BoxMaker(UI_ViewDocument& document) : document_(document) {}

UI_BoxMaker::~UI_BoxMaker() = default;

UT_TypedError UI_BoxMaker::VisitTextFrame(TextFrameItemInterface& item) {
    box_ = std::make_unique<UI_TextFrameBox>(item, document_);
    return UT_TypedError::Ok();
}

UT_TypedError UI_BoxMaker::VisitImageFrame(ImageFrameItemInterface& item) {
    box_ = std::make_unique<UI_ImageFrameBox>(item, document_);
    return UT_TypedError::Ok();
}

UT_TypedError UI_BoxMaker::VisitShape(ShapeItemInterface& item) {
    box_ = std::make_unique<UI_ShapeBox>(item, document_);
    return UT_TypedError::Ok();
}

UT_TypedError UI_BoxMaker::VisitGroup(GroupItemInterface& group) {
    box_ = std::make_unique<UI_GroupBox>(group, document_);
    return UT_TypedError::Ok();
}

UT_TypedError UI_BoxMaker::VisitGroupMember(PageItemInterface& member) {
    // VisitGroup has to come before the members: without a group box to add to, the member is
    // refused.
    if (box_ == nullptr || !box_->IsGroup()) {
        return BookError(BookError::NoGroup);
    }
    (void)box_->AddMember(member);
    return UT_TypedError::Ok();
}

std::unique_ptr<UI_PageItemBox> UI_BoxMaker::TakeBox() {
    return std::move(box_);
}

std::unique_ptr<UI_PageItemBox> UI_BoxMaker::MakeBox(PageItemInterface& item) {
    // A leftover box would otherwise be returned for an item whose kind makes none.
    box_ = nullptr;
    (void)item.Accept(*this);
    return TakeBox();
}
