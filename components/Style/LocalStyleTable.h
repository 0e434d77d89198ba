#pragma once

#include "PersistentStorage/PersistentRef.h"
#include "Style/StyleTable.h"

#include <cstdint>
#include <memory>
#include <string_view>

// The derived style tables, which answer a name from more than one place. All three share one
// StyleTable (a virtual base): one set of own styles, one default style name, one string map.
//
// Look-up order of FindStyle:
// - LocalStyleTable (a page item's): the chain first (each chained table asks its own next table
//   before itself, so the far end of the chain is asked first), then the own styles;
// - LinkedStyleTable: the own styles, then the linked table;
// - ArticleStyleTable (an article flow's): the chain, the own styles, then the linked table.

// A table that first asks the tables chained behind it. The chain is neither owned nor stored:
// whoever chains tables (the text link of an article flow) chains them again after reading. A
// table leaves its chain when it is destroyed, and a chain never loops.
class LocalStyleTable : public virtual StyleTable {
public:
    static constexpr int32_t kKind = 1;

    LocalStyleTable() = default;
    // The copy starts outside any chain: a chain is one line of tables, and a copy that shared
    // the source's next table would be left pointing at it when that table goes.
    LocalStyleTable(const LocalStyleTable& other, UT_ReferenceResolver& resolver);
    LocalStyleTable(const LocalStyleTable&) = delete;
    LocalStyleTable& operator=(const LocalStyleTable&) = delete;
    ~LocalStyleTable() override;

    // The table goes right behind this one, taking this table's next as its own next when this
    // table has one. Refused (false, nothing changes) for this table itself, a table that is in a
    // chain already, or a table whose own chain leads back to this one.
    bool ChainTable(LocalStyleTable* table);
    // The table right behind this one leaves the chain, which closes behind it.
    void UnchainNext();
    LocalStyleTable* NextTable() const { return next_; }

    const Style* FindStyle(std::string_view name) const override;
    bool Contains(std::string_view name) const override;
    StyleTable* GetTable() override { return this; }
    int32_t GetKind() const override { return kKind; }
    // The chain's names first, then the own ones.
    void CollectNames(UT_StringList& names, std::string_view category) const override;
    std::unique_ptr<StyleTable> Clone(UT_ReferenceResolver& resolver) const override;

protected:
    uint64_t ReachGeneration() const override;
    uint64_t ChainGeneration() const;
    const Style* FindThroughChain(std::string_view name) const;
    bool ContainsThroughChain(std::string_view name) const;
    void CollectThroughChain(UT_StringList& names, std::string_view category) const;

private:
    LocalStyleTable* next_ = nullptr;
    // The table whose next this one is, so that it can leave the chain when destroyed.
    LocalStyleTable* previous_ = nullptr;
};

// A table that falls back on a linked table, held by a counted reference and stored with it.
class LinkedStyleTable : public virtual StyleTable {
public:
    static constexpr int32_t kKind = 2;

    explicit LinkedStyleTable(StyleTable* linked = nullptr);
    // Linked to the source's linked table.
    LinkedStyleTable(const LinkedStyleTable& other, UT_ReferenceResolver& resolver);

    StyleTable* GetLinkedTable() const { return linked_.Get(); }
    // Refused (false, nothing changes) when following the links from the table leads back here.
    bool SetLinkedTable(StyleTable* table);

    const Style* FindStyle(std::string_view name) const override;
    bool Contains(std::string_view name) const override;
    StyleTable* GetTable() override { return this; }
    int32_t GetKind() const override { return kKind; }
    // The own names first, then the linked table's.
    void CollectNames(UT_StringList& names, std::string_view category) const override;
    std::unique_ptr<StyleTable> Clone(UT_ReferenceResolver& resolver) const override;

protected:
    // The linked reference with its version words. A link that cannot be read, or that would
    // lead back to this table, leaves the table unlinked; the table's read goes on either way.
    UT_TypedError ReadExtra(coll::BinaryInStream& in) override;
    UT_TypedError WriteExtra(coll::BinaryOutStream& out, bool inPlace) override;

    uint64_t ReachGeneration() const override;
    uint64_t LinkGeneration() const;
    const Style* FindThroughLink(std::string_view name) const;
    bool ContainsThroughLink(std::string_view name) const;
    void CollectThroughLink(UT_StringList& names, std::string_view category) const;

private:
    // True when following links from the table (through linked tables) reaches this one.
    bool LinksBackHere(const StyleTable* table) const;

    VirtualRef<StyleTable> linked_;
};

// An article flow's table: the chain of a local table in front, the link of a linked table
// behind.
class ArticleStyleTable : public LocalStyleTable, public LinkedStyleTable {
public:
    static constexpr int32_t kKind = 3;

    explicit ArticleStyleTable(StyleTable* linked = nullptr);
    ArticleStyleTable(const ArticleStyleTable& other, UT_ReferenceResolver& resolver);

    const Style* FindStyle(std::string_view name) const override;
    bool Contains(std::string_view name) const override;
    StyleTable* GetTable() override { return this; }
    int32_t GetKind() const override { return kKind; }
    // The linked table's collection (own, then linked), then the local one (chain, then own).
    void CollectNames(UT_StringList& names, std::string_view category) const override;
    std::unique_ptr<StyleTable> Clone(UT_ReferenceResolver& resolver) const override;

protected:
    UT_TypedError ReadExtra(coll::BinaryInStream& in) override;
    UT_TypedError WriteExtra(coll::BinaryOutStream& out, bool inPlace) override;
    uint64_t ReachGeneration() const override;
};
