// The book document's embedded objects: read with the book, written with it, and handed from
// one book to the next while anything still refers to them.

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_CntrItem.h"

#include "FileStorage/FileStorageError.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Utility/UT_Messages.h"

namespace {

constexpr uint32_t kOlderFormMessage = 15054;

} // namespace

void UI_BookDoc::PurgeInvalidOleItems() {
    embedded_->PurgeInvalid();
}

void UI_BookDoc::DetachAllOleItems() {
    for (EmbeddedObject* object : EmbeddedObject::LiveObjects()) {
        if (auto* item = dynamic_cast<UI_CntrItem*>(object);
            item != nullptr && item->GetDocument() == this) {
            item->SetDocument(nullptr);
        }
    }
    embedded_->Clear();
}

void UI_BookDoc::AttachAllOleItems() {
    UI_RegisterEmbeddedItemKind();
    embedded_->AttachAllLive();
    for (EmbeddedObject* object : EmbeddedObject::LiveObjects()) {
        if (auto* item = dynamic_cast<UI_CntrItem*>(object); item != nullptr) {
            item->SetDocument(this);
        }
    }
}

UT_TypedError UI_BookDoc::LoadEmbeddedObjects(StructuredStorage& root,
                                              EmbeddedObjectRenumbering& renumbering) {
    // Books read make the document's own kind of item, also for references without an object.
    UI_RegisterEmbeddedItemKind();
    const std::shared_ptr<CfStorage> storage = root.GetIStorage();
    if (storage == nullptr) {
        return FileStorageError(FileStorageError::Damaged);
    }
    int32_t oldForm = 0;
    const UT_TypedError status = embedded_->Load(*storage, renumbering, oldForm);
    if (status.IsOk() && oldForm > 0) {
        (void)ShowErrorMessage(kOlderFormMessage);
    }
    return status;
}

UT_TypedError UI_BookDoc::SaveEmbeddedObjects(StructuredStorage& root) {
    const std::shared_ptr<CfStorage> storage = root.GetIStorage();
    if (storage == nullptr) {
        return root.GetStatus().IsOk() ? FileStorageError(FileStorageError::Failure)
                                       : root.GetStatus();
    }
    return embedded_->Save(*storage);
}
