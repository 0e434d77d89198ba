#pragma once

#include "bw/BrowserControlFactory.h"
#include "bw/BrowserListView.h"

#include <QPointer>
#include <QTextEdit>

#include <cstdint>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class TextItemList;
class TextTransfer;
class WU_FileChooser;

// The item view of the text browser's frame, in place of a thumbnail grid: the editor, and in a
// column on its right the paragraph style of the caret (a list to pick another from), "Modify
// Style..." and "Import File...". It refuses the list panel's grid, side controls, refresh and
// layout for its own: each time the item list loaded the text or its styles it fills the style
// list again.
class TextViewPage : public BrowserListView {
public:
    // The editor's keys: accelerator table 265 of the resources.
    static constexpr uint32_t kAcceleratorTable = 265;
    // The editor commands of the page, by the numbers the menus and accelerators send.
    enum Command : int32_t {
        Copy = 33000,
        Paste = 33001,
        Cut = 33002,
        Undo = 33009,
        Redo = 33010,
        ToStart = 32970,
        ToEnd = 32971,
        PageUp = 32963,
        PageUpAlternate = 32989,
        PageDown = 33003,
        PageDownAlternate = 32988,
        ToLineStart = 32962,
        ToLineEnd = 32961,
        SelectAll = 32987,
    };
    // The least width of the column on the right, and the least size of the page.
    static constexpr int kColumnWidth = 100;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 250;

    // The page adopts the list's editor control while it lives; `chooser` (may be null) asks
    // for files to import; `transfer` (may be null: plain text only) carries the editor's
    // copies, pastes and drops in the program's forms.
    TextViewPage(uint32_t id, QWidget* parent, TextItemList& list, BrowserControlFactory& factory,
                 const UT_IntRect& rect, WU_FileChooser* chooser, TextTransfer* transfer);
    ~TextViewPage() override;

    // Runs an editor command; false for a number that is none.
    bool RunCommand(int32_t command);
    // Keeps the page at least 400 by 250 pixels.
    bool FitSize(int displayWidth, int displayHeight, int& width, int& height) override;

    QComboBox* StyleList() const { return styles_; }
    QPushButton* ModifyButton() const { return modify_; }
    QPushButton* ImportButton() const { return import_; }

protected:
    bool BeforeCreateChildren() override;
    bool BeforeNotify(UT_Notifier* notifier, int32_t event, int32_t current) override;
    bool BeforeSize(int width, int height) override;

private:
    void FillStyleList();
    void CountWords();
    // Shows the caret's paragraph style in the list and enables "Modify Style..." for it.
    void SelectCaretStyle();
    void StyleChosen(int index);
    void ModifyStyle();
    void ImportFile();
    int ColumnWidth() const;
    void LayOut(int width, int height);

    TextItemList& textList_;
    WU_FileChooser* chooser_;
    TextTransfer* transfer_;
    QPointer<QTextEdit> editor_;
    // Children of the page's widget, which owns them.
    QGroupBox* group_ = nullptr;
    QComboBox* styles_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* words_ = nullptr;
    // Hears the editor's keys and mouse buttons.
    std::unique_ptr<QObject> caretWatcher_;
    // Runs the editor's commands for the keys of its table.
    std::unique_ptr<QObject> editorKeys_;
};

// The control factory of the text browser's frame: its item view is a TextViewPage.
class TextBrowserControlFactory : public BrowserControlFactory {
public:
    // Both borrowed, and may be null; they must outlive the pages made.
    explicit TextBrowserControlFactory(WU_FileChooser* chooser, TextTransfer* transfer = nullptr)
        : chooser_(chooser), transfer_(transfer) {}

    // A TextViewPage for the text browser's item list; the shared view for any other.
    std::unique_ptr<BrowserListView> CreateItemView(uint32_t id, QWidget* parent,
                                                    BrowserItemList& list,
                                                    BrowserControlFactory& factory,
                                                    const UT_IntRect& rect) override;

private:
    WU_FileChooser* chooser_;
    TextTransfer* transfer_;
};
