// The page frame's copy, equality and stored record.

#include "Book/Frames/PageFrame.h"

#include "Book/BookStreamStatus.h"
#include "Book/Frames/PageFrameLeaves.h"
#include "Collections/BinaryStream.h"
#include "Utility/UT_StreamHelpers.h"

// Copies, compares and streams a page frame. Write and Read pass through the record in one order:
// name, items, flows, thumbnail, frame tree, second name. Read leaves off sooner for older
// versions, and ReadChildren fills the items and flows from the storage when the record has none.
// Both loading paths make nodes from the item list when no tree came with it.
PageFrame::PageFrame(const PageFrame& source, UT_ReferenceResolver& context)
    : PersistentComposite(source), name_(source.name_), items_(this, source.items_, context),
      flows_(source.flows_, context), frameTree_(source.frameTree_, context),
      secondName_(source.secondName_), hitList_(items_), thumbnail_(source.thumbnail_) {
    RecordCopyOf(source, context);
}

// The thumbnail takes no part, so frames that differ only there are equal.
bool PageFrame::Equals(const PageFrame& other) const {
    return flows_.Equals(other.flows_) && items_.Equals(other.items_) &&
           frameTree_.Equals(other.frameTree_) && name_ == other.name_ &&
           secondName_ == other.secondName_;
}

// The list comes first, then a pass over its items on the same stream; Write emits the two in that
// order.
UT_TypedError PageFrame::ReadItems(coll::BinaryInStream& in) {
    const UT_TypedError status = items_.ReadVersioned(in);
    return status.IsOk() ? items_.ApplyToAll(in) : status;
}

UT_TypedError PageFrame::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    UT_TypedError status = BookStreamStatus(in);
    if (!status.IsOk() || !ItemsInRecord()) {
        return status;
    }
    status = ReadItems(in);
    if (status.IsOk()) {
        status = flows_.ReadVersioned(in);
    }
    if (status.IsOk() && VersionAtLeast(1, 3)) {
        status = thumbnail_.ReadVersioned(in);
    }
    if (!status.IsOk()) {
        return status;
    }
    // Records before 1.4 hold neither a tree nor a second name, so nodes are made from the items
    // just read and reading ends here.
    if (!VersionAtLeast(1, 4)) {
        for (size_t i = 0; i < items_.GetCount(); ++i) {
            PrependNodesOf(*items_.ItemAt(i));
        }
        return status;
    }
    status = frameTree_.ReadVersioned(in);
    if (status.IsOk() && VersionAtLeast(1, 5)) {
        ReadString(in, secondName_);
        status = BookStreamStatus(in);
    }
    return status;
}

// Puts out every part without a version test, which is the layout Read expects from 1.5 on.
UT_TypedError PageFrame::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    UT_TypedError status = items_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        status = items_.ApplyToAllWithTwoArgs(out, inPlace);
    }
    if (status.IsOk()) {
        status = flows_.WriteVersioned(out, inPlace);
    }
    if (status.IsOk()) {
        status = thumbnail_.WriteVersioned(out, inPlace);
    }
    if (status.IsOk()) {
        status = frameTree_.WriteVersioned(out, inPlace);
    }
    if (!status.IsOk()) {
        return status;
    }
    WriteString(out, secondName_);
    return BookStreamStatus(out);
}

UT_TypedError PageFrame::ReadChildren(Storage& storage) {
    // From 1.1 the record holds the items and flows (an empty frame none): the storage has no
    // members of them, and reading them again would hold every item twice.
    if (ItemsInRecord()) {
        return UT_TypedError::Ok();
    }
    UT_TypedError status = items_.AttachAndLoad(storage);
    if (status.IsOk()) {
        status = flows_.AttachAndLoad(storage);
    }
    // A tree that already has nodes is kept; adding more would give items a second set.
    if (status.IsOk() && frameTree_.GetChildList().GetCount() == 0) {
        for (size_t i = 0; i < items_.GetCount(); ++i) {
            PrependNodesOf(*items_.ItemAt(i));
        }
    }
    return status;
}
