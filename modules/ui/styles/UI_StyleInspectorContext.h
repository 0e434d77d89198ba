#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class StyleTable;
class UI_BookDoc;
class UI_PageItemBox;

// What the style inspector, its panels and the style table window need of the open book: the
// selected item's box, the three style tables around the selection, and the document's
// reactions to a changed style. The main window gives them one over its active document; tests
// give them their own.
class UI_StyleInspectorContext {
public:
    // The tables in the order of the table panel's radio buttons.
    enum Table : int32_t { kItemTable = 0, kFlowTable = 1, kBookTable = 2 };

    virtual ~UI_StyleInspectorContext() = default;

    virtual bool HasDocument() = 0;
    // A box made for the selected item, for one use; null when nothing is selected.
    virtual std::unique_ptr<UI_PageItemBox> SelectedBox() = 0;
    // The selected item's own table, the table of the flow its frame belongs to, the book's;
    // any may be null.
    virtual StyleTable* GetTable(Table which) = 0;
    // The book's styles laid out again on the current page, or the page drawn again.
    virtual void ApplyStyleTableToPage() = 0;
    virtual void RefreshCurrentPage() = 0;
    virtual void SetModified() = 0;
    // Records the undo of a change about to be made to the table's styles, under that name.
    virtual void RecordStyleUndo(std::string_view name, StyleTable& table) = 0;
    // A line of text under a caption and a prompt (numbered strings); nothing when cancelled.
    virtual std::optional<std::string> AskText(uint32_t captionId, uint32_t promptId,
                                               const std::string& initial) = 0;
};

// The context over the book document the function answers (null: no document open).
class UI_BookDocStyleContext final : public UI_StyleInspectorContext {
public:
    explicit UI_BookDocStyleContext(std::function<UI_BookDoc*()> document);

    bool HasDocument() override;
    std::unique_ptr<UI_PageItemBox> SelectedBox() override;
    StyleTable* GetTable(Table which) override;
    void ApplyStyleTableToPage() override;
    void RefreshCurrentPage() override;
    void SetModified() override;
    void RecordStyleUndo(std::string_view name, StyleTable& table) override;
    std::optional<std::string> AskText(uint32_t captionId, uint32_t promptId,
                                       const std::string& initial) override;

private:
    std::function<UI_BookDoc*()> document_;
};
