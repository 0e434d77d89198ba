/*
 * Answers style names from a table's own styles together with those of chained or linked tables.
 * The Through helpers hold each search order, and the public look-ups run them inside Searching,
 * so that ArticleStyleTable can combine the helpers of both parents in one search. Chain links are
 * plain pointers kept in both directions, whereas a link is a reference held in linked_. Whatever
 * changes a chain or link must call Invalidate on the tables whose search path changed, and
 * ReachGeneration takes the neighbours' generations into account.
 */
#include "Style/LocalStyleTable.h"

#include "Collections/BinaryStream.h"

#include <algorithm>
#include <vector>

// LocalStyleTable

LocalStyleTable::LocalStyleTable(const LocalStyleTable& other, UT_ReferenceResolver& resolver)
    : StyleTable(other, resolver) {}

// Joins the two neighbours, so that neither keeps a pointer to this table: in A, B, C the end of B
// leaves A and C pointing at each other.
LocalStyleTable::~LocalStyleTable() {
    if (previous_ != nullptr) {
        previous_->next_ = next_;
    }
    if (next_ != nullptr) {
        next_->previous_ = previous_;
    }
    // The table in front now searches another chain.
    if (previous_ != nullptr) {
        previous_->Invalidate();
    }
}

bool LocalStyleTable::ChainTable(LocalStyleTable* table) {
    // A previous table means it already stands behind another one. The first table of another
    // chain has none and passes.
    if (table == nullptr || table == this || table->previous_ != nullptr) {
        return false;
    }
    // If this table stood somewhere behind the newcomer, putting the newcomer behind it would
    // close a loop.
    for (const LocalStyleTable* at = table->next_; at != nullptr; at = at->next_) {
        if (at == this) {
            return false;
        }
    }
    // With A -> B and X -> Y, chaining X to A gives A -> X -> B, and Y is cut off to head its own
    // chain. Had A no next table, X would keep Y, giving A -> X -> Y.
    if (next_ != nullptr) {
        if (table->next_ != nullptr) {
            table->next_->previous_ = nullptr;
        }
        table->next_ = next_;
        next_->previous_ = table;
    }
    next_ = table;
    table->previous_ = this;
    Invalidate();
    table->Invalidate();
    return true;
}

void LocalStyleTable::UnchainNext() {
    LocalStyleTable* leaving = next_;
    if (leaving == nullptr) {
        return;
    }
    next_ = leaving->next_;
    if (next_ != nullptr) {
        next_->previous_ = this;
    }
    // Both pointers are cleared, as ChainTable refuses a table that still has a previous one.
    leaving->next_ = nullptr;
    leaving->previous_ = nullptr;
    Invalidate();
    leaving->Invalidate();
}

// The larger of the two, so that a newer generation behind this table shows here even when its own
// styles are unchanged.
uint64_t LocalStyleTable::ChainGeneration() const {
    return std::max(OwnGeneration(), next_ != nullptr ? next_->Generation() : 0);
}

uint64_t LocalStyleTable::ReachGeneration() const {
    return ChainGeneration();
}

const Style* LocalStyleTable::FindThroughChain(std::string_view name) const {
    if (next_ != nullptr) {
        // A virtual call: a chained article table also searches its linked table, and a style
        // found there comes before the own styles here.
        if (const Style* style = next_->FindStyle(name)) {
            return style;
        }
    }
    return FindOwnStyle(name);
}

// Only yes or no matters here, so the own styles can be asked first, unlike in FindThroughChain.
bool LocalStyleTable::ContainsThroughChain(std::string_view name) const {
    return FindOwnStyle(name) != nullptr || (next_ != nullptr && next_->Contains(name));
}

void LocalStyleTable::CollectThroughChain(UT_StringList& names, std::string_view category) const {
    if (next_ != nullptr) {
        next_->CollectNames(names, category);
    }
    CollectOwnNames(names, category);
}

const Style* LocalStyleTable::FindStyle(std::string_view name) const {
    return Searching<const Style*>(nullptr,
                                   [&]() -> const Style* { return FindThroughChain(name); });
}

bool LocalStyleTable::Contains(std::string_view name) const {
    return Searching(false, [&] { return ContainsThroughChain(name); });
}

void LocalStyleTable::CollectNames(UT_StringList& names, std::string_view category) const {
    (void)Searching(true, [&] {
        // The true returned afterwards only gives Searching a result to pass on; the names are
        // what counts.
        CollectThroughChain(names, category);
        return true;
    });
}

std::unique_ptr<StyleTable> LocalStyleTable::Clone(UT_ReferenceResolver& resolver) const {
    return std::make_unique<LocalStyleTable>(*this, resolver);
}

// LinkedStyleTable

LinkedStyleTable::LinkedStyleTable(StyleTable* linked) {
    (void)SetLinkedTable(linked);
}

LinkedStyleTable::LinkedStyleTable(const LinkedStyleTable& other, UT_ReferenceResolver& resolver)
    : StyleTable(other, resolver), linked_(other.linked_) {}

