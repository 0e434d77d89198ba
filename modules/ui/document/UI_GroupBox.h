#pragma once

#include "ui/document/UI_PageItemBox.h"

#include <cstdint>
#include <memory>

class GroupItemInterface;
class UI_BoxIterator;

// The box of a group item: one member box per member item, in member order, owned by the
// group box, so that views and box lists can descend into groups. Reached for editing only in
// authoring mode, and there only while the group is open.
class UI_GroupBox : public UI_PageItemBox {
public:
    UI_GroupBox(GroupItemInterface& item, UI_ViewDocument& document);
    // Each member cloned, in order.
    UI_GroupBox(const UI_GroupBox& other);

    std::unique_ptr<UI_PageItemBox> Clone() const override;
    // A new group item holding a duplicate of each member in order, owned by the new box;
    // copying stops at the first member the new group refuses (the members copied so far stay).
    // Null when no group item can be made.
    std::unique_ptr<UI_PageItemBox> Duplicate() const override;
    void Refresh() override;
    void GetTitle(std::string& title) const override;
    void ShowContextMenu(const UT_IntPoint& screenPoint) override;
    void EditProperties() override {}
    uint32_t StyleAspects(int32_t, bool) const override { return 0; }
    int32_t SetOpen(int32_t open) override;
    bool IsOpen() const override;
    bool IsGroup() const override { return true; }
    // A box for the item, made by the box maker, joins the members.
    bool AddMember(PageItemInterface& item) override;
    const UI_BoxMembers* GetMembers() const override { return &members_; }
    UI_BoxMembers* GetMutableMembers() override { return &members_; }
    // Every member, first to last.
    bool RememberFlow() override;
    // Every member, last to first.
    bool RestoreFlow() override;

    void AppendMember(std::unique_ptr<UI_PageItemBox> box);
    // A walk over the members with a box filter; box iterators descend into groups with it.
    std::unique_ptr<UI_BoxIterator> NewMemberIterator(int32_t filter) const;

private:
    UI_BoxMembers members_;
};
