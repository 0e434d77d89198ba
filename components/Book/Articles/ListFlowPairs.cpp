/*
 * Keeps flow pairs in an owning vector and walks them with a small iterator. Add is the checked
 * way in: it tells the page flow its story, looks for a duplicate and only then inserts, and
 * reading a stored list goes through it as well. Append, InsertAt and the copying constructor do
 * neither step themselves. The iterator holds an index into the list, not a pointer to a pair, so
 * a change to the list shifts what it stands on.
 */
#include "Book/Articles/ListFlowPairs.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookError.h"
#include "Book/Flows/PageFlowEntry.h"

#include <algorithm>

ListFlowPairs::ListFlowPairs(ArticleFlowEntry* owner, const ListFlowPairs& source,
                             UT_ReferenceResolver& context)
    : owner_(owner) {
    pairs_.reserve(source.pairs_.size());
    for (const auto& pair : source.pairs_) {
        pairs_.push_back(std::make_unique<FlowPair>(*pair, context));
    }
}

ListFlowPairs::~ListFlowPairs() = default;

UT_TypedError ListFlowPairs::Append(std::unique_ptr<FlowPair> pair) {
    pairs_.push_back(std::move(pair));
    return UT_TypedError::Ok();
}

UT_TypedError ListFlowPairs::Add(std::unique_ptr<FlowPair> pair, int32_t position) {
    if (pair == nullptr) {
        return UT_TypedError::Ok();
    }
    // This comes before the duplicate check on purpose of effect: a pair that is then dropped has
    // still tied its page flow to the owner, as when a page now shows another frame.
    if (PageFlowEntry* flow = pair->GetPageFlow()) {
        flow->SetArticleFlow(owner_);
    }
    if (!Contains(*pair)) {
        InsertAt(std::move(pair), position);
    }
    return UT_TypedError::Ok();
}

void ListFlowPairs::InsertAt(std::unique_ptr<FlowPair> pair, int32_t position) {
    // With three pairs, position 2 inserts at offset 1 and position 4 appends. Testing for at
    // least 1 first keeps a negative position away from the unsigned cast.
    const bool inside = position >= 1 && static_cast<size_t>(position) <= pairs_.size();
    const auto at = inside ? pairs_.begin() + (position - 1) : pairs_.end();
    pairs_.insert(at, std::move(pair));
}

UT_TypedError ListFlowPairs::RemoveBySetRef(const SetRef& page, std::string& name, int32_t& index) {
    const auto found = std::find_if(pairs_.begin(), pairs_.end(),
                                    [&](const auto& pair) { return pair->GetSetRef() == &page; });
    if (found == pairs_.end()) {
        index = -1;
        return BookError(BookError::NoSuchEntry);
    }
    index = static_cast<int32_t>(found - pairs_.begin());
    // The name is copied out first, because erasing destroys the pair that holds it.
    name = (*found)->GetName();
    pairs_.erase(found);
    return UT_TypedError::Ok();
}

bool ListFlowPairs::RemoveDuplicates() {
    bool removed = false;
    // After an erase the next pair moves into slot i, so i advances only when nothing went. For A,
    // B, A the first A goes and B, A stay. This relies on IsDuplicateOf being false for a pair and
    // itself; otherwise the whole list would be emptied.
    for (size_t i = 0; i < pairs_.size();) {
        if (Contains(*pairs_[i])) {
            pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}

SetRef* ListFlowPairs::LastSetRef() const {
    return pairs_.empty() ? nullptr : pairs_.back()->GetSetRef();
}

bool ListFlowPairs::Contains(const FlowPair& pair) const {
    return std::any_of(pairs_.begin(), pairs_.end(),
                       [&](const auto& other) { return other->IsDuplicateOf(pair); });
}

bool ListFlowPairs::AnyHasFilledFlow() const {
    return std::any_of(pairs_.begin(), pairs_.end(),
                       [](const auto& pair) { return pair->HasFilledFlow(); });
}

bool ListFlowPairs::AnyFlowStartsWithImageFrame() const {
    return std::any_of(pairs_.begin(), pairs_.end(), [](const auto& pair) {
        const PageFlowEntry* flow = pair->GetPageFlow();
        return flow != nullptr && flow->StartsWithImageFrame();
    });
}

bool ListFlowPairs::AnyFlowStartsWithTextFrame() const {
    return std::any_of(pairs_.begin(), pairs_.end(), [](const auto& pair) {
        const PageFlowEntry* flow = pair->GetPageFlow();
        return flow != nullptr && flow->StartsWithTextFrame();
    });
}

bool ListFlowPairs::Equals(const ListFlowPairs& other) const {
    return std::equal(pairs_.begin(), pairs_.end(), other.pairs_.begin(), other.pairs_.end(),
                      [](const auto& a, const auto& b) { return a->Equals(*b); });
}

UT_TypedError ListFlowPairs::ReadElement(coll::BinaryInStream& in, FlowPair*&) {
    auto pair = std::make_unique<FlowPair>();
    // Because Add drops duplicates too, the list can end up shorter than the stored count.
    if (pair->ReadVersioned(in).IsOk()) {
        (void)Add(std::move(pair), -1);
    }
    return UT_TypedError::Ok();
}

bool FlowPairIterator::Next() {
    // If only the third of three pairs has a page flow, the first call in WithPageFlow mode lands
    // on index 2; the next sets index 3, where At answers null.
    size_t next = started_ ? index_ + 1 : 0;
    while (next < pairs_.Count() && mode_ == Mode::WithPageFlow &&
           pairs_.At(next)->GetPageFlow() == nullptr) {
        ++next;
    }
    index_ = next;
    started_ = true;
    return next < pairs_.Count();
}

bool FlowPairIterator::SeekLast() {
    const size_t count = pairs_.Count();
    // Only the very last pair is tried; an earlier one with a page flow is not searched for.
    if (mode_ == Mode::WithPageFlow && count > 0 &&
        pairs_.At(count - 1)->GetPageFlow() != nullptr) {
        index_ = count - 1;
        started_ = true;
        return true;
    }
    Reset();
    return false;
}
