#include "Book/Items/ItemFactory.h"

#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/PageItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"

namespace {

template <class Kind>
std::unique_ptr<PageItem> MakeItem(int32_t) {
    return std::make_unique<Kind>();
}

} // namespace

void RegisterBasicPageItemKinds() {
    // A plain item has no kind of its own; its place stays empty so that kind numbers keep
    // their indexes.
    (void)ItemFactory::Shared().SetCreator(PageItem::kKind, &ItemFactory::NullCreator);
    (void)ItemFactory::Shared().SetCreator(TextFrameItem::kKind, &MakeItem<TextFrameItem>);
    (void)ItemFactory::Shared().SetCreator(BasicFrameItem::kKind, &MakeItem<BasicFrameItem>);
    (void)ItemFactory::Shared().SetCreator(ImageFrameItem::kKind, &MakeItem<ImageFrameItem>);
    (void)ItemFactory::Shared().SetCreator(ShapeItem::kKind, &ShapeItem::Create);
}
