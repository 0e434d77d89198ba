#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class ArticleFlowEntryInterface;
class PersistentObject;
class TextBrowserClient;
class UI_ExternalEditDialog;
class UI_ExternalEditorFolder;
class WordBasicDriver;

// Editing a text frame's story in the word processor: the story's text is written as RTF into a
// private exchange file, opened in the word processor, and a small modeless dialog stays up
// while the user edits there. From the dialog the text is pulled back (editing goes on),
// accepted (saved there, closed there, pulled back) or cancelled (closed there; the book stays
// as it was). A text pulled back is set into the story as one undoable step through the browser
// client. One external edit at a time for the whole program.
class UI_ExternalEditor {
public:
    static constexpr uint32_t kWriteFailedMessage = 15056;
    static constexpr uint32_t kOpenedStatus = 10111;
    static constexpr uint32_t kReadingBackStatus = 10044;
    static constexpr uint32_t kReadyStatus = 10018;

    // Both borrowed; they outlive the editor.
    UI_ExternalEditor(WordBasicDriver& driver, UI_ExternalEditorFolder& folder);
    ~UI_ExternalEditor();
    UI_ExternalEditor(const UI_ExternalEditor&) = delete;
    UI_ExternalEditor& operator=(const UI_ExternalEditor&) = delete;

    // The program's one editor, on the session bus's word processor and the run's exchange
    // folder; made at the first call.
    static UI_ExternalEditor& Program();
    // Ends an edit under way and lets the word processor go; at shut-down, while Qt still runs.
    static void ReleaseProgram();

    // What the next StartEdit edits: the story of a text frame, named by the frame as the
    // browser client names it, the page the frame lies on (given back with the text so that the
    // frame is laid out again), and the client that takes the text.
    void Init(int32_t page, TextBrowserClient* receiver, PersistentObject* frame);
    // Writes the exchange file, opens it in the word processor and shows the dialog; false when
    // there is nothing to edit, the file cannot be written (after a message) or the word
    // processor cannot be had.
    bool StartEdit();
    // Saves in the word processor and pulls the text back; editing goes on.
    void UpdateFromEditor();
    // Saves in the word processor, ends the edit, and pulls the text back.
    void AcceptEdit();
    // Ends the edit; the book keeps its text.
    void CancelEdit();
    // Closes the document in the word processor, takes the dialog down and gives the window
    // that was active at the start its activation back. Nothing when no edit is under way.
    void EndEdit();

    bool IsEditing() const { return editing_; }
    const std::string& ExchangeFile() const { return exchangeFile_; }
    UI_ExternalEditDialog* Dialog() const { return dialog_.get(); }
    // The window that owns the dialog; the application's active window when null.
    void SetDialogOwner(QWidget* owner) { owner_ = owner; }

private:
    bool WriteExchangeFile();
    bool OpenInEditor();
    void SaveInEditor();
    void ReadBack();
    void CloseInEditor();
    void ShowEditDialog();
    void DestroyEditDialog();

    WordBasicDriver& driver_;
    UI_ExternalEditorFolder& folder_;
    TextBrowserClient* receiver_ = nullptr;
    bool editing_ = false;
    std::unique_ptr<UI_ExternalEditDialog> dialog_;
    QPointer<QWidget> savedWindow_;
    QPointer<QWidget> owner_;
    PersistentObject* frame_ = nullptr;
    ArticleFlowEntryInterface* flow_ = nullptr;
    int32_t page_ = 0;
    // The file of the edit under way, and the one last saved by the word processor.
    std::string exchangeFile_;
    std::string savedFile_;
};
