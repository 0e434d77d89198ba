#pragma once

#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_TextDropAcceptor.h"

#include <functional>
#include <memory>
#include <string_view>

class Style;
class Text;
class TextBrowserClient;
class TextFrameItemInterface;
class UI_ExternalEditor;

// What a text frame reaches beyond its document: the main view's browsers and the program's
// one external editor. The application installs its host when it is made; without one a frame
// has no browsers, and edits externally through the program's one editor.
class UI_TextFrameHost {
public:
    virtual ~UI_TextFrameHost() = default;
    // Shows the text browser; false when there is no main view.
    virtual bool ShowTextBrowser() = 0;
    // Whether the main view shows a browser window.
    virtual bool ShowsBrowserWindow() = 0;
    // The client an external edit gives its text back through; null without a main view.
    virtual TextBrowserClient* BrowserClient() = 0;
    virtual UI_ExternalEditor& ExternalEditor() = 0;
};
// Null: no host.
void UI_SetTextFrameHost(UI_TextFrameHost* host);

// The box of a text frame: blue outlines, the text frame's style sheet and tips, a title from
// the text it shows, the text browser on a double click and the word processor on a Ctrl
// double click, and its story's text dragged, copied, dropped, pasted and imported, each
// change undoable outside authoring mode. The frame counts as edited while the external editor
// edits, whatever frame it edits.
class UI_TextFrameBox : public UI_FrameBox, public UI_TextDropAcceptor {
public:
    // The menu texts of the double-click commands: plain (the text browser) and Ctrl.
    static constexpr uint32_t kBrowseMenuText = 10127;
    static constexpr uint32_t kEditMenuText = 10113;

    UI_TextFrameBox(TextFrameItemInterface& item, UI_ViewDocument& document);
    UI_TextFrameBox(const UI_TextFrameBox& other);
    // A box on a new text frame item of its own (the text frame tool), which outside
    // authoring mode gets the default styles; the frame that places it takes the item over.
    static std::unique_ptr<UI_TextFrameBox> MakeNew(UI_ViewDocument& document);

    std::unique_ptr<UI_PageItemBox> Clone() const override;
    // The story's name and the first characters the frame shows (up to 20); the story's name
    // alone before a layout; "Text Frame" (with the remembered flow) without a story.
    void GetTitle(std::string& title) const override;
    // Whether the new item style turns the text another way than the current one.
    bool NeedsRelayout(const Style& style) const override;
    // The item style as the sheet leaves it; the text laid out again when it now runs another
    // way.
    void ApplyStyleSheet(const std::function<void(Style&)>& storePages) override;

    int32_t RunCommand(int32_t code, UI_BoxCommandHost& view) override;
    // The text-frame word of the tips' state.
    void SetTipState(TipState& state, int32_t value) const override;
    bool CommandEnabled(int32_t code) const override;
    // The menu text of a double-click command; false for codes that have none.
    bool CommandMenuText(int32_t code, std::string& text) const override;
    bool IsEditing() const override;
    // The external edit's text comes back into its story, and the edit ends.
    void EndEdit() override;
    // Drags a copy of the story's text; after a move the story lets its text go (undoably).
    void StartDrag() override;
    // A copy of the story's text on the clipboard.
    void CopyContent() override;
    // The story's text goes, undoably outside authoring mode; false without a story.
    bool ClearContentUndoable(const std::string& undoPrefix) override;
    bool ClearContent();
    // The story takes the text; outside authoring mode undoably, named with the prefix and
    // "Text". False without a story or when the story refuses it.
    bool SetContent(std::unique_ptr<Text> text, const std::string& undoPrefix);

    // Four styles ("Heading 1" to "Heading 3", "Normal") in the item's own table.
    void ApplyDefaultStyles();
    // Fills a default style of the given name with its attributes: the program's default sets,
    // or a test's filler (null puts the default sets back).
    using DefaultStyleFiller = std::function<void(Style& style, std::string_view name)>;
    static void SetDefaultStyleFiller(DefaultStyleFiller filler);

    // UI_DropAcceptor
    // Refused for a drop of text dragged out of this frame's own story.
    bool Accept(const QMimeData& data, Qt::DropAction effect,
                const std::string& undoPrefix) override;
    bool ImportWithDialog(const std::string& undoPrefix) override;
    // A text file's text replaces the story's; message 10049 when it cannot be read, 10052 for
    // a file of another kind.
    bool ImportFile(const std::string& path, const std::string& undoPrefix) override;

    // Whether the Ctrl double click may start the word processor: on at start, off for the
    // rest of the run after the first start failed.
    static bool ExternalEditingAvailable();
    static void ResetExternalEditingForTesting();

private:
    TextFrameItemInterface* TextItem() const;
    bool StartExternalEdit(UI_BoxCommandHost& view);
    // Records the undo of a change of the story's text, outside authoring mode.
    void RecordUndo(ArticleFlowEntryInterface& content, const std::string& name);
    void EndExternalEdit();
};
