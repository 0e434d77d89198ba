/*
 * Presents one book page as a view of the current frame of a set reference, which also links back
 * to its page. Item, flow and group operations go through OnFrame to that frame, and guide
 * operations go to the section found through the same reference. Frame trees are composed from the
 * page's frame and, on request, the masters of the workspace and the section. Replacing a section
 * is passed to the workspace, so it needs SetWorkspace to have been called first. Without a set
 * reference, the accessors give null, 0 or -1 and the frame operations fail with NoSuchPageFrame.
 */
#include "Book/Sections/Page.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/GuideLine.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/PageBundle.h"

Page::Page() : composed_(&basicFrame_), imposition_(UT_PaperSize(1, 0)) {}

// The link runs both ways: the page holds the reference, and the reference points back without
// owning the page.
Page::Page(SetRef& ref) : Page() {
    setRef_.AssignPointer(&ref);
    ref.SetPage(this);
}

Page::~Page() {
    // The back pointer is cleared only while it still names this page; another page may have
    // claimed the reference since, and its link must survive.
    if (setRef_ && setRef_->GetPage() == this) {
        setRef_->SetPage(nullptr);
    }
}

UT_TypedError Page::Read(coll::BinaryInStream& in) {
    // Reading may put another set reference in place, so the old one must first stop pointing at
    // this page.
    if (setRef_ && setRef_->GetPage() == this) {
        setRef_->SetPage(nullptr);
    }
    UT_TypedError status = setRef_.ReadVersioned(in);
    // This runs even when the read failed, so whatever reference is now held points back here.
    if (setRef_) {
        setRef_->SetPage(this);
    }
    // Fields were added by version: a 1.0 record ends after the set reference, a 1.1 record adds
    // the properties and a 1.2 record the imposition. Reading a field that an older record lacks
    // would consume the data that follows it. A 1.1 record therefore leaves the imposition as it
    // was.
    if (status.IsOk() && VersionAtLeast(1, 1)) {
        properties_.Read(in);
        // The properties read returns no status here, so failure is taken from the stream
        // afterwards.
        status = BookStreamStatus(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 2)) {
        status = imposition_.ReadVersioned(in);
    }
    return status;
}

UT_TypedError Page::Write(coll::BinaryOutStream& out, bool inPlace) {
    // The order must match Read: set reference, properties, imposition. All three are written
    // without a version test, and the first failure stops the rest.
    UT_TypedError status = setRef_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        properties_.Write(out);
        status = BookStreamStatus(out);
    }
    if (status.IsOk()) {
        status = imposition_.WriteVersioned(out, inPlace);
    }
    return status;
}

void Page::SetWorkspace(BookHost* workspace) {
    workspace_ = workspace;
}

PageBundle* Page::Section() const {
    // The result is null both without a set reference and when the reference's bundle is not a
    // PageBundle, so callers test for it.
    return setRef_ ? dynamic_cast<PageBundle*>(setRef_->GetBundle()) : nullptr;
}

PageBundle* Page::GetBundle() const {
    return Section();
}

PageBundleInterface* Page::GetSection() const {
    return Section();
}

bool Page::CompareFrameSets(const ListedPage& other) const {
    const auto* page = dynamic_cast<const Page*>(&other);
    // If either page lacks a set reference, the answer is true only when both lack one; a
    // different kind of ListedPage is never equal. Past this test both references can be
    // dereferenced.
    if (page == nullptr || !setRef_ || !page->setRef_) {
        return page != nullptr && !setRef_ && !page->setRef_;
    }
    return setRef_->Equals(*page->setRef_);
}

void Page::LinkMaster(FrameNode& root, const BundleLink* link) {
    // A missing link and a link without a frame both add nothing, so callers may pass null.
    if (FrameNode* tree = link != nullptr ? link->GetLinkedFrame() : nullptr) {
        (void)root.LinkNode(IdNameRef(), *tree);
    }
}

void Page::LinkTrees(FrameNode& root, bool withMasters) {
    PageBundle* section = Section();
    // Without a workspace even the section's own masters are left out, because both pairs depend
    // on this flag.
    const bool masters = withMasters && workspace_ != nullptr;
    if (masters) {
        // The order of linking is workspace leading, section leading, the page's own frame,
        // workspace trailing, section trailing. Changing it changes the order of the root's
        // children.
        LinkMaster(root, workspace_->GetLeadingLink());
        LinkMaster(root, section != nullptr ? &section->GetLeadingLink() : nullptr);
    }
    if (PageFrame* frame = GetPageFrame()) {
        (void)root.LinkNode(IdNameRef(), frame->GetFrameTree());
    }
    if (masters) {
        LinkMaster(root, workspace_->GetTrailingLink());
        LinkMaster(root, section != nullptr ? &section->GetTrailingLink() : nullptr);
    }
}

