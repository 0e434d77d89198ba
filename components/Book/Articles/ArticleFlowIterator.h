#pragma once

#include "Book/Articles/ArticleFlow.h"

#include <optional>

// Walks the stories of an article in the collection's order. The collection must not change
// while it is walked.
class ArticleFlowIterator {
public:
    explicit ArticleFlowIterator(const ArticleFlow& flows) : flows_(flows) { Start(); }

    // Onto the first story; false when there is none.
    bool Start();
    bool Reset() { return Start(); }
    // Onto the next story; false at the end.
    bool Next();
    // Null at the end.
    ArticleFlowEntry* Current() const;

private:
    const ArticleFlow& flows_;
    std::optional<ArticleFlow::Table::const_iterator> at_;
};
