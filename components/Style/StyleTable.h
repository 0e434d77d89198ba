#pragma once

#include "Collections/BucketTable.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/PersistentList.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"
#include "Style/Style.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_ReferenceResolver.h"
#include "Utility/UT_StringList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class StyleTable;

// The styles of one table, owned and keyed by name (byte for byte) in 10 buckets by the name's
// hash. Stored as a list: the count (uint32), then each style with its version words, in table
// order. Every style taken in gets the owning table as its table.
class StyleSet : public PersistentStreamList<Style> {
public:
    static constexpr size_t kBucketCount = 10;

    explicit StyleSet(StyleTable* owner);
    StyleSet(const StyleSet&) = delete;
    StyleSet& operator=(const StyleSet&) = delete;
    ~StyleSet() override;

    // Takes the style in, deleting a style of the same name that was there; answers the style.
    Style* Insert(std::unique_ptr<Style> style);
    // Deletes the style of that name, if any; true when there was one. No style is left pointing
    // at it as its parent.
    bool Remove(std::string_view name);
    // Takes the style of that name out without deleting it (for renaming: take out, rename,
    // insert again).
    std::unique_ptr<Style> Take(std::string_view name);
    Style* Find(std::string_view name) const;
    size_t Count() const override { return styles_.Count(); }
    void Clear();

    // Copies every style of the other set into this one.
    void CopyFrom(const StyleSet& other);

    UT_TypedError ReadElement(coll::BinaryInStream& in, Style*& element) override;
    void Rewind() override;
    Style* Next() override;

    struct NameHash {
        uint32_t operator()(const std::string& name) const;
    };
    using Table = coll::BucketTable<std::string, std::unique_ptr<Style>, NameHash>;
    Table::const_iterator begin() const { return styles_.begin(); }
    Table::const_iterator end() const { return styles_.end(); }

private:
    StyleTable* owner_;
    Table styles_;
    std::optional<Table::const_iterator> cursor_;
};

// The named collection of styles that text refers to by name: the book's own, and the base of
// the derived tables that search further places (LocalStyleTable.h). A table names a default
// style ("Normal" unless changed), stores itself with its styles, and is a registered, counted
// object, so styles and text runs store references to it and find it again by (file, id).
//
// Kinds: 0 StyleTable, 1 LocalStyleTable, 2 LinkedStyleTable, 3 ArticleStyleTable; a stored
// reference writes the kind and a reader re-creates the class through the style-table factory
// (creators for 0, 1 and 3).
//
// Stored form (version 1.1): default style name, the style set (with its version words), the
// derived table's extra part, the string map (1.1 on). An empty stored default name reads as
// "Normal".
class StyleTable : public PersistentObject, public Registration<StyleTable>, public SharedCount {
public:
    static constexpr int32_t kKind = 0;

    StyleTable();
    // Copies every style and the default style name; the string map starts empty and the copy
    // is neither registered nor counted.
    StyleTable(const StyleTable& other);
    // As above, and the copy answers the resolver's requests for the source.
    StyleTable(const StyleTable& other, UT_ReferenceResolver& resolver);
    StyleTable& operator=(const StyleTable&) = delete;
    ~StyleTable() override;

