/*
 * Passes the page views' calls on to the view document of whichever book the window shows at that
 * moment. Most methods ask Target() first, which looks the document up again on each call, so a
 * view can keep one pointer to this object while books are opened and closed. Without a document,
 * commands do nothing and most queries answer false, null, zero or an empty value. The frame
 * information and command state calls go to the window itself, document or not.
 */
#pragma once

// The main window's page views, seen from inside the window: what they see of the document.

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/frame/UI_MainFrame.h"

// The page views live as long as the window, the document it shows comes and goes: they see
// that document through this, and a window without one as a document without pages.
class UI_MainFrame::PageViewDocument final : public UI_ViewDocument {
public:
    explicit PageViewDocument(UI_MainFrame& frame) : frame_(frame) {}

    bool IsAuthoring() const override {
        // Without a document the window's own flag answers, so the views still learn which mode
        // the window is in.
        return Target() != nullptr ? Target()->IsAuthoring() : frame_.authoring_;
    }
    void UpdateAllViews(int32_t hint, UI_PageItemBox* box) override {
        if (UI_ViewDocument* target = Target()) {
            target->UpdateAllViews(hint, box);
        }
    }
    void SetModifiedFlag() override {
        if (UI_ViewDocument* target = Target()) {
            target->SetModifiedFlag();
        }
    }
    // The null test comes first and short-circuits, so without a document nothing is called and
    // the answer is a plain false.
    bool PageCountChanged() override { return Target() != nullptr && Target()->PageCountChanged(); }
    PageFlowEntryInterface* GetPageFlow(PageFrame& page, std::string_view name) override {
        return Target() != nullptr ? Target()->GetPageFlow(page, name) : nullptr;
    }
    ArticleFlowEntryInterface* NewStoryFor(PageItemInterface& item,
                                           std::string_view flowName) override {
        return Target() != nullptr ? Target()->NewStoryFor(item, flowName) : nullptr;
    }
    bool PlaceItemOnPage(PageItemInterface& item, std::string_view flowName,
                         std::string_view storyName) override {
        return Target() != nullptr && Target()->PlaceItemOnPage(item, flowName, storyName);
    }
    PageItemInterface* GetSelectedItem() const override {
        return Target() != nullptr ? Target()->GetSelectedItem() : nullptr;
    }
    double GetPageWidth() const override {
        return Target() != nullptr ? Target()->GetPageWidth() : 0.0;
    }
    double GetPageHeight() const override {
        return Target() != nullptr ? Target()->GetPageHeight() : 0.0;
    }
    void SetScrolling(int32_t scrolling) override {
        if (UI_ViewDocument* target = Target()) {
            target->SetScrolling(scrolling);
        }
    }
    bool IsLowMemory() const override { return Target() != nullptr && Target()->IsLowMemory(); }
    bool IsRepaintSuppressed() const override {
        return Target() != nullptr && Target()->IsRepaintSuppressed();
    }
    std::optional<UI_ViewPage> LoadPage(int32_t viewNumber, UI_BoxList* boxes, UI_GuideList* guides,
                                        UI_ViewMapping& mapping) override {
        if (UI_ViewDocument* target = Target()) {
            return target->LoadPage(viewNumber, boxes, guides, mapping);
        }
        // Without a document the caller's lists are emptied, or a view would keep the boxes and
        // guides of the page it loaded before. Either pointer may be null, and the mapping is left
        // as the caller passed it.
        if (boxes != nullptr) {
            boxes->DeleteAll();
        }
        if (guides != nullptr) {
            guides->clear();
        }
        // An engaged optional holding a default page, not nullopt: the caller gets a page to work
        // with even when no document is there.
        return UI_ViewPage{};
    }
    void SelectBox(UI_PageItemBox* box) override {
        if (UI_ViewDocument* target = Target()) {
            target->SelectBox(box);
        }
    }
    void SetViewMode(int32_t mode) override {
        if (UI_ViewDocument* target = Target()) {
            target->SetViewMode(mode);
        }
    }
    int32_t BoxFilterMode() const override {
        // The qualified name calls the base class's own answer directly. An unqualified call would
        // dispatch back to this override and recurse without end.
        return Target() != nullptr ? Target()->BoxFilterMode() : UI_ViewDocument::BoxFilterMode();
    }
    UI_PageItemBox* FindBoxAt(const UI_BoxList& list, const RealPoint& point) const override {
        return Target() != nullptr ? Target()->FindBoxAt(list, point) : nullptr;
    }
    UI_PageItemBox* FindBoxByGuid(const UI_BoxList& list, const UT_Guid& guid) const override {
        return Target() != nullptr ? Target()->FindBoxByGuid(list, guid) : nullptr;
    }
    UI_PageItemBox* NextBoxAfterSelected(const UI_BoxList& list) const override {
        return Target() != nullptr ? Target()->NextBoxAfterSelected(list) : nullptr;
    }
    bool IsScrolling() const override { return Target() != nullptr && Target()->IsScrolling(); }
    bool ShowsDetail() const override { return Target() != nullptr && Target()->ShowsDetail(); }
    std::optional<RealRect> GetPrintableArea() const override {
        return Target() != nullptr ? Target()->GetPrintableArea() : std::nullopt;
    }
    bool IsPresentation() const override {
        return Target() != nullptr && Target()->IsPresentation();
    }
    UI_BoxSelection* GetBoxSelection() override {
        return Target() != nullptr ? Target()->GetBoxSelection() : nullptr;
    }
    void NoteAction(int32_t action) override {
        if (UI_ViewDocument* target = Target()) {
            target->NoteAction(action);
        }
    }
    void CheckTips() override {
        if (UI_ViewDocument* target = Target()) {
            target->CheckTips();
        }
    }
    void ShowFrameInformation(const UI_PageItemBox* box) override {
        // Goes to the window rather than through Target(), so it also reaches the window when no
        // document is open.
        frame_.ShowFrameInformation(box);
    }
    void UpdateFrameInformation(const UI_PageItemBox* box) override {
        frame_.UpdateFrameInformation(box);
    }
    void UpdateCommandUI() override { frame_.UpdateCommandUI(); }

private:
    UI_ViewDocument* Target() const {
        // Not cached on purpose of the lookup: a stored pointer would dangle once the window's
        // document is replaced or closed.
        return frame_.document_ != nullptr ? &frame_.document_->ViewDocument() : nullptr;
    }

    // Borrowed, so the window must outlive this object.
    UI_MainFrame& frame_;
};
