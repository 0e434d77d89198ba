/*
 * Passes a reported size to Resize at once, or keeps it for EndSizeMove while a size or move is
 * under way.
 */
#include "WindowsUtility/WU_SizeMoveTracker.h"

WU_SizeMoveTracker::~WU_SizeMoveTracker() = default;

void WU_SizeMoveTracker::Resize(SizeType, int32_t, int32_t) {}

void WU_SizeMoveTracker::BeginSizeMove() {
    inSizeMove_ = true;
}

void WU_SizeMoveTracker::OnSize(SizeType type, int32_t width, int32_t height) {
    // Stored outside a size or move as well, so that a move without any size report still ends
    // with the current size.
    lastType_ = type;
    lastWidth_ = width;
    lastHeight_ = height;
    if (!inSizeMove_) {
        Resize(type, width, height);
    }
}

void WU_SizeMoveTracker::EndSizeMove() {
    // An end without a begin must not lay out again.
    if (!inSizeMove_) {
        return;
    }
    // Cleared before Resize, so a size reported from within the layout is acted on and not held.
    inSizeMove_ = false;
    Resize(lastType_, lastWidth_, lastHeight_);
}
