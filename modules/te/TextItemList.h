#pragma once

#include "br/BrowserItemList.h"
#include "pg/RichTextEditView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextBrowser;
class TextBrowserClient;
class WU_FileChooser;

// The text browser's item list: no thumbnails, but the editor holding the text of the frame
// being edited. It loads the frame's text whenever the browser's pane moves to another frame,
// and tells its listeners (the page) with event 0 whenever the text or its styles were loaded
// anew.
class TextItemList : public BrowserItemList {
public:
    // The tag of the browser's editor.
    static constexpr int32_t kEditorTag = 0;

    TextItemList(TextBrowser& browser, TextBrowserClient* client);
    ~TextItemList() override;

    RichTextEditView& Editor() { return editor_; }

    bool GetNoun(std::string& out) override;
    BrowserTabSource* GetSelectionSource() override { return nullptr; }
    bool ShowsSidePanel() override { return false; }
    // The pane's event 0 (another frame) loads that frame's text; others pass on.
    void OnNotify(UT_Notifier* notifier, int32_t event) override;

    // Loads the text of the frame being edited; a frame without text is given an empty one
    // first, so that an Apply always has a text to replace.
    void LoadFrameText();
    // The editor's text read back, with its paragraph styles.
    std::unique_ptr<Text> EditedText();
    // An imported file counts as a change even before it is edited.
    bool IsModified() const { return imported_ || editor_.IsModified(); }
    // Clearing also forgets an import: its text has been applied or dropped.
    void SetModified(bool modified);

    // The paragraph and modifier styles of the frame's text; false when it has no style table.
    bool GetStyleNames(std::vector<std::string>& paragraph, std::vector<std::string>& modifier);
    std::string ParagraphStyleAtCaret() const { return editor_.ParagraphStyleName(); }
    void ApplyParagraphStyle(const std::string& name) { editor_.ApplyParagraphStyle(name); }
    bool CanModifyStyle();
    // Lets the user change the style in the user style sheet, then shows the text in the changed
    // styles; an unmodified text stays unmodified. False when nothing changed.
    bool ModifyStyle(const std::string& name);
    // Asks for a ".txt" or ".rtf" file and loads it in place of the editor's text, in the
    // frame's styles; false when nothing was imported. An RTF error is shown to the user.
    bool ImportFile(WU_FileChooser& chooser);
    bool ImportPath(const std::string& path);

private:
    // Shows the text in its styles as they are now, leaving an unmodified text unmodified.
    void ShowChangedStyles();

    TextBrowser& browser_;
    TextBrowserClient* client_;
    RichTextEditView editor_;
    bool imported_ = false;
};
