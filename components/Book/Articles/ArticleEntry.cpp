/*
 * Treats an article as a name plus a collection of flows, and passes page, style and layout
 * changes on to each flow in turn. Page changes, content takeover and removal stop at the first
 * error and undo nothing. Relayout alone carries on past overset text and reports it at the end.
 * The stored record is the name followed by the flows, unless StoriesInRecord says that the flows
 * are to be read from the storage.
 */
#include "Book/Articles/ArticleEntry.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Utility/UT_StreamHelpers.h"

// The flows are copied through the context, while the style table pointer is shared with the
// source.
ArticleEntry::ArticleEntry(const ArticleEntry& source, UT_ReferenceResolver& context)
    : PersistentComposite(source), name_(source.name_), flows_(source.flows_, context),
      parentStyleTable_(source.parentStyleTable_) {}

// The flow is linked to the article's style table before it joins the collection, and the result
// of linking is ignored. Whatever Add hands back goes to `replaced`, or is destroyed here when
// that is null.
UT_TypedError ArticleEntry::AddFlow(std::unique_ptr<ArticleFlowEntry> flow,
                                    std::unique_ptr<ArticleFlowEntry>* replaced) {
    (void)flow->LinkStyleTable(parentStyleTable_);
    std::unique_ptr<ArticleFlowEntry> old = flows_.Add(std::move(flow));
    if (replaced != nullptr) {
        *replaced = std::move(old);
    }
    return UT_TypedError::Ok();
}

// If the third flow fails, the first two already have the new page.
UT_TypedError ArticleEntry::InsertPageAfter(const SetRef& oldPage, SetRef& newPage) {
    for (ArticleFlowEntry* flow : flows_.Flows()) {
        const UT_TypedError status = flow->InsertPairAfterPage(oldPage, newPage);
        if (!status.IsOk()) {
            return status;
        }
    }
    return UT_TypedError::Ok();
}

UT_TypedError ArticleEntry::RemovePage(const SetRef& page,
                                       std::vector<std::unique_ptr<FlowLinkRecord>>* records) {
    for (ArticleFlowEntry* flow : flows_.Flows()) {
        std::unique_ptr<FlowLinkRecord> record;
        const UT_TypedError status = flow->RemovePairOfPage(page, record);
        if (!status.IsOk()) {
            return status;
        }
        // The record gets the article's name here, before it joins the vector. After a later
        // failure the records gathered so far remain there.
        if (record != nullptr && records != nullptr) {
            record->articleName = name_;
            records->push_back(std::move(record));
        }
    }
    return UT_TypedError::Ok();
}

void ArticleEntry::AdoptPageFlowsAll() {
    for (ArticleFlowEntry* flow : flows_.Flows()) {
        flow->AdoptPageFlows();
    }
}

void ArticleEntry::SetParentStyleTable(StyleTable* table) {
    // Remembered as well as passed on, so that AddFlow can link flows that arrive later.
    parentStyleTable_ = table;
    for (ArticleFlowEntry* flow : flows_.Flows()) {
        (void)flow->LinkStyleTable(table);
    }
}

template <class Which>
UT_TypedError ArticleEntry::RelayoutFlows(Which which) {
    // Overset does not end the loop: with flows giving Ok, Overset, Ok, all three are laid out and
    // the result is Overset. Another error returns at once and takes the place of an overset met
    // earlier.
    const UT_TypedError overset = BookError(BookError::Overset);
    UT_TypedError result = UT_TypedError::Ok();
    for (ArticleFlowEntry* flow : flows_.Flows()) {
        if (!which(*flow)) {
            continue;
        }
        const UT_TypedError status = flow->Relayout();
        // Cleared before the status is examined, so a flow whose layout failed is no longer picked
        // up by RelayoutPending.
        flow->SetLayoutPending(0);
        if (status == overset) {
            result = status;
        } else if (!status.IsOk()) {
            return status;
        }
    }
    return result;
}

