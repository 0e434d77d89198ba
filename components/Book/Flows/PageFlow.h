#pragma once

#include "Book/Flows/PageFlowEntry.h"
#include "Book/Tables/NameTable.h"

#include <memory>
#include <string_view>

// The page flows of a page frame, by name in the 20-bucket name table. The collection owns its
// flows.
//
// Stored form ("PageFlow", version 0.0): the count (uint32), then each flow versioned, in table
// order.
class PageFlow : public NameTable<PageFlowEntry> {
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
    PageFlowEntry* FindByName(std::string_view name) const { return Find(name); }
    // The same count, and for each flow one of the same name with an equal chain.
    bool Equals(const PageFlow& other) const;
    // Every flow without segments goes over to the target, which then owns it.
    [[nodiscard]] UT_TypedError MoveEmptyFlows(PageFlow& target);
};
