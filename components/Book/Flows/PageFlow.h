#pragma once

#include "Book/BookNameTable.h"
#include "Book/Flows/PageFlowEntry.h"
#include "PersistentStorage/PersistentList.h"

#include <memory>
#include <string_view>
#include <vector>

// The page flows of a page frame, by name (a BookNameTable). The collection owns its flows.
//
// Stored form ("PageFlow", version 0.0): the count (uint32), then each flow versioned, in table
// order.
class PageFlow : public PersistentStreamList<PageFlowEntry> {
public:
    PageFlow() = default;
    // A copy of every flow, made through the context.
    PageFlow(const PageFlow& source, UT_ReferenceResolver& context);
    PageFlow(const PageFlow&) = delete;
    PageFlow& operator=(const PageFlow&) = delete;
    ~PageFlow() override;

    std::string_view TypeName() const override { return "PageFlow"; }

    // Keyed by the flow's own name. A flow already there under that name is replaced: its
    // frames leave it and it is deleted.
    [[nodiscard]] UT_TypedError Insert(std::unique_ptr<PageFlowEntry> entry);
    PageFlowEntry* FindByName(std::string_view name) const { return table_.Find(name); }
    uint32_t GetCount() const { return static_cast<uint32_t>(table_.Count()); }
    size_t Count() const override { return table_.Count(); }
    // The same count, and for each flow one of the same name with an equal chain.
    bool Equals(const PageFlow& other) const;
    // Every flow without segments goes over to the target, which then owns it.
    [[nodiscard]] UT_TypedError MoveEmptyFlows(PageFlow& target);

    // PersistentListOf: a flow read whole is inserted; a failed one is deleted.
    UT_TypedError ReadElement(coll::BinaryInStream& in, PageFlowEntry*& element) override;
    void Rewind() override;
    PageFlowEntry* Next() override;

    auto begin() const { return table_.begin(); }
    auto end() const { return table_.end(); }

private:
    BookNameTable<PageFlowEntry> table_;
    std::vector<PageFlowEntry*> walk_;
    size_t cursor_ = 0;
};
