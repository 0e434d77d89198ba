/*
 * Keeps page flows in a table by name. Copying and moving both go through Insert, so a flow that
 * arrives under a name already in use replaces the one there.
 */
#include "Book/Flows/PageFlow.h"

#include "Book/Items/FrameItem.h"

#include <string>
#include <vector>

PageFlow::PageFlow(const PageFlow& source, UT_ReferenceResolver& context) {
    for (const auto& [name, entry] : source) {
        (void)Insert(std::make_unique<PageFlowEntry>(*entry, context));
    }
}

PageFlow::~PageFlow() = default;

UT_TypedError PageFlow::Insert(std::unique_ptr<PageFlowEntry> entry) {
    std::unique_ptr<PageFlowEntry> replaced = Put(std::move(entry));
    // The replaced flow goes with its segments, whose frames then belong to no flow (frames
    // the new flow took over keep their new link).
    replaced.reset();
    return UT_TypedError::Ok();
}

// With equal counts and unique names, looking up each of this table's names in the other is
// enough; table order plays no part.
bool PageFlow::Equals(const PageFlow& other) const {
    if (Count() != other.Count()) {
        return false;
    }
    for (const auto& [name, entry] : *this) {
        const PageFlowEntry* theirs = other.FindByName(name);
        if (theirs == nullptr || !entry->Segments().Equals(theirs->Segments())) {
            return false;
        }
    }
    return true;
}

// Names are gathered first because Take changes the table, which must not happen while it is being
// walked.
UT_TypedError PageFlow::MoveEmptyFlows(PageFlow& target) {
    std::vector<std::string> empty;
    for (const auto& [name, entry] : *this) {
        if (entry->Segments().GetCount() == 0) {
            empty.push_back(name);
        }
    }
    for (const std::string& name : empty) {
        (void)target.Insert(Take(name));
    }
    return UT_TypedError::Ok();
}
