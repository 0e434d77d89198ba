/*
 * Stores, compares and frees the entries that join frame nodes into a tree. Writing and comparing
 * are shared by both kinds of entry and go on into the node's subtree; the kinds differ in who
 * deletes the node and in whether they can be read. A link is written with its whole node, just as
 * an owning entry is.
 */
#include "Book/Frames/FrameNodeListEntry.h"

#include "Book/Frames/FrameNode.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <cassert>

FrameNodeListEntryBase::FrameNodeListEntryBase(const IdNameRef& ref, FrameNode* node)
    : ref_(ref), node_(node) {}

FrameNodeListEntryBase::~FrameNodeListEntryBase() = default;

UT_TypedError FrameNodeListEntryBase::Write(coll::BinaryOutStream& out, bool inPlace) {
    assert(node_ != nullptr && "an entry in a child list always has a node");
    const UT_TypedError status = ref_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    return node_->WriteVersioned(out, inPlace);
}

bool FrameNodeListEntryBase::Equals(const FrameNodeListEntryBase& other) const {
    if (ref_.GetId() != other.ref_.GetId() || ref_.GetName() != other.ref_.GetName()) {
        return false;
    }
    if (node_ == nullptr || other.node_ == nullptr) {
        // At least one node is null here, so the pointers are equal only when both are.
        return node_ == other.node_;
    }
    return node_->Equals(*other.node_);
}

FrameNodeListEntry::FrameNodeListEntry() : FrameNodeListEntryBase(IdNameRef(), nullptr) {}

// The base keeps a plain pointer, so ownership passes from the unique_ptr to this class's
// destructor.
FrameNodeListEntry::FrameNodeListEntry(const IdNameRef& ref, std::unique_ptr<FrameNode> node)
    : FrameNodeListEntryBase(ref, node.release()) {}

FrameNodeListEntry::FrameNodeListEntry(const FrameNodeListEntryBase& source,
                                       UT_ReferenceResolver& context)
    : FrameNodeListEntryBase(source.GetNamedRef(), source.GetNode() != nullptr
                                                       ? new FrameNode(*source.GetNode(), context)
                                                       : nullptr) {}

FrameNodeListEntry::~FrameNodeListEntry() {
    delete node_;
}

UT_TypedError FrameNodeListEntry::Read(coll::BinaryInStream& in) {
    const UT_TypedError status = ref_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    // A second read replaces the first node. The new node is stored before it is read, so the
    // destructor frees it even when reading fails.
    delete node_;
    node_ = new FrameNode();
    return node_->ReadVersioned(in);
}

FrameNodeListLink::FrameNodeListLink(const IdNameRef& ref, FrameNode& node)
    : FrameNodeListEntryBase(ref, &node) {}

UT_TypedError FrameNodeListLink::Read(coll::BinaryInStream&) {
    return PersistentStorageError(PersistentStorageError::UnknownKind);
}
