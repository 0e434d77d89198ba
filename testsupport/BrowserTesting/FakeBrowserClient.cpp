/*
 * Appends the name of each request to one list, with its page or text where that helps a test, so
 * the list also shows the order of the requests. The answers are fixed or come from fields a test
 * sets beforehand.
 */
#include "BrowserTesting/FakeBrowserClient.h"

#include "Graphic/Image.h"

void FakeBrowserClient::GoToPage(int32_t page) {
    // Later answers of GetCurrentPage and IsPageShown follow this page.
    currentPage = page;
    calls.push_back("GoToPage " + std::to_string(page));
}

bool FakeBrowserClient::SelectItemOnPage(PersistentObject*, int32_t page, bool) {
    calls.push_back("SelectItemOnPage " + std::to_string(page));
    return false;
}

bool FakeBrowserClient::UpdateItemInBook(PersistentObject*) {
    calls.emplace_back("UpdateItemInBook");
    return false;
}

bool FakeBrowserClient::UpdateItemOnPage(PersistentObject*, int32_t page) {
    calls.push_back("UpdateItemOnPage " + std::to_string(page));
    return false;
}

int32_t FakeBrowserClient::RunImageFrameDialog() {
    calls.emplace_back("RunImageFrameDialog");
    return dialogResult;
}

UT_TypedError FakeBrowserClient::ApplyText(UT_TypedError& status, PersistentObject*,
                                           const std::string& value) {
    calls.push_back("ApplyText " + value);
    // Success goes out both ways, through the reference and as the result, so a caller may read
    // either.
    status = UT_TypedError::Ok();
    return status;
}

UT_TypedError FakeBrowserClient::ApplyImage(UT_TypedError& status, PersistentObject*,
                                            Image* value) {
    // The image is the client's from here on.
    delete value;
    // Only the name is recorded, since the image is already gone.
    calls.emplace_back("ApplyImage");
    status = UT_TypedError::Ok();
    return status;
}

int32_t FakeBrowserClient::InsertLayout(const std::string& name) {
    calls.push_back("InsertLayout " + name);
    return 1;
}

bool FakeBrowserClient::ConfirmTextBrowserChanges() {
    calls.emplace_back("ConfirmTextBrowserChanges");
    // True unless a test sets the field to false to play a refusal.
    return textBrowserFree;
}
