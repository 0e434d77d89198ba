/*
 * Keeps item boxes in order, walks them with or without the members of groups, and builds the
 * searches and the document's selection on that. Boxes are matched by the address of the item they
 * show, so a copy of a box finds the original. A walk enters a group through a nested
 * UI_BoxIterator, and the searches call Next until it gives null. In UI_BoxSelection the single
 * and the multiple selection exclude each other: choosing a single item empties the list, and
 * adding to the list clears the single item.
 */
#include "ui/document/UI_BoxList.h"

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_GroupBox.h"

#include "Book/Items/PageItemInterface.h"
#include "GraphicSupport/RealPoint.h"
#include "Utility/UT_Guid.h"

#include <algorithm>

namespace {

bool ShowsItem(const UI_PageItemBox& box, const PageItemInterface* item) {
    return &box.Item() == item;
}

// The first box of `boxes` showing `item`, then the same in the members of each group the
// mode descends into, taken out.
std::unique_ptr<UI_PageItemBox> TakeBoxOf(UI_BoxMembers& boxes, const PageItemInterface& item,
                                          int32_t mode) {
    // This level is searched whole before any group is entered, so a box further down the list
    // wins over a member of an earlier group.
    auto found =
        std::ranges::find_if(boxes, [&](const auto& box) { return ShowsItem(*box, &item); });
    if (found != boxes.end()) {
        // The box is moved out first, since erasing a slot that still owned it would destroy it.
        std::unique_ptr<UI_PageItemBox> box = std::move(*found);
        boxes.erase(found);
        return box;
    }
    for (const auto& box : boxes) {
        UI_BoxMembers* members = box->GetMutableMembers();
        if (members != nullptr && mode != UI_BoxFilterTopLevel &&
            UI_BoxIterator::Descends(*box, mode)) {
            if (std::unique_ptr<UI_PageItemBox> taken = TakeBoxOf(*members, item, mode)) {
                return taken;
            }
        }
    }
    return nullptr;
}

} // namespace

void UI_BoxList::Append(std::unique_ptr<UI_PageItemBox> box) {
    if (box != nullptr) {
        boxes_.push_back(std::move(box));
    }
}

void UI_BoxList::InsertAtHead(std::unique_ptr<UI_PageItemBox> box) {
    if (box != nullptr) {
        boxes_.insert(boxes_.begin(), std::move(box));
    }
}

std::unique_ptr<UI_PageItemBox> UI_BoxList::RemoveItem(const PageItemInterface& item,
                                                       int32_t mode) {
    return TakeBoxOf(boxes_, item, mode);
}

bool UI_BoxIterator::Descends(const UI_PageItemBox& box, int32_t mode) {
    if (box.GetMembers() == nullptr) {
        return false;
    }
    // A closed group is not entered in the open-groups mode and so counts as one box; an unknown
    // mode acts like the top-level one.
    switch (mode) {
    case UI_BoxFilterOpenGroups:
        return box.IsOpen();
    case UI_BoxFilterAllGroups:
    case UI_BoxFilterGroupsAfter:
        return box.IsGroup();
    default:
        return false;
    }
}

// For A, G(B, C), D the walk gives A, G, D in mode 0, A, B, C, D in mode 2 and A, B, C, G, D in
// mode 3. The inner walk is advanced first; index_ moves only when there is none or it has ended.
bool UI_BoxIterator::Advance() {
    if (members_ != nullptr) {
        if (members_->Advance()) {
            return true;
        }
        // Without the inner walk Current reads the box at index_ again, which is still the group.
        members_ = nullptr;
        if (mode_ == UI_BoxFilterGroupsAfter) {
            return true; // the group box itself comes after its members
        }
    }
    const auto count = static_cast<std::ptrdiff_t>(boxes_->size());
    // With three boxes index_ goes 0, 1, 2 and then 3; the first test keeps later calls at 3.
    if (index_ >= count || ++index_ >= count) {
        index_ = count;
        return false;
    }
    const UI_PageItemBox& box = *(*boxes_)[static_cast<std::size_t>(index_)];
    if (Descends(box, mode_)) {
        const auto* group = dynamic_cast<const UI_GroupBox*>(&box);
        // The inner walk starts before its first member, so it is advanced once here. In an empty
        // group it then stands on null, which Next passes over, and in mode 3 the group box still
        // follows.
        members_ = group != nullptr ? group->NewMemberIterator(mode_)
                                    : std::make_unique<UI_BoxIterator>(*box.GetMembers(), mode_);
        (void)members_->Advance();
    }
    return true;
}

UI_PageItemBox* UI_BoxIterator::Current() const {
    if (members_ != nullptr) {
        return members_->Current();
    }
    if (index_ < 0 || index_ >= static_cast<std::ptrdiff_t>(boxes_->size())) {
        return nullptr;
    }
    return (*boxes_)[static_cast<std::size_t>(index_)].get();
}

UI_PageItemBox* UI_BoxIterator::Next() {
    while (Advance()) {
        if (UI_PageItemBox* box = Current()) {
            return box;
        }
    }
    return nullptr;
}

