#include "Workspace/Workspace.h"

Workspace::Workspace() : WorkSpaceItemRefVector(kInitialCapacity) {}

Workspace::~Workspace() = default;

void Workspace::AddItem(WorkSpaceItem* item) {
    (void)Entries().AppendTarget(item, RefHold::Inline);
}

int32_t Workspace::AddItemReport(WorkSpaceItem* item) {
    const uint32_t before = GetCount();
    AddItem(item);
    return GetCount() > before ? 1 : 0;
}

int32_t Workspace::RemoveItem(WorkSpaceItem* item) {
    const int32_t index = Entries().IndexOf(item);
    if (index < 0) {
        return 0;
    }
    // The entry goes with its hold; when it held the item, the item becomes owned by its
    // remaining references (deleted now when there are none).
    (void)RemoveAt(static_cast<uint32_t>(index));
    return 1;
}

UT_TypedError Workspace::AppendCopy(const WorkSpaceItemRef& source, UT_ReferenceResolver& context) {
    (void)Entries().AppendCopy(source, context);
    return UT_TypedError::Ok();
}

UT_TypedError Workspace::ReadElement(coll::BinaryInStream& in, WorkSpaceItemRef*& element) {
    WorkSpaceItemRef read;
    const UT_TypedError status = read.ReadVersioned(in);
    element = nullptr;
    if (status.IsOk()) {
        element = &Entries().Append(read);
    }
    return status;
}
