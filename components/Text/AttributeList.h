#pragma once

#include "PersistentStorage/Persistent.h"
#include "Utility/UT_ReferenceResolver.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

class AttributeState;
class Text;
class TextRange;

// Information of one kind hung on the characters of a Text (style runs, typesetting data) that
// follows the characters through edits. The text tells every list of its edits and copies, and
// stores each list (Read/Write behind its version header) after the list's factory index.
//
// Lists that can be stored are made by that index through UT_FactoryTable<AttributeList>: the
// library that owns a kind sets its creator there (and makes its AttributeListKind) from its one
// Register...() call.
class AttributeList : public PersistentObject {
public:
    AttributeList() = default;
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;
    ~AttributeList() override;

    // A new list equal to this one, the references it holds copied through the resolver.
    virtual std::unique_ptr<AttributeList> Clone(UT_ReferenceResolver& resolver) const = 0;
    // Copies this list's contents into the list of the same kind of another text.
    virtual void CopyInto(Text& text) const = 0;
    virtual uint32_t KindId() const = 0;
    // A new state walking this list.
    virtual std::unique_ptr<AttributeState> CreateState() = 0;
    virtual void Dump(std::ostream& out) const;
    // Where the kind's creator stands in UT_FactoryTable<AttributeList>; stored before the list.
    virtual uint32_t FactoryIndex() const = 0;
    // Called once a text and all its lists have been read: bind what the list holds to it.
    virtual void AttachText(Text& text) = 0;
    // Called before the characters of the range (end inclusive) are deleted; the list adjusts
    // itself and answers false to refuse the deletion.
    virtual bool AllowDelete(const TextRange& range) = 0;
    // Called after characters were inserted or appended, with the range of the new ones.
    virtual void Inserted(const TextRange& range) = 0;
    // Called right after `count` characters from `at` were deleted (the deletion the lists
    // allowed), before anything else moves.
    virtual void Deleted(int32_t /*at*/, int32_t /*count*/) {}
    // Called when the text is about to write its markers: a list that keeps places as offsets
    // of its own makes positions for those it stores.
    virtual void BeforeStore() {}
    // Tells apart several lists of one kind in one text.
    virtual uint32_t SubKind() const { return 0; }
    virtual void SetSubKind(uint32_t) {}
    // The value a named range of the text shows; the style runs answer it from their table.
    virtual std::string NamedItemValue(std::string_view name) const;
};

// One registered kind of attribute list, found by its id when a text needs a list of it. A kind
// is registered while the object lives; it enters at the front of the process-wide kind list.
class AttributeListKind {
public:
    explicit AttributeListKind(uint32_t id);
    AttributeListKind(const AttributeListKind&) = delete;
    AttributeListKind& operator=(const AttributeListKind&) = delete;
    virtual ~AttributeListKind();

    uint32_t Id() const { return id_; }
    virtual std::unique_ptr<AttributeList> Create() const = 0;

private:
    friend std::unique_ptr<AttributeList> CreateAttributeList(uint32_t id);

    AttributeListKind* next_ = nullptr;
    uint32_t id_;
};

// A new, empty list of the most recently registered kind with that id; none for an unknown id.
std::unique_ptr<AttributeList> CreateAttributeList(uint32_t id);
