#pragma once

#include "bd/Browser.h"
#include "te/TextFrameStepper.h"
#include "te/TextInstructionsPane.h"
#include "te/TextItemList.h"

#include <cstdint>
#include <memory>
#include <string>

class PersistentObject;
class TextBrowserClient;

// The browser that replaces the sample text of a book's text frames one frame at a time: the
// frame's text goes into the editor, and Apply (or OK) puts the edited text back into the frame
// through the client, undoably. Edit Next> moves to the next text frame, asking first whether
// unsaved edits should be applied.
class TextBrowser : public Browser {
public:
    // Numbered strings: the save question and the frame's one-line instruction.
    static constexpr uint32_t kSaveQuestion = 10050;
    static constexpr uint32_t kInstructions = 10138;
    static constexpr int32_t kHelpContext = 101;

    // Shows the stepper's frame in the book. The client may be null (nothing is applied).
    TextBrowser(std::unique_ptr<TextFrameStepper> stepper, TextBrowserClient* client);
    ~TextBrowser() override;

    // Edits another walk: a new stepper, moved to the frame unless `show` is set, whose frame's
    // text is loaded and shown.
    void SetSource(std::unique_ptr<TextFrameStepper> stepper, PersistentObject* frame, bool show);
    // Moves to a frame the user picked in the book, when the save question lets it; false when
    // the frame is not a text frame of the walk or the user cancelled.
    bool SelectFrame(PersistentObject* frame);
    // True when there is nothing to save, or the user answered Yes (the edits are applied) or
    // No (they are dropped); false on Cancel.
    bool QuerySaveChanges();
    // Gives the edited text to the client for the frame and marks the book modified.
    void ApplyEdits();
    // Edit Next>: the save question, then the next frame; 0 when it did not move.
    int32_t EditNext();
    bool IsBusy() const { return busy_; }
    bool IsModified() const { return itemList_.IsModified(); }

    TextFrameStepper& Stepper() { return *stepper_; }
    TextInstructionsPane& Pane() { return pane_; }
    TextItemList& ItemList() { return itemList_; }

    // Browser.
    void ConnectParts() override;
    BrowserItemList* GetItemList() override { return &itemList_; }
    BrowserPane* GetPane() override { return &pane_; }
    bool GetInstructions(std::string& out) override;
    bool OnOK() override;
    bool OnApply() override;
    bool GetTitle(std::string& out) override;
    int32_t OnActivated() override;
    bool WantsAccelerators() override { return false; }
    int32_t GetHelpContext() override { return kHelpContext; }

private:
    // Selects the frame in the book, turning to its page when that is not shown.
    void ShowFrame();

    std::unique_ptr<TextFrameStepper> stepper_;
    TextBrowserClient* client_;
    TextInstructionsPane pane_;
    TextItemList itemList_;
    bool busy_ = false;
};
