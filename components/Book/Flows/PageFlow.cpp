#include "Book/Flows/PageFlow.h"

#include "Book/Items/FrameItem.h"

PageFlow::PageFlow(const PageFlow& source, UT_ReferenceResolver& context) {
    for (const auto& [name, entry] : source.table_) {
        (void)Insert(std::make_unique<PageFlowEntry>(*entry, context));
    }
}

PageFlow::~PageFlow() = default;

UT_TypedError PageFlow::Insert(std::unique_ptr<PageFlowEntry> entry) {
    std::unique_ptr<PageFlowEntry> replaced = table_.Insert(std::move(entry));
    // The replaced flow goes with its segments, whose frames then belong to no flow (frames
    // the new flow took over keep their new link).
    replaced.reset();
    return UT_TypedError::Ok();
}

bool PageFlow::Equals(const PageFlow& other) const {
    if (Count() != other.Count()) {
        return false;
    }
    for (const auto& [name, entry] : table_) {
        const PageFlowEntry* theirs = other.FindByName(name);
        if (theirs == nullptr || !entry->Segments().Equals(theirs->Segments())) {
            return false;
        }
    }
    return true;
}

UT_TypedError PageFlow::MoveEmptyFlows(PageFlow& target) {
    std::vector<std::string> empty;
    for (const auto& [name, entry] : table_) {
        if (entry->Segments().GetCount() == 0) {
            empty.push_back(name);
        }
    }
    for (const std::string& name : empty) {
        (void)target.Insert(table_.Take(name));
    }
    return UT_TypedError::Ok();
}

UT_TypedError PageFlow::ReadElement(coll::BinaryInStream& in, PageFlowEntry*& element) {
    auto entry = std::make_unique<PageFlowEntry>();
    const UT_TypedError status = entry->ReadVersioned(in);
    element = status.IsOk() ? entry.get() : nullptr;
    if (status.IsOk()) {
        (void)Insert(std::move(entry));
    }
    return status;
}

void PageFlow::Rewind() {
    walk_.clear();
    for (const auto& [name, entry] : table_) {
        walk_.push_back(entry.get());
    }
    cursor_ = 0;
}

PageFlowEntry* PageFlow::Next() {
    return cursor_ < walk_.size() ? walk_[cursor_++] : nullptr;
}
