/*
 * Hands out the story's frame walk as the general region iterator; converting the pointer needs
 * the complete iterator type.
 */
#include "Book/Articles/FlowFrameSource.h"

#include "Book/Articles/ArticleFlowFrameIterator.h"

std::unique_ptr<TypesetRegionIterator> FlowFrameSource::NewRegionIterator() {
    return NewFrameIterator();
}
