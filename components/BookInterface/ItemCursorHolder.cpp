/*
 * Steps the held cursor; FreeCursor leaves a null pointer, hence the check.
 */
#include "BookInterface/ItemCursorHolder.h"

#include "Book/Items/PageItem.h"

PageItemInterface* ItemCursorHolder::GetItemInterface() {
    return cursor_ != nullptr ? cursor_->NextItem() : nullptr;
}
