#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Text;

// The text editor as the text browser knows it: a styled-text editor that loads a book text with
// its paragraph styles, lets the user edit it, and gives it back as a new text. Offsets count
// UTF-16 characters from 0; a paragraph break counts one character.
class TextEditView {
public:
    virtual ~TextEditView() = default;

    // The number the view's maker gave it, to tell its views apart; the text browser's is 0.
    int32_t Tag() const { return tag_; }

    // Loads the text with its paragraph styles in place of what the editor held; the caret goes
    // to the start and the editor is unmodified. Nothing happens without a text.
    virtual void SetText(Text* text) = 0;
    // Maps the text's styles again and gives every paragraph its style again (after a style was
    // changed); the characters stay.
    virtual void Restyle(Text* text) = 0;
    // A new text of the editor's characters, each paragraph with its named style, whose style
    // runs refer to the copies of the styles the editor shows.
    virtual std::unique_ptr<Text> GetText() = 0;

    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;

    // Applies the named style to every paragraph the selection touches (the caret's paragraph
    // when nothing is selected); answers the style's id, 0 when the editor has no such style.
    virtual int32_t ApplyParagraphStyle(const std::string& name) = 0;
    // Applies the named style to the selection as a whole; nothing for an unknown name.
    virtual void ApplyStyle(const std::string& name) = 0;
    // The style of the paragraph at the selection's start; empty when it has none.
    virtual std::string ParagraphStyleName() const = 0;
    // The editor keeps paragraph styles only: always empty.
    virtual std::string CharacterStyleName() const { return std::string(); }

    virtual bool HasSelection() const = 0;
    // Deletes the selection (as the edit control's Clear).
    virtual void Clear() = 0;
    // The selected characters, paragraph breaks as line feeds; an empty text without selection.
    virtual std::unique_ptr<Text> SelectedText() const = 0;
    // Inserts the text's characters at the selection in the style in force there.
    virtual void InsertText(const Text& text) = 0;
    virtual void DeleteSelection() = 0;

    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    // A page of lines up or down from the caret; from the first page to the start of the text,
    // from the last to its end.
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    virtual void ToStart() = 0;
    virtual void ToEnd() = 0;
    virtual void ToLineStart() = 0;
    virtual void ToLineEnd() = 0;
    virtual void SelectAll() = 0;

protected:
    explicit TextEditView(int32_t tag) : tag_(tag) {}

private:
    int32_t tag_;
};