    std::string_view TypeName() const override { return "StyleTable"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // The style this table answers for the name; derived tables search further places.
    virtual const Style* FindStyle(std::string_view name) const;
    // True when the table (or a table it searches) holds a style of that name.
    virtual bool Contains(std::string_view name) const;
    virtual StyleTable* GetTable() { return this; }
    virtual int32_t GetKind() const { return kKind; }
    // Appends the names of the styles tagged with the category (ignoring case) that the list does
    // not hold yet.
    virtual void CollectNames(UT_StringList& names, std::string_view category) const;
    // A copy of the table's class made through the resolver; the caller owns it.
    virtual std::unique_ptr<StyleTable> Clone(UT_ReferenceResolver& resolver) const;

    // The style of the default style name as FindStyle answers it, or DefaultStyle; never none.
    const Style& DefaultStyle() const;
    const std::string& GetDefaultStyleName() const { return defaultName_; }
    void SetDefaultStyleName(std::string_view name);

    // Moves on whenever what FindStyle answers may have changed: a style of this table or of a
    // table searched through it deleted, added, renamed or re-parented, a chain or a link
    // changed, the default style name changed. A holder of styles found by name (a parent cache,
    // a resolver along text) looks them up again when it has moved on; changes to tables this
    // one does not search leave it where it is.
    uint64_t Generation() const;
    // Marks a change of this table's own answers.
    void Invalidate();

    // The table's own style of exactly that name, whatever the table's kind.
    Style* FindOwnStyle(std::string_view name) const { return styles_.Find(name); }
    StyleSet& Styles() { return styles_; }
    const StyleSet& Styles() const { return styles_; }

    // Entries stored with the table and read back unchanged; their meaning is the callers'.
    std::map<std::string, std::string>& StringMap() { return stringMap_; }

    // The same number of styles, and for each style one of the same name in the other table that
    // is equal to it. Default names, string maps and registration take no part.
    bool IsEqual(const StyleTable& other) const;

    // The empty name every named text item asks its table for.
    static const std::string& EmptyName();

protected:
    // The derived tables' part of the stored form, between the styles and the string map.
    virtual UT_TypedError ReadExtra(coll::BinaryInStream&) { return UT_TypedError::Ok(); }
    virtual UT_TypedError WriteExtra(coll::BinaryOutStream&, bool) { return UT_TypedError::Ok(); }

    // Runs a search of this table. Searches of tables that point at each other (from a damaged
    // book) stop where they began: a table already being searched answers `none`. The mark goes
    // however the search ends.
    template <class Result, class Search>
    Result Searching(Result none, Search search) const {
        if (searching_) {
            return none;
        }
        const SearchMark mark(searching_);
        return search();
    }

    // The generation of this table folded with those of the tables it searches further.
    virtual uint64_t ReachGeneration() const { return generation_; }
    uint64_t OwnGeneration() const { return generation_; }

    // The own styles of the category, not yet in the list, appended.
    void CollectOwnNames(UT_StringList& names, std::string_view category) const;

private:
    // Sets the flag while it lives.
    class SearchMark {
    public:
        explicit SearchMark(bool& flag) : flag_(flag) { flag_ = true; }
        SearchMark(const SearchMark&) = delete;
        SearchMark& operator=(const SearchMark&) = delete;
        ~SearchMark() { flag_ = false; }

    private:
        bool& flag_;
    };

    StyleSet styles_;
    std::string defaultName_;
    std::map<std::string, std::string> stringMap_;
    mutable bool searching_ = false;
    uint64_t generation_;
};

// Walks the styles of a table in table order: it stands on the first style when made.
class StyleTableIterator {
public:
    explicit StyleTableIterator(const StyleTable& table);
    // Steps to the following style; false once past the last.
    bool Next();
    // The style it stands on, or none.
    Style* Current() const;

private:
    StyleSet::Table::const_iterator at_;
    StyleSet::Table::const_iterator end_;
};

// How references to style tables store and re-create their targets: the kind through GetKind,
// a new table of a stored kind through the style-table factory, copies through Clone.
template <>
struct PersistentRefTraits<StyleTable> {
    static std::unique_ptr<StyleTable> Create() { return std::make_unique<StyleTable>(); }
    static std::unique_ptr<StyleTable> Copy(const StyleTable& source,
                                            UT_ReferenceResolver& resolver) {
        return source.Clone(resolver);
    }
    static int32_t KindOf(const StyleTable& target) { return target.GetKind(); }
    static std::unique_ptr<StyleTable> CreateKind(int32_t kind) {
        return UT_FactoryTable<StyleTable>::Shared().Create(kind);
    }
    static std::unique_ptr<StyleTable> CopyVirtual(const StyleTable& source,
                                                   UT_ReferenceResolver& resolver) {
        return source.Clone(resolver);
    }
};

// Enters the creators of the style-table kinds 0, 1 and 3 into the style-table factory. Called
// by RegisterStyleKinds(); a repeated call changes nothing.
void RegisterStyleTableKinds();
