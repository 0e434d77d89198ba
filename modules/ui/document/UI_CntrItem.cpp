/*
 * Passes an embedded object's changes on to the views of the document it belongs to, and registers
 * a creator that makes such objects without a document.
 */
#include "ui/document/UI_CntrItem.h"

#include "ui/document/UI_BookDoc.h"

#include "Utility/UT_FactoryTable.h"

UI_CntrItem::UI_CntrItem(UI_BookDoc* document, EmbeddedStorage storage, const UT_IntRect& rect)
    : EmbeddedObject(std::move(storage), rect), document_(document) {}

// document_ stays at its null default, so UpdateItem does nothing until SetDocument gives the copy
// a document.
UI_CntrItem::UI_CntrItem(const UI_CntrItem& other, UT_ReferenceResolver& resolver)
    : EmbeddedObject(other, resolver) {}

std::unique_ptr<ImageSource> UI_CntrItem::Clone(UT_ReferenceResolver& resolver) const {
    return std::make_unique<UI_CntrItem>(*this, resolver);
}

void UI_CntrItem::UpdateItem() {
    if (document_ != nullptr) {
        document_->UpdateAllViews(nullptr, ui_hint::kOleItemChanged, this);
    }
}

void UI_RegisterEmbeddedItemKind() {
    (void)UT_FactoryTable<ImageSource>::Shared().SetCreator(
        EmbeddedObject::kTypeCode,
        [](int32_t) -> std::unique_ptr<ImageSource> { return std::make_unique<UI_CntrItem>(); });
}
