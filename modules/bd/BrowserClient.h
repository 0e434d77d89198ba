#pragma once

#include "Utility/UT_TypedError.h"
#include "WindowsUtility/WU_Dib.h"

#include <cstdint>
#include <memory>
#include <string>

class Image;
class PersistentObject;

// What a browser may ask of the open book. The application shell implements it on the book
// document that is active when the call is made; browsers never reach the book any other way.
// Pages are numbered from 1; an item is the model object behind a page item (a flow or an image
// holder).
//
// The application side's own page names some of these operations differently; the pairs, this
// interface's name first:
//   GoToPage                   GoToPage
//   GetCurrentPage             GetCurrentPage
//   IsPageShown                IsPageShown
//   SelectItemOnPage           ShowItemOnPage
//   UpdateItemInBook           FindItemInBook
//   UpdateItemOnPage           IsItemOnPage
//   GetCurrentItem             GetSelectionHolder
//   HasPageEntry               HasPageEntryFor
//   ItemsChanged               RefreshCurrentPage
//   PagesChanged               RefreshPages
//   BookStructureChanged       RefreshPageItems
//   ClearSelection             ClearSelection
//   SetModified                SetModified
//   RunImageFrameDialog        RunImageFrameDialog
//   ApplyText                  ApplyText
//   ApplyImage                 ApplyImage
//   IsBusy                     IsBusy
//   InsertLayout               InsertSection
//   ConfirmTextBrowserChanges  IsTextBrowserFree
//   GetDocumentPath            GetBookPath
//
// Every operation except GetCurrentItem, HasPageEntry, RunImageFrameDialog, IsBusy,
// ConfirmTextBrowserChanges and GetDocumentPath runs inside the client's busy guard, whose
// nesting depth IsBusy reports.
class BrowserClient {
public:
    virtual ~BrowserClient() = default;

    // The current page becomes `page`, clamped to 1..page count.
    virtual void GoToPage(int32_t page) = 0;
    virtual int32_t GetCurrentPage() = 0;
    // True for the current page, and for the one after it while two pages are shown.
    virtual bool IsPageShown(int32_t page) = 0;
    // False unless the page exists and holds the item; else the item becomes the selection.
    virtual bool SelectItemOnPage(PersistentObject* item, int32_t page, bool notify) = 0;
    // UpdateItemOnPage on pages 1, 2, ... until one succeeds; false when none holds the item.
    virtual bool UpdateItemInBook(PersistentObject* item) = 0;
    // False unless the page exists and holds the item; else the item is laid out again.
    virtual bool UpdateItemOnPage(PersistentObject* item, int32_t page) = 0;
    // The model object of the selected item; null when there is none.
    virtual PersistentObject* GetCurrentItem() = 0;
    virtual bool HasPageEntry(PersistentObject* item, int32_t page) = 0;
    virtual void ItemsChanged() = 0;
    virtual void PagesChanged() = 0;
    virtual void BookStructureChanged() = 0;
    virtual void ClearSelection() = 0;
    virtual void SetModified() = 0;
    virtual int32_t RunImageFrameDialog() = 0;
    // Recorded as an undoable command outside authoring mode, then set on the item; `status`
    // receives the item's answer, which is also returned.
    virtual UT_TypedError ApplyText(UT_TypedError& status, PersistentObject* item,
                                    const std::string& value) = 0;
    // The same for an image; the client takes `value` (made with new) whatever it answers, and
    // the caller no longer touches it.
    virtual UT_TypedError ApplyImage(UT_TypedError& status, PersistentObject* item,
                                     Image* value) = 0;
    virtual bool IsBusy() = 0;
    // Inserts the page design the name gives at a place derived from the current page; 1.
    virtual int32_t InsertLayout(const std::string& name) = 0;
    // True when there is no text browser or its sample text is unchanged, else the user decides.
    virtual bool ConfirmTextBrowserChanges() = 0;
    // Empty for a book not yet saved.
    virtual std::string GetDocumentPath() = 0;
    // A picture of the page as the page views draw it now, `width` pixels wide, for a pane that
    // shows where the browser works; none when the page cannot be drawn. It changes nothing, so
    // it runs outside the busy guard. None by default.
    virtual std::unique_ptr<WU_Dib> DrawPagePicture(int32_t /*page*/, int32_t /*width*/) {
        return nullptr;
    }
};
