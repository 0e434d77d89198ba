/*
 * Measures a marker's offset as its block's start plus its index.
 */
#include "Text/TextMarker.h"

#include "Text/TextBlock.h"

TextMarker::~TextMarker() = default;

int32_t TextMarker::Offset() const {
    if (block_ == nullptr || index_ < 0) {
        return -1;
    }
    return block_->StartOffset() + index_;
}
