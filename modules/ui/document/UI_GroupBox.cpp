/*
 * Holds the boxes of a group's members and carries out work on the group by passing it to each of
 * them in turn. Cloning copies the member boxes, whereas duplicating builds a new group item and
 * fills it with duplicated member items. Whether the group is open is kept in the item's group
 * flag and not in the box.
 */
#include "ui/document/UI_GroupBox.h"

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_ViewDocument.h"

#include "Book/Frames/GroupItemInterface.h"
#include "BookInterface/BookFactories.h"

namespace {

constexpr uint32_t kGroupMenu = 239;

} // namespace

UI_GroupBox::UI_GroupBox(GroupItemInterface& item, UI_ViewDocument& document)
    : UI_PageItemBox(item, document) {}

UI_GroupBox::UI_GroupBox(const UI_GroupBox& other) : UI_PageItemBox(other) {
    // The members are held by unique pointers, which cannot be copied, so each box clones itself.
    for (const auto& member : other.members_) {
        members_.push_back(member->Clone());
    }
}

std::unique_ptr<UI_PageItemBox> UI_GroupBox::Clone() const {
    return std::make_unique<UI_GroupBox>(*this);
}

std::unique_ptr<UI_PageItemBox> UI_GroupBox::Duplicate() const {
    std::unique_ptr<PageItemInterface> item = CreateGroupItem();
    auto* group = dynamic_cast<GroupItemInterface*>(item.get());
    if (group == nullptr) {
        return nullptr;
    }
    auto box = std::make_unique<UI_GroupBox>(*group, Document());
    // Only ownership moves here; the raw group pointer is still used below to add the members.
    box->AdoptItem(std::move(item));
    for (const auto& member : members_) {
        std::unique_ptr<UI_PageItemBox> copy = member->Duplicate();
        // A member that cannot be duplicated ends the copying too, and the shorter group is still
        // returned.
        if (copy == nullptr) {
            break;
        }
        // Positions count from 1: with two members already copied, the next goes in at 3.
        const auto position = static_cast<int32_t>(box->members_.size()) + 1;
        // A refusal leaves the loop before ReleaseItem, so the copy still holds its item and goes
        // away with it.
        if (!group->AddMember(copy->Item(), position).IsOk()) {
            break;
        }
        // The new group holds the copied item now.
        copy->ReleaseItem();
        box->members_.push_back(std::move(copy));
    }
    return box;
}

void UI_GroupBox::Refresh() {
    for (const auto& member : members_) {
        member->Refresh();
    }
}

void UI_GroupBox::GetTitle(std::string& title) const {
    title = "Group (" + std::to_string(members_.size()) + ")";
}

void UI_GroupBox::ShowContextMenu(const UT_IntPoint& screenPoint) {
    if (Document().IsAuthoring()) {
        ShowMenu(screenPoint, kGroupMenu);
    }
}

int32_t UI_GroupBox::SetOpen(int32_t open) {
    return Item().SetGroupFlag(open);
}

bool UI_GroupBox::IsOpen() const {
    return Item().GetGroupFlag() != 0;
}

bool UI_GroupBox::AddMember(PageItemInterface& item) {
    UI_BoxMaker maker(Document());
    if (std::unique_ptr<UI_PageItemBox> box = maker.MakeBox(item)) {
        AppendMember(std::move(box));
    }
    // The result is true whether or not the maker gave a box.
    return true;
}

bool UI_GroupBox::RememberFlow() {
    // The members' own results are dropped: true comes back even when a member had no flow to
    // remember.
    for (const auto& member : members_) {
        member->RememberFlow();
    }
    return true;
}

bool UI_GroupBox::RestoreFlow() {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        (*it)->RestoreFlow();
    }
    return true;
}

void UI_GroupBox::AppendMember(std::unique_ptr<UI_PageItemBox> box) {
    members_.push_back(std::move(box));
}

std::unique_ptr<UI_BoxIterator> UI_GroupBox::NewMemberIterator(int32_t filter) const {
    return std::make_unique<UI_BoxIterator>(members_, filter);
}
