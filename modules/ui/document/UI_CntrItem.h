#pragma once

#include "Graphic/EmbeddedObject.h"

class UI_BookDoc;

// An embedded object as the book document holds it: the object, and the document in use that
// its changes are told to (hint 1 with the item, so the views redraw where it stands). On this
// system no program opens, edits or activates the object and no new ones are inserted: the
// document only keeps what a book brought along and draws its picture.
class UI_CntrItem : public EmbeddedObject {
public:
    UI_CntrItem() = default;
    UI_CntrItem(UI_BookDoc* document, EmbeddedStorage storage, const UT_IntRect& rect);
    UI_CntrItem(const UI_CntrItem& other, UT_ReferenceResolver& resolver);

    std::string_view TypeName() const override { return "UI_CntrItem"; }
    // A copy with no document of its own until the document in use takes it.
    std::unique_ptr<ImageSource> Clone(UT_ReferenceResolver& resolver) const override;

    UI_BookDoc* GetDocument() const { return document_; }
    void SetDocument(UI_BookDoc* document) { document_ = document; }
    // Tells the document's views that the item changed (after it was made or moved).
    void UpdateItem();

private:
    UI_BookDoc* document_ = nullptr;
};

// Enters the item as the maker of embedded objects read from books (image-source kind 1).
void UI_RegisterEmbeddedItemKind();
