#pragma once

#include "ui/frame/UI_ImageFileChooser.h"
#include "ui/frame/UI_MainView.h"

#include "WindowsUtility/WU_ObjectFile.h"
#include "ui/document/UI_TextTransfer.h"

#include <array>
#include <cstdint>
#include <memory>

class ArticleFlowEntry;
class BrowserControlFactory;
class BrowserFrame;
class FrameItem;
class Browser;
class ImageBrowser;
class LayoutBrowser;
class OdbcConnection;
class PageSetBrowser;
class PaletteBrowser;
class TextBrowser;
class UI_BookDoc;
class UI_BrowserClient;
class UI_BrowserTabBar;
class UT_Settings;
class UI_StyleInspector;

// The main view's five content browsers over the open book. The colour, layout and section
// browsers are made with the set; the image and text browsers, which walk the book's frames,
// the first time they are shown. Each browser's frame window is made the first time it is
// shown, placed where it stood in the last run, and only hidden when closed: showing it again
// refills the browser from the book and shows it where it was.
class UI_MainViewBrowserSet final : public UI_MainViewBrowsers {
public:
    // Messages of a browser that cannot be shown.
    static constexpr uint32_t kNoImageFramesMessage = 15048;
    static constexpr uint32_t kNoTextFramesMessage = 10110;
    static constexpr uint32_t kNoPagesMessage = 15050;
    // Status texts while a frame opens, and when it stands.
    static constexpr uint32_t kOpeningStatus = 10129;
    static constexpr uint32_t kTextRefillStatus = 10130;
    static constexpr uint32_t kReadyStatus = 10018;

    // The frames are owned by `owner` as tool windows; the document, client, owner and
    // settings are borrowed and must outlive the set. No connection: the shared one.
    UI_MainViewBrowserSet(UI_BookDoc& document, UI_BrowserClient& client, QWidget& owner,
                          UT_Settings& settings, OdbcConnection* connection = nullptr);
    ~UI_MainViewBrowserSet() override;
    UI_MainViewBrowserSet(const UI_MainViewBrowserSet&) = delete;
    UI_MainViewBrowserSet& operator=(const UI_MainViewBrowserSet&) = delete;

    // UI_MainViewBrowsers
    int32_t RefreshImage(bool select, bool replace) override;
    int32_t RefreshText(bool select, bool replace) override;
    int32_t RefreshLayout() override;
    int32_t RefreshColour() override;
    int32_t RefreshSection() override;
    bool IsTextBrowserBusy() override;
    bool IsTextBrowserClean() override;
    QWidget* FrameWindow(Browser browser) override;
    void UpdateTabButtons() override;
    void BookCleared() override;
    // The style inspector follows the selection (null: none to follow).
    void RefreshStyleInspector() override;
    void SetStyleInspector(UI_StyleInspector* inspector) { inspector_ = inspector; }

    // Whether the browser has something to offer for the book as it stands (the Show commands
    // and the tab bar's buttons follow it).
    bool IsAvailable(Browser browser);
    // Shows the browser's frame (made, or refilled when it was hidden) and makes it the active
    // window. False, after its message, when the book gives the browser nothing to show; the
    // browsers other than the text browser are not shown in authoring mode.
    bool Show(Browser browser);
    // The controls of every shown frame, enabled or disabled together (while a modal window of
    // the application runs).
    void EnableFrames(bool enable);
    // The tab bar whose buttons follow the availability; null: none.
    void SetTabBar(UI_BrowserTabBar* tabBar) { tabBar_ = tabBar; }

    BrowserFrame* Frame(Browser browser) const { return frames_[browser].get(); }
    ImageBrowser* Images() const { return image_.get(); }
    TextBrowser* Texts() const { return text_.get(); }
    LayoutBrowser* Layouts() const { return layout_.get(); }
    PaletteBrowser* Colours() const { return colour_.get(); }
    PageSetBrowser* Sections() const { return section_.get(); }

private:
    ::Browser* BrowserOf(Browser browser) const;
    bool FrameShown(Browser browser) const;
    // The selected frame when it is a text (or image) frame, and its story.
    FrameItem* SelectedFrame(bool text) const;
    static ArticleFlowEntry* StoryOf(FrameItem* frame);
    // Whether the book has text (image) frames to walk from the current page.
    bool HasStories(bool text, const ArticleFlowEntry* start) const;
    // True when the browser must start again from the book rather than from the target.
    bool MustReplace(FrameItem* target) const;
    // Makes or refills the image or text browser from the book as it stands.
    void FillImageBrowser(bool replace);
    void FillTextBrowser(bool replace);
    // The browser's frame, made now and placed where it stood in the last run.
    BrowserFrame& MakeFrame(Browser browser);
    bool CheckShowable(Browser browser);
    // Drags the book's published section that the page set names out of the section browser,
    // for the page tabs to insert or lay onto a page; 1 copied, 2 moved, else 0.
    int32_t DragSection(const std::string& pageSet);

    UI_BookDoc& document_;
    UI_StyleInspector* inspector_ = nullptr;
    UI_BrowserClient& client_;
    QWidget& owner_;
    UT_Settings& settings_;
    OdbcConnection* connection_;
    UI_BrowserTabBar* tabBar_ = nullptr;
    WU_ApplicationFileChooser chooser_;
    // The text browser's import dialog and its editor's clipboard and drops.
    UI_TextFileChooser textChooser_;
    UI_TextTransfer textTransfer_;
    UI_ImageFileChooser imageChooser_;

    std::unique_ptr<ImageBrowser> image_;
    std::unique_ptr<PaletteBrowser> colour_;
    std::unique_ptr<TextBrowser> text_;
    std::unique_ptr<LayoutBrowser> layout_;
    std::unique_ptr<PageSetBrowser> section_;
    // The image and text frames' own parts: the image editor page and the text view page.
    std::unique_ptr<BrowserControlFactory> imageFactory_;
    std::unique_ptr<BrowserControlFactory> textFactory_;
    // In the order of UI_MainViewBrowsers::Browser; they go before the browsers they show.
    std::array<std::unique_ptr<BrowserFrame>, kCount> frames_;
};
