/*
 * Ties a story to a page flow by page reference and name, and looks the flow up anew on each
 * request instead of keeping a pointer to it. Reading and writing must keep the same order, name
 * before page. Releasing reaches further than lookup: it visits the page's whole frame set, not
 * just the frame shown.
 */
#include "Book/Articles/FlowPair.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookStreamStatus.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Sets/SetRef.h"
#include "Utility/UT_StreamHelpers.h"

FlowPair::FlowPair(SetRef* page, std::string_view pageFlowName)
    : page_(page), name_(pageFlowName) {}

FlowPair::FlowPair(const FlowPair& source, UT_ReferenceResolver& context)
    : PersistentObject(source), name_(source.name_) {
    page_.ResolveCopyOf(source.page_, context);
    // The context gave no copy of the page, so the new pair refers to the original one.
    if (!page_ && source.page_) {
        page_.Assign(source.page_);
    }
}

FlowPair::~FlowPair() = default;

UT_TypedError FlowPair::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    return page_.ReadVersioned(in);
}

UT_TypedError FlowPair::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    return page_.WriteVersioned(out, inPlace);
}

PageFlowEntry* FlowPair::GetPageFlow() const {
    const PageFrame* frame = page_ ? page_->GetCurrentFrame() : nullptr;
    return frame != nullptr ? frame->FindFlowByName(name_) : nullptr;
}

bool FlowPair::HasFilledFlow() const {
    return page_ && page_->HasFilledFlowNamed(name_);
}

bool FlowPair::IsDuplicateOf(const FlowPair& other) const {
    return &other != this && page_.Get() == other.page_.Get() && name_ == other.name_;
}

bool FlowPair::Equals(const FlowPair& other) const {
    // The second test is true when just one page is null. Below it both are set or both are null,
    // and two null pages count as equal.
    if (name_ != other.name_ || !page_ != !other.page_) {
        return false;
    }
    return !page_ || page_->Equals(*other.page_);
}

void FlowPair::ReleaseStory(const ArticleFlowEntry& story) const {
    if (page_) {
        ReleaseStory(*page_, name_, story);
    }
}

void FlowPair::ReleaseStory(const SetRef& page, std::string_view pageFlowName,
                            const ArticleFlowEntry& story) {
    const PageFrameSet* set = page.GetFrameSet();
    for (uint32_t i = 0; set != nullptr && i < set->GetCount(); ++i) {
        const PageFrame* frame = set->FrameAt(i);
        PageFlowEntry* flow = frame != nullptr ? frame->FindFlowByName(pageFlowName) : nullptr;
        // A flow that names another story by now keeps it.
        if (flow != nullptr && flow->GetArticleFlow() == &story) {
            flow->SetArticleFlow(nullptr);
        }
    }
}
