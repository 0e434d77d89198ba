#pragma once

#include "bd/BrowserClient.h"

#include <string>
#include <vector>

// A browser client that records what the browsers ask of it, by operation name ("GoToPage 3",
// "SetModified"), and answers as told.
class FakeBrowserClient : public BrowserClient {
public:
    void GoToPage(int32_t page) override;
    int32_t GetCurrentPage() override { return currentPage; }
    bool IsPageShown(int32_t page) override { return page == currentPage; }
    bool SelectItemOnPage(PersistentObject* item, int32_t page, bool notify) override;
    bool UpdateItemInBook(PersistentObject* item) override;
    bool UpdateItemOnPage(PersistentObject* item, int32_t page) override;
    PersistentObject* GetCurrentItem() override { return nullptr; }
    bool HasPageEntry(PersistentObject*, int32_t) override { return false; }
    void ItemsChanged() override { calls.emplace_back("ItemsChanged"); }
    void PagesChanged() override { calls.emplace_back("PagesChanged"); }
    void BookStructureChanged() override { calls.emplace_back("BookStructureChanged"); }
    void ClearSelection() override { calls.emplace_back("ClearSelection"); }
    void SetModified() override { calls.emplace_back("SetModified"); }
    int32_t RunImageFrameDialog() override;
    UT_TypedError ApplyText(UT_TypedError& status, PersistentObject* item,
                            const std::string& value) override;
    // Deletes the image, as the client owns it; a fake that records it reads it before calling
    // this and never frees it itself.
    UT_TypedError ApplyImage(UT_TypedError& status, PersistentObject* item, Image* value) override;
    bool IsBusy() override { return false; }
    int32_t InsertLayout(const std::string& name) override;
    bool ConfirmTextBrowserChanges() override;
    std::string GetDocumentPath() override { return documentPath; }

    std::vector<std::string> calls;
    int32_t currentPage = 1;
    int32_t dialogResult = 1;
    bool textBrowserFree = true;
    std::string documentPath;
};
