#pragma once

#include "ui/document/UI_BookDocViews.h"
#include "ui/frame/UI_BrowserClient.h"
#include "ui/styles/UI_StyleInspectorContext.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QDialog;
class UI_BookDoc;
class UT_Settings;

// The five content browsers that act on the open book, as the main view drives them: each
// refresh answers 1 when it refilled its browser (0 for a browser or frame not shown), and
// each frame window is null until the browser was first shown.
class UI_MainViewBrowsers {
public:
    enum Browser : int32_t { kImage = 0, kColour = 1, kText = 2, kLayout = 3, kSection = 4 };
    static constexpr int32_t kCount = 5;

    virtual ~UI_MainViewBrowsers() = default;
    virtual int32_t RefreshImage(bool select, bool replace) = 0;
    virtual int32_t RefreshText(bool select, bool replace) = 0;
    virtual int32_t RefreshLayout() = 0;
    virtual int32_t RefreshColour() = 0;
    virtual int32_t RefreshSection() = 0;
    // Whether the text browser is in the middle of an edit that a refill would disturb.
    virtual bool IsTextBrowserBusy() = 0;
    // Whether the text browser's sample text may be let go (asking when it changed).
    virtual bool IsTextBrowserClean() = 0;
    virtual QWidget* FrameWindow(Browser browser) = 0;
    // The tab bar's buttons follow the browsers' availability.
    virtual void UpdateTabButtons() {}
    // The book was emptied: a browser that walks the book's frames lets go of them now, before
    // anything can draw it, rather than when its refresh message arrives.
    virtual void BookCleared() {}
    virtual void RefreshStyleInspector() {}
};

// The main window's central view: it keeps the content browsers in step with the book.
// Document updates become five posted refresh messages, each posted at most once until it is
// handled, so a burst of updates refills each browser once; a browser whose own call through
// the browser client caused the update is not refilled by it.
class UI_MainView : public QWidget, public UI_DocumentView, public UI_BrowserClientHost {
public:
    // The refresh messages.
    enum Message : int32_t {
        kImageUpdate = 1125,
        kTextUpdate = 1126,
        kLayoutUpdate = 1127,
        kColourUpdate = 1128,
        kSectionUpdate = 1129,
    };

    // Registers itself as a view of the document; the browsers are borrowed (none: the
    // refreshes do nothing). Given a parent, the view fills it, beneath its other children, and
    // takes the clicks that land on none of them.
    UI_MainView(UI_BookDoc& document, UI_MainViewBrowsers* browsers, QWidget* parent = nullptr);
    ~UI_MainView() override;

    // The browsers are made after the view, whose browser client they use; null: none.
    void SetBrowsers(UI_MainViewBrowsers* browsers) { browsers_ = browsers; }
    UI_MainViewBrowsers* Browsers() const { return browsers_; }

    void OnUpdate(UI_DocumentView* sender, int32_t hint, const void* object) override;
    // Posts the message unless the same one (for the image and text messages: with the same
    // `select`) is still pending, or, for the text message, while the text browser is busy.
    // True when it posted.
    bool PostBrowserUpdate(Message message, int32_t select = 0, int32_t replace = 0);
    bool IsPending(Message message, int32_t select = 0) const;

    int32_t UpdateImageBrowser(int32_t select, int32_t replace);
    int32_t UpdateTextBrowser(int32_t select, int32_t replace);
    int32_t UpdateLayoutBrowser();
    int32_t UpdateColourBrowser();
    int32_t UpdateSectionBrowser();

    // Writes each shown-once frame's rectangle under "Window Layout".
    void SaveBrowserLayout(UT_Settings& settings) const;
    // The key a browser's frame rectangle is kept under.
    static std::string_view LayoutKey(UI_MainViewBrowsers::Browser browser);

    UI_BrowserClient& Client() { return client_; }

    // UI_BrowserClientHost
    UI_BookDoc* ActiveDocument() override { return &document_; }
    bool IsTextBrowserClean() override;
    // The user style sheet, titled "<title> - <name>", on the named style where the selected
    // item finds it first: in its own table, its story's, then the book's. The pages are those
    // the item's box offers for a named style; the edit replaces the style through a style
    // table window prepared for that table. False when no table holds the name or the sheet was
    // cancelled.
    bool RunStyleSheet(const std::string& title, const std::string& styleName,
                       const std::function<void()>& applied) override;
    // How the style sheet is run: QDialog's result (default: modally). Tests answer for it.
    void SetSheetRunner(std::function<int(QDialog&)> run) { runSheet_ = std::move(run); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A click beside the page and the panes ends the selection.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // A left click on nothing ends the selection (and the style inspector shows none).
    void ClearSelectionOnClick(const QMouseEvent& event);
    // The flag of a message (and, for image and text, of its select argument).
    int32_t& Pending(Message message, int32_t select);
    // Whether that browser's frame is the window of the browser-client call under way.
    bool IsActing(UI_MainViewBrowsers::Browser browser);
    void PostUnlessActing(Message message, UI_MainViewBrowsers::Browser browser);

    UI_BookDoc& document_;
    UI_MainViewBrowsers* browsers_;
    UI_BrowserClient client_{*this};
    // Image 0 and 1, text 0 and 1, layout, colour, section.
    std::array<int32_t, 7> pending_{};
    std::function<int(QDialog&)> runSheet_;
    // What the style table window of a Modify Style works through; made on first use, and kept,
    // as the undo it records may call back into it.
    std::unique_ptr<UI_StyleInspectorContext> styleContext_;
};
