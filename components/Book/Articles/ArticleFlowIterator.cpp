/*
 * Steps an optional table iterator over the stories, rekeying the table before each start so that
 * the position is taken afterwards.
 */
#include "Book/Articles/ArticleFlowIterator.h"

#include <utility>

bool ArticleFlowIterator::Start() {
    flows_.Rekey();
    at_ = std::as_const(flows_.table_).begin();
    return *at_ != std::as_const(flows_.table_).end();
}

bool ArticleFlowIterator::Next() {
    const auto end = std::as_const(flows_.table_).end();
    // Stepping past the end would be undefined behaviour.
    if (!at_ || *at_ == end) {
        return false;
    }
    ++*at_;
    return *at_ != end;
}

ArticleFlowEntry* ArticleFlowIterator::Current() const {
    return at_ && *at_ != std::as_const(flows_.table_).end() ? (*at_)->second : nullptr;
}
