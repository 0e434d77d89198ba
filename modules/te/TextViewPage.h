#pragma once

#include "Utility/UT_Notifier.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TextItemList;
class WU_FileChooser;

// The page the text browser's frame shows in place of a thumbnail list: the editor, and in a
// column on its right the paragraph style of the caret (a list to pick another from), "Modify
// Style..." and "Import File...". The page follows the item list: each time the text or its
// styles were loaded it fills the style list again. The page is destroyed before its list, or
// after it only to be destroyed.
class TextViewPage : public QWidget, public UT_Listener {
public:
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
    // The least width of the column on the right.
    static constexpr int kColumnWidth = 100;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 250;

    // The page adopts the list's editor control; `chooser` (may be null) asks for files to import.
    TextViewPage(TextItemList& list, WU_FileChooser* chooser, QWidget* parent = nullptr);
    ~TextViewPage() override;

    // Runs an editor command; false for a number that is none.
    bool RunCommand(int32_t command);

    QComboBox* StyleList() const { return styles_; }
    QPushButton* ModifyButton() const { return modify_; }
    QPushButton* ImportButton() const { return import_; }

    void OnNotify(UT_Notifier* notifier, int32_t event) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillStyleList();
    // Shows the caret's paragraph style in the list and enables "Modify Style..." for it.
    void SelectCaretStyle();
    void StyleChosen(int index);
    void ModifyStyle();
    void ImportFile();
    int ColumnWidth() const;
    void LayOut();

    TextItemList& list_;
    WU_FileChooser* chooser_;
    QGroupBox* group_;
    QComboBox* styles_;
    QPushButton* modify_;
    QPushButton* import_;
    QLabel* words_;
    QPointer<QTextEdit> editor_;
};
