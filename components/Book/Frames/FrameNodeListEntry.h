#pragma once

#include "Book/Items/IdNameRef.h"
#include "PersistentStorage/Persistent.h"

#include <cstdint>
#include <memory>
#include <string_view>

class FrameNode;
class UT_ReferenceResolver;

// One child of a frame-tree node: the child node and the named reference it is filed under.
// The tree gives the reference no meaning; the page renderer reads it as the child's
// combination with its parent (the id its mode, the name a combination function).
//
// Stored form (versioned by the child list, version 0.0): the named reference, versioned, then
// the node, versioned. A tree read back always owns its nodes.
class FrameNodeListEntryBase : public PersistentObject {
public:
    FrameNodeListEntryBase(const IdNameRef& ref, FrameNode* node);
    FrameNodeListEntryBase(const FrameNodeListEntryBase&) = delete;
    FrameNodeListEntryBase& operator=(const FrameNodeListEntryBase&) = delete;
    // Leaves the node alone; an owning entry deletes it.
    ~FrameNodeListEntryBase() override;

    // The entry's interface.
    virtual int32_t GetId() const { return ref_.GetId(); }
    virtual FrameNode* GetNode() const { return node_; }
    virtual const IdNameRef& GetNamedRef() const { return ref_; }
    virtual FrameNodeListEntryBase& GetEntry() { return *this; }
    virtual void SetId(int32_t id) { ref_.SetId(id); }
    virtual void SetName(std::string_view name) { ref_.SetName(name); }
    // Whether destroying the entry destroys its node.
    virtual bool OwnsNode() const = 0;

    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    // Same id, the same name byte for byte, and equal nodes.
    bool Equals(const FrameNodeListEntryBase& other) const;

protected:
    IdNameRef ref_;
    FrameNode* node_;
};

// An entry that owns its node: made for a node the tree creates itself, read from a file or
// copied from another tree.
class FrameNodeListEntry final : public FrameNodeListEntryBase {
public:
    // Empty reference and no node, until it is read.
    FrameNodeListEntry();
    FrameNodeListEntry(const IdNameRef& ref, std::unique_ptr<FrameNode> node);
    // The reference and a deep copy of the source's node, made through the context.
    FrameNodeListEntry(const FrameNodeListEntryBase& source, UT_ReferenceResolver& context);
    ~FrameNodeListEntry() override;

    bool OwnsNode() const override { return true; }
    // The reference, then a new node; a node that fails to read stays with the entry.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
};

// An entry that joins a node owned elsewhere into a tree: a page linking the trees of its
// masters and its frame, a group linking its members' nodes.
class FrameNodeListLink final : public FrameNodeListEntryBase {
public:
    FrameNodeListLink(const IdNameRef& ref, FrameNode& node);

    bool OwnsNode() const override { return false; }
    // Never read: a stored link comes back as an owning entry.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
};
