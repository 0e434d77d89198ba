#pragma once

#include "ui/document/UI_ViewDocument.h"

#include <memory>
#include <vector>

class BookCombinationTable;
class UI_BookDoc;

// The book document as its page views and item boxes see it. Hints about a box reach the
// document's views with the box's item as their object, so every view finds its own box of it.
class UI_BookViewDocument final : public UI_ViewDocument {
public:
    explicit UI_BookViewDocument(UI_BookDoc& document);
    ~UI_BookViewDocument() override;
    UI_BookViewDocument(const UI_BookViewDocument&) = delete;
    UI_BookViewDocument& operator=(const UI_BookViewDocument&) = delete;

    bool IsAuthoring() const override;
    void UpdateAllViews(int32_t hint, UI_PageItemBox* box) override;
    void SetModifiedFlag() override;
    bool PageCountChanged() override;
    PageFlowEntryInterface* GetPageFlow(PageFrame& frame, std::string_view name) override;
    ArticleFlowEntryInterface* NewStoryFor(PageItemInterface& item,
                                           std::string_view flowName) override;
    bool PlaceItemOnPage(PageItemInterface& item, std::string_view flowName,
                         std::string_view storyName) override;
    PageItemInterface* GetSelectedItem() const override;
    double GetPageWidth() const override;
    double GetPageHeight() const override;
    void SetScrolling(int32_t scrolling) override;
    bool IsLowMemory() const override;
    bool IsRepaintSuppressed() const override;
    std::optional<UI_ViewPage> LoadPage(int32_t viewNumber, UI_BoxList* boxes, UI_GuideList* guides,
                                        UI_ViewMapping& mapping) override;
    void SelectBox(UI_PageItemBox* box) override;
    void SetViewMode(int32_t mode) override;
    int32_t BoxFilterMode() const override;
    UI_PageItemBox* FindBoxAt(const UI_BoxList& list, const RealPoint& point) const override;
    UI_PageItemBox* FindBoxByGuid(const UI_BoxList& list, const UT_Guid& guid) const override;
    UI_PageItemBox* NextBoxAfterSelected(const UI_BoxList& list) const override;
    bool IsScrolling() const override;
    bool ShowsDetail() const override;
    std::optional<RealRect> GetPrintableArea() const override;
    bool IsPresentation() const override;
    UI_BoxSelection* GetBoxSelection() override;
    void NoteAction(int32_t action) override;
    void CheckTips() override;
    void ShowFrameInformation(const UI_PageItemBox* box) override;
    void UpdateFrameInformation(const UI_PageItemBox* box) override;
    UI_BookDoc* GetBookDoc() override { return &document_; }

    // The book was emptied: what was kept of it goes. The renderer's table of the book's
    // combinations is made again (it remembers what it looked up); the old one stays alive, since
    // a render that was running may still hold it.
    void ForgetBook();

private:
    UI_BookDoc& document_;
    std::unique_ptr<BookCombinationTable> combinations_;
    std::vector<std::unique_ptr<BookCombinationTable>> retired_;
};