// Follows links only, not chains, and stops at a table that is not a linked one. The tables seen
// are remembered because the walk may enter a loop that leaves this table out, such as B -> C ->
// B, and would otherwise never end. Null gives false, so a link can be removed.
bool LinkedStyleTable::LinksBackHere(const StyleTable* table) const {
    std::vector<const StyleTable*> seen;
    while (table != nullptr) {
        if (table == this) {
            return true;
        }
        if (std::find(seen.begin(), seen.end(), table) != seen.end()) {
            return false;
        }
        seen.push_back(table);
        const auto* linked = dynamic_cast<const LinkedStyleTable*>(table);
        table = linked != nullptr ? linked->linked_.Get() : nullptr;
    }
    return false;
}

bool LinkedStyleTable::SetLinkedTable(StyleTable* table) {
    if (LinksBackHere(table)) {
        return false;
    }
    linked_.AssignPointer(table);
    Invalidate();
    return true;
}

uint64_t LinkedStyleTable::LinkGeneration() const {
    return std::max(OwnGeneration(), linked_ ? linked_->Generation() : 0);
}

uint64_t LinkedStyleTable::ReachGeneration() const {
    return LinkGeneration();
}

const Style* LinkedStyleTable::FindThroughLink(std::string_view name) const {
    if (const Style* style = FindOwnStyle(name)) {
        return style;
    }
    return linked_ ? linked_->FindStyle(name) : nullptr;
}

bool LinkedStyleTable::ContainsThroughLink(std::string_view name) const {
    return FindOwnStyle(name) != nullptr || (linked_ && linked_->Contains(name));
}

void LinkedStyleTable::CollectThroughLink(UT_StringList& names, std::string_view category) const {
    CollectOwnNames(names, category);
    if (linked_) {
        linked_->CollectNames(names, category);
    }
}

const Style* LinkedStyleTable::FindStyle(std::string_view name) const {
    return Searching<const Style*>(nullptr,
                                   [&]() -> const Style* { return FindThroughLink(name); });
}

bool LinkedStyleTable::Contains(std::string_view name) const {
    return Searching(false, [&] { return ContainsThroughLink(name); });
}

void LinkedStyleTable::CollectNames(UT_StringList& names, std::string_view category) const {
    (void)Searching(true, [&] {
        CollectThroughLink(names, category);
        return true;
    });
}

std::unique_ptr<StyleTable> LinkedStyleTable::Clone(UT_ReferenceResolver& resolver) const {
    return std::make_unique<LinkedStyleTable>(*this, resolver);
}

UT_TypedError LinkedStyleTable::ReadExtra(coll::BinaryInStream& in) {
    VirtualRef<StyleTable> link;
    (void)link.ReadVersioned(in);
    // SetLinkedTable keeps the old link when it refuses, so the link has to be cleared separately.
    if (!SetLinkedTable(link.Get())) {
        linked_.AssignPointer(nullptr);
        Invalidate();
    }
    return UT_TypedError::Ok();
}

UT_TypedError LinkedStyleTable::WriteExtra(coll::BinaryOutStream& out, bool inPlace) {
    return linked_.WriteVersioned(out, inPlace);
}

// ArticleStyleTable

ArticleStyleTable::ArticleStyleTable(StyleTable* linked) : LinkedStyleTable(linked) {}

// The most derived class constructs the virtual base, so StyleTable is copied once, here, and the
// StyleTable initialisers of both parents are skipped.
ArticleStyleTable::ArticleStyleTable(const ArticleStyleTable& other, UT_ReferenceResolver& resolver)
    : StyleTable(other, resolver), LocalStyleTable(other, resolver),
      LinkedStyleTable(other, resolver) {}

const Style* ArticleStyleTable::FindStyle(std::string_view name) const {
    return Searching<const Style*>(nullptr, [&]() -> const Style* {
        // This already covers the own styles, so FindThroughLink finds nothing new until it
        // reaches the linked table.
        if (const Style* style = FindThroughChain(name)) {
            return style;
        }
        return FindThroughLink(name);
    });
}

bool ArticleStyleTable::Contains(std::string_view name) const {
    return Searching(false,
                     [&] { return ContainsThroughLink(name) || ContainsThroughChain(name); });
}

void ArticleStyleTable::CollectNames(UT_StringList& names, std::string_view category) const {
    (void)Searching(true, [&] {
        CollectThroughLink(names, category);
        CollectThroughChain(names, category);
        return true;
    });
}

std::unique_ptr<StyleTable> ArticleStyleTable::Clone(UT_ReferenceResolver& resolver) const {
    return std::make_unique<ArticleStyleTable>(*this, resolver);
}

// Both parents override this, and a change along either path has to show.
uint64_t ArticleStyleTable::ReachGeneration() const {
    return std::max(ChainGeneration(), LinkGeneration());
}

// The chain adds nothing to the stored data, so the extra part is that of a linked table.
UT_TypedError ArticleStyleTable::ReadExtra(coll::BinaryInStream& in) {
    return LinkedStyleTable::ReadExtra(in);
}

UT_TypedError ArticleStyleTable::WriteExtra(coll::BinaryOutStream& out, bool inPlace) {
    return LinkedStyleTable::WriteExtra(out, inPlace);
}
