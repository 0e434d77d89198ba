/*
 * Gives workspace items their stored form and their copies. Read and Write handle the plain
 * fields, then pass the same stream to ReadExtra and WriteExtra, which add nothing unless a
 * derived item overrides them.
 */
#include "Workspace/WorkSpaceItem.h"

#include "PersistentStorage/PersistentStorageError.h"
#include "Utility/UT_StreamHelpers.h"

// Only PersistentComposite sees the source; the other bases and the fields start at their
// defaults.
WorkSpaceItem::WorkSpaceItem(const WorkSpaceItem& source, UT_ReferenceResolver& context)
    : PersistentComposite(source) {
    RecordCopyOf(source, context);
}

WorkSpaceItem::~WorkSpaceItem() {
    // A derived item's own part is already destroyed here, so none of its overrides can run.
    ReleaseStorage();
}

std::unique_ptr<WorkSpaceItem> WorkSpaceItem::Clone(UT_ReferenceResolver&) const {
    return nullptr;
}

UT_TypedError WorkSpaceItem::ReadExtra(coll::BinaryInStream&) {
    return UT_TypedError::Ok();
}

UT_TypedError WorkSpaceItem::WriteExtra(coll::BinaryOutStream&, bool) {
    return UT_TypedError::Ok();
}

UT_TypedError WorkSpaceItem::Read(coll::BinaryInStream& in) {
    // Locals hold both values until the stream proves good. If ReadExtra then fails, the new name
    // and value stay.
    std::string name;
    ReadString(in, name);
    int32_t value = 0;
    in.Get(value);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    name_ = std::move(name);
    value_ = value;
    return ReadExtra(in);
}

UT_TypedError WorkSpaceItem::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    out.Put(value_);
    return WriteExtra(out, inPlace);
}

namespace {

std::unique_ptr<WorkSpaceItem> MakePlainItem(int32_t) {
    return std::make_unique<WorkSpaceItem>();
}

} // namespace

void RegisterWorkSpaceItemKinds() {
    auto& factory = WorkSpaceItemFactory::Shared();
    // A creator already set for this kind is kept.
    if (!factory.HasCreator(WorkSpaceItem::kKind)) {
        (void)factory.SetCreator(WorkSpaceItem::kKind, &MakePlainItem);
    }
}
