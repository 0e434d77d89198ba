#pragma once

#include "te/TextBrowserClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ListPageItems;
class Page;
class PageItemInterface;
class QWidget;
class UI_BookDoc;

// What the browser client reaches of the main window: the book that is active when a browser
// calls, the active window, the text browser, and the dialogs the browsers start. The main
// window implements it; the defaults serve a client without one (tests, a batch run).
class UI_BrowserClientHost {
public:
    virtual ~UI_BrowserClientHost() = default;
    virtual UI_BookDoc* ActiveDocument() = 0;
    // The application's active window by default.
    virtual QWidget* ActiveWindow();
    // Whether the text browser's sample text is unchanged, or the user lets it go.
    virtual bool IsTextBrowserClean() { return true; }
    // The user style sheet on the named style of the selected item, under the title; true when
    // it was applied. `applied` runs after each Apply Now.
    virtual bool RunStyleSheet(const std::string& title, const std::string& styleName,
                               const std::function<void()>& applied);
};

// The browsers' way into the active book. Every call works on the host's active document at
// the moment of the call, and the calls that change or show something run inside a busy guard:
// the depth counts the calls under way (a browser's dialog can let another browser call in),
// and the window that was active when the outermost call began is kept until it ends, so the
// main view can tell which pane started an update.
class UI_BrowserClient : public TextBrowserClient {
public:
    explicit UI_BrowserClient(UI_BrowserClientHost& host) : host_(host) {}
    UI_BrowserClient(const UI_BrowserClient&) = delete;
    UI_BrowserClient& operator=(const UI_BrowserClient&) = delete;

    void GoToPage(int32_t page) override;
    int32_t GetCurrentPage() override;
    bool IsPageShown(int32_t page) override;
    bool SelectItemOnPage(PersistentObject* item, int32_t page, bool notify) override;
    bool UpdateItemInBook(PersistentObject* item) override;
    bool UpdateItemOnPage(PersistentObject* item, int32_t page) override;
    PersistentObject* GetCurrentItem() override;
    bool HasPageEntry(PersistentObject* item, int32_t page) override;
    void ItemsChanged() override;
    void PagesChanged() override;
    void BookStructureChanged() override;
    void ClearSelection() override;
    void SetModified() override;
    int32_t RunImageFrameDialog() override;
    UT_TypedError ApplyText(UT_TypedError& status, PersistentObject* item,
                            const std::string& value) override;
    UT_TypedError ApplyImage(UT_TypedError& status, PersistentObject* item, Image* value) override;
    bool IsBusy() override { return depth_ > 0; }
    int32_t InsertLayout(const std::string& name) override;
    bool ConfirmTextBrowserChanges() override;
    std::string GetDocumentPath() override;
    std::unique_ptr<WU_Dib> DrawPagePicture(int32_t page, int32_t width) override;
    UT_TypedError ApplyStyledText(PersistentObject* frame, std::unique_ptr<Text> text) override;
    bool CanModifyStyle() override;
    bool ApplyStyleFromBrowser(const std::string& title, const std::string& styleName,
                               const std::function<void()>& applied) override;

    void EnterModal();
    void LeaveModal();
    int32_t Depth() const { return depth_; }
    // The window active when the outermost call under way began; null when idle.
    QWidget* GetOperationWindow() const { return window_; }

    // The item of the page that shows the content (a frame, or its story); null when none.
    static PageItemInterface* FindItemShowing(const Page* page, const PersistentObject* content);

private:
    class Busy;
    // The page n of the active document when it lies in 1..page count.
    Page* PageInRange(int32_t page) const;

    UI_BrowserClientHost& host_;
    int32_t depth_ = 0;
    QWidget* window_ = nullptr;
};
