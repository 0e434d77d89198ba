/*
 * Steps through an article's stories, turning the first Next into a Start.
 */
#include "BookInterface/BookIteratorAdapters.h"

bool ArticleFlowIteratorHandle::Next() {
    // Reset only clears this flag, so the Next after it goes back to Start.
    if (!started_) {
        started_ = true;
        return flows_.Start();
    }
    return flows_.Next();
}