UT_TypedError ArticleEntry::RelayoutAll() {
    return RelayoutFlows([](const ArticleFlowEntry&) { return true; });
}

UT_TypedError ArticleEntry::RelayoutPending() {
    return RelayoutFlows([](const ArticleFlowEntry& flow) { return flow.GetLayoutPending() != 0; });
}

ArticleFlowEntry* ArticleEntry::GetFlow(size_t index) const {
    const std::vector<ArticleFlowEntry*> flows = flows_.Flows();
    return index < flows.size() ? flows[index] : nullptr;
}

// The view refers to the flow's own name and must not outlive it; an index past the end gives an
// empty view.
std::string_view ArticleEntry::GetFlowName(size_t index) const {
    const ArticleFlowEntry* flow = GetFlow(index);
    return flow != nullptr ? std::string_view(flow->NameRef()) : std::string_view();
}

int32_t ArticleEntry::PlacedFlowCount() const {
    int32_t placed = 0;
    for (const ArticleFlowEntry* flow : flows_.Flows()) {
        placed += flow->IsPlaced() ? 1 : 0;
    }
    return placed;
}

// The name outweighs the count: name alone gives 1000, equal placed counts alone 100, both 1100,
// and neither 0, which the article list's BestMatchFor treats as no match. Two articles without
// placed flows have equal counts.
int32_t ArticleEntry::MatchScore(const ArticleEntry& other) const {
    constexpr int32_t kSameName = 1000;
    constexpr int32_t kSamePlacedCount = 100;
    return (name_ == other.name_ ? kSameName : 0) +
           (PlacedFlowCount() == other.PlacedFlowCount() ? kSamePlacedCount : 0);
}

// A flow whose take-over flag is 0, or that finds no match, is left alone. The flows in `drop`
// leave the other article only after each takeover has succeeded, since until then they may still
// be needed as sources.
UT_TypedError ArticleEntry::TakeOverContentFrom(ArticleEntry& other, const ArticleFlow& drop) {
    std::unique_ptr<ArticleFlow> candidates = ArticleFlow::WorkingSet(other.flows_);
    UT_TypedError status = UT_TypedError::Ok();
    for (ArticleFlowEntry* flow : flows_.Flows()) {
        if (!status.IsOk()) {
            break;
        }
        if (flow->GetTakeOverContent() == 0) {
            continue;
        }
        if (ArticleFlowEntry* match = candidates->BestMatchFor(*flow)) {
            status = flow->TakeOverContentFrom(*match);
        }
    }
    return status.IsOk() ? other.RemoveFlowsOf(drop) : status;
}

UT_TypedError ArticleEntry::RemoveFlowsOf(const ArticleFlow& collection) {
    for (ArticleFlowEntry* flow : collection.Flows()) {
        // Receives what Remove took out. If that is another object than `flow`, it is destroyed at
        // the end of this pass.
        std::unique_ptr<ArticleFlowEntry> removed;
        const UT_TypedError status = flows_.Remove(*flow, &removed);
        if (!status.IsOk()) {
            return status;
        }
        if (removed.get() == flow) {
            // The collection holds that very story (or borrows it from its owner): it stays
            // theirs.
            (void)removed.release();
        }
    }
    return UT_TypedError::Ok();
}

// Without stories in the record only the name is read here. ReadChildren tests the same condition
// the other way round, so the flows are read by one of the two, not both.
UT_TypedError ArticleEntry::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    return StoriesInRecord() ? flows_.ReadVersioned(in) : UT_TypedError::Ok();
}

// The flows go into the record whichever form the article was read from.
UT_TypedError ArticleEntry::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    if (!out.Good()) {
        return BookStreamStatus(out);
    }
    return flows_.WriteVersioned(out, inPlace);
}

UT_TypedError ArticleEntry::ReadChildren(Storage& storage) {
    return StoriesInRecord() ? UT_TypedError::Ok() : flows_.ReadFromStorage(storage);
}
