/*
 * Lets tests run boxes and views without a real book document. Queries answer from public fields
 * that a test sets beforehand, and notifications are appended to public lists or counted for it to
 * check afterwards. GetPageFlow is the exception that does real work, adding flows to the frame it
 * is given.
 */
#pragma once

#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"

#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "BookInterface/BookFactories.h"

#include <string_view>
#include <utility>
#include <vector>

// The book document as the boxes and views see it, recording what they tell it.
class FakeViewDocument : public UI_ViewDocument {
public:
    bool IsAuthoring() const override { return authoring; }
    void UpdateAllViews(int32_t hint, UI_PageItemBox* box) override {
        hints.emplace_back(hint, box);
    }
    void SetModifiedFlag() override { ++modified; }
    // Reports a change once: the flag is cleared as it is read, so a test must set it again for a
    // second true.
    bool PageCountChanged() override { return std::exchange(pageCountChanged, false); }
    PageFlowEntryInterface* GetPageFlow(PageFrame& frame, std::string_view name) override {
        if (PageFlowEntry* flow = frame.FindFlow(name)) {
            return flow;
        }
        if (!frame.AddFlow(CreatePageFlowEntry(name)).IsOk()) {
            return nullptr;
        }
        // Looked up again because the new entry was handed over to the frame; the result belongs
        // to the frame, not the caller.
        return frame.FindFlow(name);
    }
    ArticleFlowEntryInterface* NewStoryFor(PageItemInterface&, std::string_view) override {
        return nullptr;
    }
    PageItemInterface* GetSelectedItem() const override { return selected; }
    void SelectBox(UI_PageItemBox* box) override {
        // Keeps the item and not the box, so the box may go away first; a null box clears the
        // selection.
        selected = box != nullptr ? &box->Item() : nullptr;
    }
    double GetPageWidth() const override { return pageWidth; }
    double GetPageHeight() const override { return pageHeight; }
    void SetScrolling(int32_t value) override { scrolling.push_back(value); }
    bool IsLowMemory() const override { return lowMemory; }
    bool IsRepaintSuppressed() const override { return repaintSuppressed; }
    // Follows the last value recorded: after 1 and then 0 it is false, as it is before any call.
    bool IsScrolling() const override { return !scrolling.empty() && scrolling.back() != 0; }
    bool ShowsDetail() const override { return detail; }
    std::optional<RealRect> GetPrintableArea() const override { return printableArea; }
    bool IsPresentation() const override { return presentation; }
    void NoteAction(int32_t action) override { actions.push_back(action); }
    void ShowFrameInformation(const UI_PageItemBox* box) override {
        frameInformation.emplace_back('S', box);
    }
    void UpdateFrameInformation(const UI_PageItemBox* box) override {
        frameInformation.emplace_back('U', box);
    }

    // The hint numbers in the order sent, without their boxes, for comparing with a plain list.
    std::vector<int32_t> Hints() const {
        std::vector<int32_t> numbers;
        for (const auto& [hint, box] : hints) {
            numbers.push_back(hint);
        }
        return numbers;
    }

    bool authoring = false;
    // The item of the box a view selected last.
    PageItemInterface* selected = nullptr;
    bool pageCountChanged = false;
    bool lowMemory = false;
    bool repaintSuppressed = false;
    bool detail = false;
    bool presentation = false;
    std::optional<RealRect> printableArea;
    std::vector<int32_t> actions;
    // 'S' shown, 'U' updated, with the box.
    std::vector<std::pair<char, const UI_PageItemBox*>> frameInformation;
    double pageWidth = 210000.0;
    double pageHeight = 297000.0;
    int modified = 0;
    // The box pointers are stored as given, null included, and never followed here.
    std::vector<std::pair<int32_t, UI_PageItemBox*>> hints;
    std::vector<int32_t> scrolling;
};
