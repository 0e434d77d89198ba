#pragma once

#include "PersistentStorage/PersistentRef.h"
#include "Style/StyleTable.h"
#include "pg/ParagraphStyleRegistry.h"
#include "pg/TextEditView.h"

#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class QTextBlock;
class QTextDocument;
class QTextCursor;
class TextTransfer;

// The text editor on Qt's rich text: a QTextEdit whose blocks are the paragraphs, each block
// carrying the name of its paragraph style, and a registry of the named styles mapped from the
// book's style table. Characters pass as UTF-16 both ways.
//
// The view owns the document: the text, its undo history and its modified state. The control
// that shows it is made without a parent when first asked for; a page that shows the editor may
// adopt it, and when the page's windows go and take the control with them, the next call makes
// another over the same document.
class RichTextEditView : public TextEditView {
public:
    explicit RichTextEditView(int32_t tag);
    ~RichTextEditView() override;
    RichTextEditView(const RichTextEditView&) = delete;
    RichTextEditView& operator=(const RichTextEditView&) = delete;

    // The block property that holds a paragraph's style name.
    static constexpr int kStyleNameProperty = QTextFormat::UserProperty + 1;
    // The control's fixed id, carried as its object name.
    static constexpr int kControlId = 1234;

    QTextEdit* Control() const;

    // How copies, cuts, drags, pastes and drops carry styled text; null (as at first): plain
    // text only. Borrowed: it must outlive the view or be taken back.
    void SetTransfer(TextTransfer* transfer) { transfer_ = transfer; }
    TextTransfer* Transfer() const { return transfer_; }
    // The selected characters with the paragraph style of each paragraph they come from (a
    // style reference where each paragraph's part begins), referring to the view's copies of
    // the styles; an empty text without a selection.
    std::unique_ptr<Text> CopiedText() const;
    // Inserts the text at the selection, in its paragraph styles where it has them: each of its
    // paragraphs that ends in a break and begins a paragraph of the editor takes its own style,
    // when the editor knows that style; the paragraph the insertion joins at its end keeps the
    // style it had, as does one whose beginning stays before the insertion. A text without
    // styles is inserted as InsertText does.
    void InsertStyledText(Text& text);

    // TextEditView.
    void SetText(Text* text) override;
    void Restyle(Text* text) override;
    std::unique_ptr<Text> GetText() override;
    bool IsModified() const override;
    void SetModified(bool modified) override;
    int32_t ApplyParagraphStyle(const std::string& name) override;
    void ApplyStyle(const std::string& name) override;
    std::string ParagraphStyleName() const override;
    bool HasSelection() const override;
    void Clear() override;
    std::unique_ptr<Text> SelectedText() const override;
    void InsertText(const Text& text) override;
    void DeleteSelection() override;
    bool CanUndo() const override;
    bool CanRedo() const override;
    void Undo() override;
    void Redo() override;
    void PageUp() override;
    void PageDown() override;
    void ToStart() override;
    void ToEnd() override;
    void ToLineStart() override;
    void ToLineEnd() override;
    void SelectAll() override;

    // The selection as (start, end), start never after end; the caret alone gives start == end.
    std::pair<int32_t, int32_t> Selection() const;
    void Select(int32_t start, int32_t end);

    // Lines as laid out now, numbered from 0.
    int32_t LineCount() const;
    int32_t LineOfOffset(int32_t offset) const;
    int32_t OffsetOfLine(int32_t line) const;

    // The styles mapped from the last text loaded, and the copies of the book styles behind
    // them, which a text read back refers to.
    const ParagraphStyleRegistry& Styles() const { return styles_; }
    StyleTable* StyleTableCopy() const { return tableCopy_.Get(); }

    // The name a block carries; empty for none.
    static std::string StyleNameOf(const QTextBlock& block);

private:
    // The registry made afresh from the text's style table, with copies of its paragraph and
    // modifier styles.
    void MapStyles(Text& text);
    void LoadText(Text& text);
    // The style's formats on the cursor's block and on what the cursor types next.
    void ApplyToBlock(QTextCursor& cursor, int32_t id) const;
    int32_t StyleIdAt(const QTextCursor& cursor) const;
    // Every paragraph's named style applied again (after the registry was made anew).
    void ReapplyParagraphStyles();
    // Settles the layout, so that line numbers are those of the text as it stands.
    void Layout() const;
    // The lines between the first and the last visible line; at least 1.
    int32_t PageHeight() const;

    std::unique_ptr<QTextDocument> document_;
    mutable QPointer<QTextEdit> control_;
    ParagraphStyleRegistry styles_;
    VirtualRef<StyleTable> tableCopy_;
    TextTransfer* transfer_ = nullptr;
};