UI_PageItemBox* UI_FindBoxOfItem(const UI_BoxList& list, const PageItemInterface* item,
                                 int32_t mode) {
    UI_PageItemBox* found = nullptr;
    if (item == nullptr) {
        return found;
    }
    UI_BoxIterator walk(list, mode);
    while (UI_PageItemBox* box = walk.Next()) {
        if (ShowsItem(*box, item)) {
            // The walk goes on after a match, so of several boxes showing the item the last is
            // kept.
            found = box;
        }
    }
    return found;
}

UI_PageItemBox* UI_NextBoxAfter(const UI_BoxList& list, const PageItemInterface* selected,
                                int32_t mode) {
    UI_PageItemBox* next = nullptr;
    if (selected != nullptr) {
        UI_BoxIterator walk(list, mode);
        UI_PageItemBox* box = walk.Next();
        while (box != nullptr) {
            if (ShowsItem(*box, selected)) {
                // The successor is compared too: with A, B, A, C and A selected, next is first B
                // and then C. If the last match ends the list, next is null and the search wraps.
                next = walk.Next();
                box = next;
            } else {
                box = walk.Next();
            }
        }
    }
    if (next == nullptr) {
        next = UI_BoxIterator(list, mode).Next();
    }
    return next;
}

UI_PageItemBox* UI_FindBoxAt(const UI_BoxList& list, const RealPoint& point, int32_t mode) {
    UI_BoxIterator walk(list, mode);
    while (UI_PageItemBox* box = walk.Next()) {
        if (box->HitTest(point)) {
            return box;
        }
    }
    return nullptr;
}

UI_PageItemBox* UI_FindBoxByGuid(const UI_BoxList& list, const UT_Guid& guid, int32_t mode) {
    UI_BoxIterator walk(list, mode);
    while (UI_PageItemBox* box = walk.Next()) {
        if (box->GetItemGuid() == guid) {
            return box;
        }
    }
    return nullptr;
}

void UI_BoxSelection::SelectItem(PageItemInterface* item) {
    ClearSelectionList();
    selected_ = item;
    selectedFrame_ = item != nullptr ? item->GetFrameItem() : nullptr;
}

void UI_BoxSelection::SetEditedItem(PageItemInterface* item) {
    edited_ = item;
    editedFrame_ = item != nullptr ? item->GetFrameItem() : nullptr;
}

bool UI_BoxSelection::IsSelectedBox(const UI_PageItemBox* box) const {
    return box != nullptr && selected_ != nullptr && ShowsItem(*box, selected_);
}

bool UI_BoxSelection::IsEditedBox(const UI_PageItemBox* box) const {
    return box != nullptr && edited_ != nullptr && ShowsItem(*box, edited_);
}

bool UI_BoxSelection::IsLinkTarget(PageItemInterface* item) const {
    if (edited_ == nullptr || editedFrame_ == nullptr || item == nullptr) {
        return false;
    }
    FrameItem* frame = item->GetFrameItem();
    return item == edited_ || (frame != nullptr && frame == editedFrame_);
}

void UI_BoxSelection::ToggleInSelection(const UI_PageItemBox* box, UI_BoxMaker& maker) {
    if (box == nullptr) {
        return;
    }
    if (!list_.IsEmpty() && RemoveFromSelection(*box)) {
        return;
    }
    // With A selected, toggling B of the same owner gives A and B; toggling A itself gives a list
    // of A alone, as AddToSelection skips the second copy.
    if (list_.IsEmpty() && selected_ != nullptr) {
        if (std::unique_ptr<UI_PageItemBox> single = maker.MakeBox(*selected_)) {
            AddToSelection(*single);
        }
    }
    AddToSelection(*box);
}

void UI_BoxSelection::AddToSelection(const UI_PageItemBox& box) {
    // The first entry's owner stands for all, since a box of another owner empties the list before
    // it joins.
    if (!list_.IsEmpty() && box.Item().GetOwner() != list_.Boxes().front()->Item().GetOwner()) {
        list_.DeleteAll();
    }
    selected_ = nullptr;
    selectedFrame_ = nullptr;
    if (!IsInSelection(box)) {
        list_.Append(box.Clone());
    }
}

bool UI_BoxSelection::RemoveFromSelection(const UI_PageItemBox& box) {
    return list_.Remove(box, UI_BoxFilterTopLevel) != nullptr;
}

bool UI_BoxSelection::IsInSelection(const UI_PageItemBox& box) const {
    return std::ranges::any_of(list_.Boxes(),
                               [&](const auto& entry) { return ShowsItem(*entry, &box.Item()); });
}

void UI_BoxSelection::ForgetItem(const PageItemInterface& item) {
    if (selected_ == &item) {
        SelectItem(nullptr);
    }
    if (edited_ == &item) {
        SetEditedItem(nullptr);
    }
    // Each call takes out one entry, destroyed at once; the loop ends when none shows the item.
    while (list_.RemoveItem(item, UI_BoxFilterTopLevel) != nullptr) {
    }
}
