/*
 * Lets the information bar read and edit a page view's box through its own interface. The adapter
 * owns a clone of the box, but the clone still stands for the page item itself, so edits reach the
 * document and the adapter must be dropped before that item is deleted. Geometry is flipped
 * between the two y directions on the way in and out, while flow questions go from the item to its
 * page flow and story.
 */
#include "ui/frame/UI_FrameInfoBarBox.h"

#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"

#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Items/TextFrameItem.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "Shape/ShapeKinds.h"

UI_FrameInfoBarBox::UI_FrameInfoBarBox(const UI_PageItemBox& box) : box_(box.Clone()) {}

UI_FrameInfoBarBox::~UI_FrameInfoBarBox() = default;

std::unique_ptr<UI_FrameInfoBox> UI_FrameInfoBarBox::Clone() const {
    return std::make_unique<UI_FrameInfoBarBox>(*box_);
}

// The address serves as an identity: the main window compares it with the object of a deletion
// hint to know when to let go of this box.
const void* UI_FrameInfoBarBox::Item() const {
    return &box_->Item();
}

// The model's y grows upward from the page's foot; the bar's runs down from the page's top, as a
// person measures a frame's top edge.
UI_FrameInfoBox::Bounds UI_FrameInfoBarBox::GetBounds() const {
    const RealRect& rect = box_->ReadBounds().Rect();
    const double height = box_->Document().GetPageHeight();
    // On a page 297000 high, a model rect from y 200000 to 250000 gives top 47000 and bottom
    // 97000.
    return {rect.min.x, height - rect.max.y, rect.max.x, height - rect.min.y};
}

void UI_FrameInfoBarBox::SetBounds(const Bounds& bounds) {
    // The same flip backwards: bottom 97000 becomes min.y 200000. A refusal is not reported, so a
    // caller must read the bounds again.
    const double height = box_->Document().GetPageHeight();
    (void)box_->SetBounds(RectangleShape(
        RealRect(bounds.left, height - bounds.bottom, bounds.right, height - bounds.top)));
}

bool UI_FrameInfoBarBox::IsLocked() const {
    return box_->Item().IsLocked();
}

void UI_FrameInfoBarBox::SetLocked(bool locked) {
    box_->SetLocked(locked);
}

bool UI_FrameInfoBarBox::SecondItemFlag() const {
    return box_->GetSecondItemFlag();
}

void UI_FrameInfoBarBox::SetSecondItemFlag(bool on) {
    box_->SetSecondItemFlag(on);
}

void UI_FrameInfoBarBox::UpdateViews() {
    box_->UpdateViews();
}

void UI_FrameInfoBarBox::Refresh() {
    box_->Refresh();
}

UI_FrameInfoBox::FrameKind UI_FrameInfoBarBox::Kind() const {
    // The item's kind alone is not enough, since JoinFlow works only on a UI_FrameBox.
    if (dynamic_cast<const UI_FrameBox*>(box_.get()) == nullptr) {
        return FrameKind::None;
    }
    switch (box_->Item().GetKind()) {
    case TextFrameItem::kKind:
        return FrameKind::Text;
    case ImageFrameItem::kKind:
        return FrameKind::Image;
    default:
        return FrameKind::None;
    }
}

bool UI_FrameInfoBarBox::HasFlow() const {
    return !box_->GetFlowName().empty();
}

std::string UI_FrameInfoBarBox::FlowName() const {
    return box_->GetFlowName();
}

bool UI_FrameInfoBarBox::JoinFlow(std::string_view name) {
    auto* frame = dynamic_cast<UI_FrameBox*>(box_.get());
    return frame != nullptr && frame->JoinFlow(name);
}

// Null without a frame interface, a page flow or a story; the flag getters then answer false and
// the setter does nothing.
ArticleFlowEntryInterface* UI_FrameInfoBarBox::Story() const {
    const ItemInterfaceRef frame(&box_->Item());
    return frame && frame->GetPageFlow() != nullptr ? frame->GetArticleFlow() : nullptr;
}

bool UI_FrameInfoBarBox::FirstFlowFlag() const {
    const ArticleFlowEntryInterface* story = Story();
    return story != nullptr && story->GetAutoAddPages() != 0;
}

bool UI_FrameInfoBarBox::SecondFlowFlag() const {
    const ArticleFlowEntryInterface* story = Story();
    return story != nullptr && story->GetTakeOverContent() != 0;
}

void UI_FrameInfoBarBox::SetFirstFlowFlag(bool on) {
    // Acts only on a real change, so applying unedited fields does not mark the book modified. A
    // stored 2 already counts as on and stays 2.
    if (ArticleFlowEntryInterface* story = Story();
        story != nullptr && (story->GetAutoAddPages() != 0) != on) {
        (void)story->SetAutoAddPages(on ? 1 : 0);
        box_->Document().SetModifiedFlag();
    }
}

std::vector<std::string> UI_FrameInfoBarBox::PageFlowNames() const {
    const FrameKind kind = Kind();
    auto* page = dynamic_cast<PageFrame*>(box_->Item().GetOwner());
    std::vector<std::string> names;
    if (kind == FrameKind::None || page == nullptr) {
        return names;
    }
    for (const auto& [name, flow] : page->GetFlows()) {
        const ArticleFlowEntryInterface* story = flow->GetArticleFlow();
        // The first frame decides, or else a story that runs through one kind alone; a story
        // mixing both kinds does not count here.
        const bool text =
            flow->StartsWithTextFrame() || (story != nullptr && story->RunsThroughTextFrames() &&
                                            !story->RunsThroughImageFrames());
        const bool image =
            flow->StartsWithImageFrame() || (story != nullptr && story->RunsThroughImageFrames() &&
                                             !story->RunsThroughTextFrames());
        if (kind == FrameKind::Text ? text : image) {
            names.push_back(name);
        }
    }
    return names;
}
