#include "Book/ItemFactory.h"

#include "Book/PageItem.h"

void RegisterPageItemKinds() {
    // A plain item has no kind of its own; its place stays empty so that kind numbers keep
    // their indexes.
    (void)ItemFactory::Shared().SetCreator(PageItem::kKind, &ItemFactory::NullCreator);
}