FrameNode& Page::BuildFrameTree(bool withMasters) {
    // The member root is reused, so without clearing it a second call would link the same trees
    // again. The returned reference is to that member, and the next call changes its content.
    composed_.ClearChildren();
    LinkTrees(composed_, withMasters);
    return composed_;
}

std::unique_ptr<FrameNode> Page::ComposeFrameTree(bool withMasters) {
    // A fresh root owned by the caller leaves the tree from BuildFrameTree untouched. It is built
    // on this page's basicFrame_, so the page must outlive it.
    auto root = std::make_unique<FrameNode>(&basicFrame_);
    LinkTrees(*root, withMasters);
    return root;
}

PageFrame* Page::GetPageFrame() const {
    return setRef_ ? setRef_->GetCurrentFrame() : nullptr;
}

// Shared guard for the frame operations: the frame is looked up at each call, so the operation
// acts on whichever frame is current then. The operation does not run when there is none.
template <class Operation>
UT_TypedError Page::OnFrame(Operation operation) const {
    PageFrameInterface* frame = GetPageFrame();
    return frame != nullptr ? operation(*frame) : BookError(BookError::NoSuchPageFrame);
}

FrameHitList* Page::GetHitList() const {
    PageFrame* frame = GetPageFrame();
    return frame != nullptr ? &frame->GetHitList() : nullptr;
}

ListPageItems* Page::GetItems() const {
    PageFrame* frame = GetPageFrame();
    return frame != nullptr ? &frame->GetItems() : nullptr;
}

PageFlow* Page::GetFlows() const {
    PageFrame* frame = GetPageFrame();
    return frame != nullptr ? &frame->GetFlows() : nullptr;
}

ThumbnailImage* Page::GetThumbnail() const {
    PageFrame* frame = GetPageFrame();
    return frame != nullptr ? &frame->GetThumbnail() : nullptr;
}

void Page::SetThumbnail(const ThumbnailImage& image) {
    if (PageFrame* frame = GetPageFrame()) {
        frame->SetThumbnail(image);
    }
}

void Page::RebuildFrameTree() {
    if (PageFrame* frame = GetPageFrame()) {
        frame->RebuildFrameTree();
    }
}

UT_TypedError Page::AddItem(PageItemInterface& item) {
    return OnFrame([&](PageFrameInterface& frame) { return frame.AddItem(item); });
}

UT_TypedError Page::AddFlow(std::unique_ptr<PageFlowEntry> flow) {
    // The flow is moved only inside the operation; with no current frame it stays in the parameter
    // and is destroyed on return.
    return OnFrame([&](PageFrameInterface& frame) { return frame.AddFlow(std::move(flow)); });
}

UT_TypedError Page::RemoveItem(PageItemInterface& item) {
    return OnFrame([&](PageFrameInterface& frame) { return frame.RemoveItem(item); });
}

UT_TypedError Page::BringToFront(PageItemInterface& item) {
    return OnFrame([&](PageFrameInterface& frame) { return frame.BringToFront(item); });
}

UT_TypedError Page::SendToBack(PageItemInterface& item) {
    return OnFrame([&](PageFrameInterface& frame) { return frame.SendToBack(item); });
}

UT_TypedError Page::AddToGroup(PageItemInterface& group, PageItemInterface& item,
                               int32_t position) {
    return OnFrame(
        [&](PageFrameInterface& frame) { return frame.AddToGroup(group, item, position); });
}

UT_TypedError Page::RemoveFromGroup(PageItemInterface& group, PageItemInterface& item) {
    return OnFrame([&](PageFrameInterface& frame) { return frame.RemoveFromGroup(group, item); });
}

UT_TypedError Page::Ungroup(PageItemInterface& group) {
    return OnFrame([&](PageFrameInterface& frame) { return frame.Ungroup(group); });
}

int32_t Page::GetPageNumber() const {
    // A page outside a workspace has no number and answers 0.
    return workspace_ != nullptr ? workspace_->GetPageNumber(*this) : 0;
}

