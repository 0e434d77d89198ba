/*
 * Finds, counts and removes entries by the item they refer to, whichever reference object the
 * caller passes.
 */
#include "Workspace/WorkSpaceItemRefVector.h"

int32_t WorkSpaceItemRefVector::IndexOf(const WorkSpaceItemRef& entry) const {
    return entries_.IndexOf(entry.Get());
}

void WorkSpaceItemRefVector::Append(const WorkSpaceItemRef& entry) {
    (void)entries_.Append(entry);
}

uint32_t WorkSpaceItemRefVector::CountOf(const WorkSpaceItemRef& entry) const {
    return static_cast<uint32_t>(entries_.CountOf(entry.Get()));
}

int32_t WorkSpaceItemRefVector::Remove(const WorkSpaceItemRef& entry) {
    // IndexOf is virtual, so an override of it also decides which entry goes here; RemoveAll does
    // not pass through it.
    const int32_t index = IndexOf(entry);
    if (index < 0) {
        return 0;
    }
    (void)RemoveAt(static_cast<uint32_t>(index));
    return 1;
}

uint32_t WorkSpaceItemRefVector::RemoveAll(const WorkSpaceItemRef& entry) {
    return static_cast<uint32_t>(entries_.RemoveAll(entry.Get()));
}

UT_TypedError WorkSpaceItemRefVector::AppendCopy(const WorkSpaceItemRef&, UT_ReferenceResolver&) {
    return UT_TypedError::Ok();
}
