/*
 * Keeps actions 1 to 16 in slots 0 to 15; action 0 always reads as undone.
 */
#include "tp/TipState.h"

void TipActionTable::NoteAction(int32_t action) {
    if (action >= 1 && action <= kActionCount) {
        done_[static_cast<size_t>(action - 1)] = 1;
    }
}

bool TipActionTable::IsDone(int32_t action) const {
    return action >= 1 && action <= kActionCount && done_[static_cast<size_t>(action - 1)] != 0;
}
