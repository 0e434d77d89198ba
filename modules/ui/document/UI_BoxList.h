#pragma once

#include "ui/document/UI_PageItemBox.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class FrameItem;
class PageItemInterface;
class UI_BoxMaker;
class UT_Guid;
struct RealPoint;

// How a walk over boxes treats group boxes.
enum UI_BoxFilter : int32_t {
    UI_BoxFilterTopLevel = 0,    // top-level boxes only, groups as one box
    UI_BoxFilterOpenGroups = 1,  // the members of an open group stand in its place
    UI_BoxFilterAllGroups = 2,   // the members of every group stand in its place
    UI_BoxFilterGroupsAfter = 3, // every group's members, then the group box itself
};

// The item boxes of the page a page view shows, owned by the list. A rebuild appends in the
// order of the page's items; a pasted or dropped box goes to the head, so every search, which
// starts at the head, meets it first.
class UI_BoxList {
public:
    UI_BoxList() = default;
    UI_BoxList(const UI_BoxList&) = delete;
    UI_BoxList& operator=(const UI_BoxList&) = delete;

    void Append(std::unique_ptr<UI_PageItemBox> box);
    void InsertAtHead(std::unique_ptr<UI_PageItemBox> box);
    // Destroys every box (a group box its members with it).
    void DeleteAll() { boxes_.clear(); }
    // Takes out of the list the first box that shows the same item as `box` (the boxes may
    // differ), searching the top level first and then, in top-level order, the members of the
    // groups the mode descends into. The caller receives the box; null when none shows it.
    std::unique_ptr<UI_PageItemBox> Remove(const UI_PageItemBox& box, int32_t mode) {
        return RemoveItem(box.Item(), mode);
    }
    std::unique_ptr<UI_PageItemBox> RemoveItem(const PageItemInterface& item, int32_t mode);

    bool IsEmpty() const { return boxes_.empty(); }
    std::size_t Count() const { return boxes_.size(); }
    const UI_BoxMembers& Boxes() const { return boxes_; }
    // The boxes themselves, for a view that arranges its own list by hand (tests).
    UI_BoxMembers& MutableBoxes() { return boxes_; }

    // The top level read like any container of boxes.
    bool empty() const { return boxes_.empty(); }
    UI_BoxMembers::const_iterator begin() const { return boxes_.begin(); }
    UI_BoxMembers::const_iterator end() const { return boxes_.end(); }
    UI_BoxMembers::const_reverse_iterator rbegin() const { return boxes_.rbegin(); }
    UI_BoxMembers::const_reverse_iterator rend() const { return boxes_.rend(); }

private:
    UI_BoxMembers boxes_;
};

// Walks a box list, and by its mode the members of group boxes (see UI_BoxFilter). It starts
// before the first box; Next gives each box in turn and null at the end.
class UI_BoxIterator {
public:
    UI_BoxIterator(const UI_BoxList& list, int32_t mode) : UI_BoxIterator(list.Boxes(), mode) {}
    UI_BoxIterator(const UI_BoxMembers& boxes, int32_t mode) : boxes_(&boxes), mode_(mode) {}
    UI_BoxIterator(const UI_BoxIterator&) = delete;
    UI_BoxIterator& operator=(const UI_BoxIterator&) = delete;

    // One step: false once past the last box. Entering a group the mode descends into steps
    // onto its first member; in mode 3, leaving a group's members steps onto the group box.
    bool Advance();
    // The box the walk stands on; null before the first box, at the end, and inside an empty
    // group.
    UI_PageItemBox* Current() const;
    // Advances to the next box; null at the end.
    UI_PageItemBox* Next();

    // Whether a walk in the mode goes into the box's members.
    static bool Descends(const UI_PageItemBox& box, int32_t mode);

private:
    const UI_BoxMembers* boxes_;
    int32_t mode_;
    // -1 before the first box; the box count at the end.
    std::ptrdiff_t index_ = -1;
    std::unique_ptr<UI_BoxIterator> members_;
};

// Searches over a box list in a walk of the given mode; each accepts a missing item or list.
// The last box in walk order that shows the item.
UI_PageItemBox* UI_FindBoxOfItem(const UI_BoxList& list, const PageItemInterface* item,
                                 int32_t mode);
// The box after the (last) box showing the selected item, wrapping from the last box, or with
// no selection, to the first; null for an empty walk. Steps the selection from the keyboard.
UI_PageItemBox* UI_NextBoxAfter(const UI_BoxList& list, const PageItemInterface* selected,
                                int32_t mode);
// The first box whose hit test holds the point (micrometres).
UI_PageItemBox* UI_FindBoxAt(const UI_BoxList& list, const RealPoint& point, int32_t mode);
UI_PageItemBox* UI_FindBoxByGuid(const UI_BoxList& list, const UT_Guid& guid, int32_t mode);

// The document's selection: the single selected item, the item the page views highlight as
// edited, and a multiple selection held as box copies (so it survives the views' rebuilds).
// The multiple selection keeps items of one owner only: a box of another owner starts it anew.
class UI_BoxSelection {
public:
    // Empties the multiple selection; the item (or none) becomes the single selection.
    void SelectItem(PageItemInterface* item);
    void SelectBox(const UI_PageItemBox* box) {
        SelectItem(box != nullptr ? &box->Item() : nullptr);
    }
    PageItemInterface* SelectedItem() const { return selected_; }
    FrameItem* SelectedFrame() const { return selectedFrame_; }
    void SetEditedItem(PageItemInterface* item);
    PageItemInterface* EditedItem() const { return edited_; }
    FrameItem* EditedFrame() const { return editedFrame_; }
    bool IsSelectedBox(const UI_PageItemBox* box) const;
    bool IsEditedBox(const UI_PageItemBox* box) const;
    // The item is the edited item or shares its frame.
    bool IsLinkTarget(PageItemInterface* item) const;

    // A box already in a non-empty multiple selection leaves it; otherwise it joins, after a
    // copy of the single selection's box (made by `maker`) when the multiple selection was
    // empty.
    void ToggleInSelection(const UI_PageItemBox* box, UI_BoxMaker& maker);
    // Clears the single selection and adds a copy of the box unless its item is there already;
    // a box whose item has another owner than the first entry's replaces the whole list.
    void AddToSelection(const UI_PageItemBox& box);
    bool RemoveFromSelection(const UI_PageItemBox& box);
    bool IsInSelection(const UI_PageItemBox& box) const;
    void ClearSelectionList() { list_.DeleteAll(); }
    const UI_BoxList& SelectionList() const { return list_; }

    // An item leaves the book: nothing may point to it any more.
    void ForgetItem(const PageItemInterface& item);

private:
    PageItemInterface* selected_ = nullptr;
    FrameItem* selectedFrame_ = nullptr;
    PageItemInterface* edited_ = nullptr;
    FrameItem* editedFrame_ = nullptr;
    UI_BoxList list_;
};
