/*
 * Hands a request from a set reference or a page item on to the object that can carry it out, or
 * answers with a BookError when there is none. The two forwarding functions share one lookup and
 * return the target's status unchanged.
 */
#include "BookInterface/BookWorkspaceHelpers.h"

#include "Book/BookError.h"
#include "Book/Items/FrameHolder.h"
#include "Book/Items/FrameItem.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sets/SetRef.h"

UT_TypedError DuplicateSetRefInSection(const SetRef& ref) {
    // The cast gives null both for no bundle and for one that is not a PageBundle, so both end in
    // SectionState.
    auto* section = dynamic_cast<PageBundle*>(ref.GetBundle());
    return section != nullptr ? section->DuplicateSetRef(ref) : BookError(BookError::SectionState);
}

namespace {

FrameForwardTarget* ForwardTargetOf(PageItemInterface* item) {
    FrameItem* frame = item != nullptr ? item->GetFrameItem() : nullptr;
    FrameHolder* holder = frame != nullptr ? frame->GetHolder() : nullptr;
    return holder != nullptr ? holder->GetForwardTarget() : nullptr;
}

} // namespace

UT_TypedError FrameItemForwardText(int32_t argument, PageItemInterface* item) {
    FrameForwardTarget* target = ForwardTargetOf(item);
    return target != nullptr ? target->ForwardText(argument) : BookError(kNotForwarded);
}

UT_TypedError FrameItemForwardImage(int32_t argument, PageItemInterface* item) {
    FrameForwardTarget* target = ForwardTargetOf(item);
    return target != nullptr ? target->ForwardImage(argument) : BookError(kNotForwarded);
}
