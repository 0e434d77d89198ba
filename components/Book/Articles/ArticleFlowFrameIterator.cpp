/*
 * Walks a story's segments by taking the page flows of its pairs one after another and, when they
 * run out, asking the layout for an added page. Both sources share the set of page flows entered,
 * so none is entered twice in a walk. With a fixed segment it yields just that one.
 */
#include "Book/Articles/ArticleFlowFrameIterator.h"

#include "Book/Articles/ArticleFlowLayout.h"
#include "Book/Articles/FlowChain.h"
#include "Book/Flows/FlowSegment.h"

ArticleFlowFrameIterator::ArticleFlowFrameIterator(ArticleFlowLayout& flow,
                                                   FlowSegment* fixedSegment)
    : flow_(flow), fixed_(fixedSegment) {
    Restart();
}

void ArticleFlowFrameIterator::Restart() {
    yielded_ = false;
    fixedCurrent_ = nullptr;
    nextPair_ = 0;
    extended_ = false;
    ended_ = false;
    entered_.clear();
    // The pair index and the entered set must be reset before this call, which reads both.
    const PageFlowEntry* first = EnterNextPair();
    segments_.Restart(first);
    inFlow_ = first != nullptr;
}

PageFlowEntry* ArticleFlowFrameIterator::EnterNextPair() {
    const FlowChain& chain = flow_.Chain();
    // Pairs resolving to A, null, A, B give A, then B, then null: the index moves on past a
    // skipped pair too.
    while (nextPair_ < chain.PairCount()) {
        PageFlowEntry* flow = chain.ResolvePair(nextPair_++);
        if (flow != nullptr && entered_.insert(flow).second) {
            return flow;
        }
    }
    return nullptr;
}

bool ArticleFlowFrameIterator::Advance() {
    if (fixed_ != nullptr) {
        fixedCurrent_ = yielded_ ? nullptr : fixed_;
        yielded_ = true;
        return fixedCurrent_ != nullptr;
    }
    if (!inFlow_ || ended_) {
        return false;
    }
    if (segments_.Next()) {
        return true;
    }
    // After the first added page the pair list is no longer read; further page flows come from
    // ExtendForOverflow alone.
    if (!extended_) {
        if (const PageFlowEntry* next = EnterNextPair()) {
            // A page flow without frames ends the walk here.
            segments_.Restart(next);
            return segments_.Next();
        }
    }
    PageFlowEntry* added = flow_.ExtendForOverflow();
    if (added == nullptr || !entered_.insert(added).second) {
        ended_ = true;
        return false;
    }
    extended_ = true;
    segments_.Restart(added);
    return segments_.Next();
}

FlowSegment* ArticleFlowFrameIterator::CurrentSegment() const {
    if (fixed_ != nullptr) {
        return fixedCurrent_;
    }
    return inFlow_ ? segments_.CurrentSegment() : nullptr;
}

TypesetRegion* ArticleFlowFrameIterator::Current() const {
    return CurrentSegment();
}

FrameItem* ArticleFlowFrameIterator::CurrentFrame() const {
    const FlowSegment* segment = CurrentSegment();
    return segment != nullptr ? segment->GetFrameInterface() : nullptr;
}
