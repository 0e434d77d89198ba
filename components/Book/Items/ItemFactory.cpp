#include "Book/Items/ItemFactory.h"

#include "Book/Items/PageItem.h"
#include "Book/Items/ShapeItem.h"

void RegisterPageItemKinds() {
    // A plain item has no kind of its own; its place stays empty so that kind numbers keep
    // their indexes.
    (void)ItemFactory::Shared().SetCreator(PageItem::kKind, &ItemFactory::NullCreator);
    (void)ItemFactory::Shared().SetCreator(ShapeItem::kKind, &ShapeItem::Create);
}