UT_TypedError Page::AddFrame(PageFrame& frame, int32_t position) {
    if (!setRef_) {
        return BookError(BookError::NoSuchPageFrame);
    }
    return setRef_->AddFrame(frame, position);
}

UT_TypedError Page::AddFrameCopy(const PageFrame& frame, int32_t position) {
    // Nothing is copied for a page that has no set to take the copy.
    if (!setRef_ || setRef_->GetFrameSet() == nullptr) {
        return BookError(BookError::NoSuchPageFrame);
    }
    CloneContext context;
    auto copy = std::make_unique<PageFrame>(frame, context);
    const UT_TypedError status = AddFrame(*copy, position);
    // On failure the copy is still held here and is deleted on return. On success it is released,
    // because the frame set then keeps it.
    if (status.IsOk()) {
        (void)copy.release();
    }
    return status;
}

// The workspace may delete this page (with its section) before answering: nothing of the page
// is touched after the call.
UT_TypedError Page::InsertSection(PageBundleInterface& section, BookHost::ArticleList& leftovers,
                                  const ArticleFlow& drop) {
    PageBundle* own = Section();
    // Both are needed: the section is what gets replaced, and the workspace does the replacing.
    if (own == nullptr || workspace_ == nullptr) {
        return BookError(BookError::SectionState);
    }
    return workspace_->ReplaceSection(section.GetBundle(), *own, leftovers, drop);
}

UT_TypedError Page::InsertSectionByName(std::string_view name, BookHost::ArticleList& leftovers,
                                        const ArticleFlow& drop) {
    PageBundle* own = Section();
    if (own == nullptr || workspace_ == nullptr) {
        return BookError(BookError::SectionState);
    }
    // The name is passed on unresolved, so a name that finds nothing is for the workspace to
    // report.
    return workspace_->ReplaceSectionWithPublished(name, *own, leftovers, drop);
}

UT_TypedError Page::AddToArticleFlow(ArticleFlowEntry& flow, std::string_view pageFlowName) {
    if (!setRef_) {
        return BookError(BookError::NoSuchPageFrame);
    }
    return flow.AddFlowPair(*setRef_, pageFlowName, -1);
}

UT_TypedError Page::NextFrame() {
    // A missing set reference and a reference that cannot advance give the same error.
    return setRef_ && setRef_->NextFrame() ? UT_TypedError::Ok()
                                           : BookError(BookError::NoSuchPageFrame);
}

void Page::RemoveCurrentFrame() {
    if (setRef_) {
        (void)setRef_->RemoveCurrentFrame();
    }
}

UT_TypedError Page::SelectFrameAt(int32_t index) {
    PageFrameSet* set = setRef_ ? setRef_->GetFrameSet() : nullptr;
    // Negative indexes are refused before FrameAt is asked, and a null answer from it counts as an
    // index with no frame.
    PageFrame* frame = set != nullptr && index >= 0 ? set->FrameAt(index) : nullptr;
    if (frame == nullptr) {
        return BookError(BookError::NoSuchPageFrame);
    }
    setRef_->SelectFrame(*frame);
    return UT_TypedError::Ok();
}

int32_t Page::IndexOfCurrentFrame() const {
    PageFrameSet* set = setRef_ ? setRef_->GetFrameSet() : nullptr;
    // -1 here means there is no set; otherwise the set looks up the current frame.
    return set != nullptr ? set->IndexOfFrame(GetPageFrame()) : -1;
}

int32_t Page::GetFrameCount() const {
    PageFrameSet* set = setRef_ ? setRef_->GetFrameSet() : nullptr;
    return set != nullptr ? static_cast<int32_t>(set->GetCount()) : 0;
}

UT_TypedError Page::AddToSectionList(std::unique_ptr<GuideLine> guide) {
    PageBundle* section = Section();
    // Guides belong to the section, so one added through this page is shared with the section's
    // other pages. Without a section the guide is destroyed on return.
    return section != nullptr ? section->AddGuide(std::move(guide))
                              : BookError(BookError::SectionState);
}

UT_TypedError Page::RemoveFromSectionList(const GuideLine& key) {
    PageBundle* section = Section();
    return section != nullptr ? section->RemoveGuide(key) : BookError(BookError::SectionState);
}

OrderedList* Page::GetSectionList() const {
    PageBundle* section = Section();
    // The pointer leads into the section's own list, so it must not be used after the section is
    // gone.
    return section != nullptr ? &section->GetGuides() : nullptr;
}
