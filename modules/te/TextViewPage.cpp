#include "te/TextViewPage.h"

#include "bw/BrowserAccelerators.h"
#include "te/TextItemList.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keys after which the caret may stand in another paragraph without the text changing.
bool IsCaretKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Calls back after a caret key or a mouse button is released in the watched widgets.
class CaretWatcher : public QObject {
public:
    explicit CaretWatcher(std::function<void()> moved) : moved_(std::move(moved)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool released = (event->type() == QEvent::KeyRelease &&
                               IsCaretKey(static_cast<QKeyEvent*>(event)->key())) ||
                              event->type() == QEvent::MouseButtonRelease;
        if (released) {
            moved_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> moved_;
};

// Runs the command the editor's accelerator table gives a key pressed in the editor, in place of
// the editor control's own handling of that key; other keys go on to the control.
class EditorKeys : public QObject {
public:
    EditorKeys(std::vector<BrowserAccelerator> table, std::function<void(uint32_t)> run)
        : table_(std::move(table)), run_(std::move(run)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key =
            event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        const std::optional<uint32_t> command =
            key ? FindAcceleratorCommand(table_, *static_cast<QKeyEvent*>(event)) : std::nullopt;
        if (!command) {
            return QObject::eventFilter(watched, event);
        }
        // Claimed while shortcuts are looked for, so that no shortcut of the window takes it.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            run_(*command);
        }
        return true;
    }

private:
    std::vector<BrowserAccelerator> table_;
    std::function<void(uint32_t)> run_;
};

} // namespace

TextViewPage::TextViewPage(uint32_t id, QWidget* parent, TextItemList& list,
                           BrowserControlFactory& factory, const UT_IntRect& rect,
                           WU_FileChooser* chooser, TextTransfer* transfer)
    : BrowserListView(id, parent, list, factory, rect), textList_(list), chooser_(chooser),
      transfer_(transfer), editor_(list.Editor().Control()) {}

TextViewPage::~TextViewPage() {
    // The editor's control belongs to the editor, which outlives the page; an editor gone first
    // took its control with it.
    if (editor_ != nullptr && editor_->parent() == Widget() && Widget() != nullptr) {
        editor_->removeEventFilter(caretWatcher_.get());
        editor_->removeEventFilter(editorKeys_.get());
        editor_->viewport()->removeEventFilter(caretWatcher_.get());
        editor_->setParent(nullptr);
    }
}

bool TextViewPage::BeforeCreateChildren() {
    QWidget* page = Widget();
    if (page == nullptr) {
        return false;
    }
    editor_->setParent(page);
    editor_->show();
    textList_.Editor().SetTransfer(transfer_);
    caretWatcher_ = std::make_unique<CaretWatcher>([this] { SelectCaretStyle(); });
    editor_->installEventFilter(caretWatcher_.get());
    editor_->viewport()->installEventFilter(caretWatcher_.get());
    editorKeys_ = std::make_unique<EditorKeys>(
        LoadBrowserAccelerators(kAcceleratorTable),
        [this](uint32_t command) { (void)RunCommand(static_cast<int32_t>(command)); });
    editor_->installEventFilter(editorKeys_.get());
    group_ = new QGroupBox("Paragraph Style", page);
    styles_ = new QComboBox(group_);
    modify_ = new QPushButton("Modify Style...", page);
    import_ = new QPushButton("Import File...", page);
    words_ = new QLabel("0 words", page);
    for (QWidget* child : {static_cast<QWidget*>(group_), static_cast<QWidget*>(styles_),
                           static_cast<QWidget*>(modify_), static_cast<QWidget*>(import_),
                           static_cast<QWidget*>(words_)}) {
        child->show();
    }
    QObject::connect(styles_, &QComboBox::activated, page, [this](int i) { StyleChosen(i); });
    QObject::connect(modify_, &QPushButton::clicked, page, [this] { ModifyStyle(); });
    QObject::connect(import_, &QPushButton::clicked, page, [this] { ImportFile(); });
    QObject::connect(editor_, &QTextEdit::textChanged, page, [this] { CountWords(); });
    CountWords();
    FillStyleList();
    // The page's own controls stand in place of the grid and the side controls.
    return false;
}

// The label under the buttons tells how many words the text holds, kept as the text changes.
void TextViewPage::CountWords() {
    const QString text = editor_->toPlainText();
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        words += !blank && !inWord ? 1 : 0;
        inWord = !blank;
    }
    words_->setText(words == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(words));
    words_->adjustSize();
}

bool TextViewPage::BeforeNotify(UT_Notifier*, int32_t, int32_t) {
    if (styles_ != nullptr) {
        FillStyleList();
    }
    return false;
}

bool TextViewPage::BeforeSize(int width, int height) {
    if (styles_ != nullptr) {
        // Laying out keeps what the user typed marked as typed.
        const bool modified = textList_.Editor().IsModified();
        LayOut(width, height);
        textList_.Editor().SetModified(modified);
    }
    return false;
}

bool TextViewPage::FitSize(int displayWidth, int displayHeight, int& width, int& height) {
    if (displayWidth >= kMinimumWidth && displayHeight >= kMinimumHeight) {
        return false;
    }
    width = std::max(displayWidth, kMinimumWidth);
    height = std::max(displayHeight, kMinimumHeight);
    return true;
}

void TextViewPage::FillStyleList() {
    std::vector<std::string> paragraph;
    std::vector<std::string> modifier;
    textList_.GetStyleNames(paragraph, modifier);
    if (paragraph.empty()) {
        paragraph.emplace_back("Normal");
    }
    std::sort(paragraph.begin(), paragraph.end());
    styles_->clear();
    for (const std::string& name : paragraph) {
        styles_->addItem(ToQString(name));
    }
    styles_->setCurrentIndex(std::max(0, styles_->findText("Normal")));
    SelectCaretStyle();
    editor_->viewport()->update();
    editor_->setFocus();
}

void TextViewPage::SelectCaretStyle() {
    const int index = styles_->findText(ToQString(textList_.ParagraphStyleAtCaret()));
    if (index >= 0) {
        styles_->setCurrentIndex(index);
    }
    modify_->setEnabled(styles_->currentIndex() >= 0 && textList_.CanModifyStyle());
}

void TextViewPage::StyleChosen(int index) {
    const std::string name = styles_->itemText(index).toStdString();
    if (name != textList_.ParagraphStyleAtCaret()) {
        textList_.ApplyParagraphStyle(name);
    }
    editor_->setFocus();
}

void TextViewPage::ModifyStyle() {
    if (styles_->currentIndex() >= 0) {
        textList_.ModifyStyle(styles_->currentText().toStdString());
    }
}

void TextViewPage::ImportFile() {
    if (chooser_ != nullptr) {
        textList_.ImportFile(*chooser_);
    }
}

bool TextViewPage::RunCommand(int32_t command) {
    RichTextEditView& editor = textList_.Editor();
    switch (command) {
    case Copy:
        editor.Control()->copy();
        break;
    case Cut:
        editor.Control()->cut();
        break;
    case Paste:
        // The richest form on the clipboard, through the editor's transfer.
        editor.Control()->paste();
        break;
    case Undo:
        editor.Undo();
        break;
    case Redo:
        editor.Redo();
        break;
    case ToStart:
        editor.ToStart();
        break;
    case ToEnd:
        editor.ToEnd();
        break;
    case PageUp:
    case PageUpAlternate:
        editor.PageUp();
        break;
    case PageDown:
    case PageDownAlternate:
        editor.PageDown();
        break;
    case ToLineStart:
        editor.ToLineStart();
        break;
    case ToLineEnd:
        editor.ToLineEnd();
        break;
    case SelectAll:
        editor.SelectAll();
        break;
    default:
        return false;
    }
    if (styles_ != nullptr) {
        SelectCaretStyle();
    }
    return true;
}

int TextViewPage::ColumnWidth() const {
    // The column is as wide as its texts need in the screen's font, never narrower than 100.
    const int title = group_->fontMetrics().horizontalAdvance(group_->title()) + 24;
    const int buttons = std::max(modify_->sizeHint().width(), import_->sizeHint().width());
    return std::max(kColumnWidth, std::max(title, buttons) + 8);
}

void TextViewPage::LayOut(int width, int height) {
    // The editor fills the page but for the column on the right, which holds the style box and
    // the two buttons below it.
    const int column = ColumnWidth();
    const int inner = column - 8;
    const int left = width - column + 4;
    editor_->setGeometry(0, 0, std::max(0, width - column), height);
    group_->setGeometry(left, 20, inner, 90);
    styles_->setGeometry(6, 24, inner - 12, styles_->sizeHint().height());
    const int buttonHeight = modify_->sizeHint().height();
    modify_->setGeometry(left, 120, inner, buttonHeight);
    import_->setGeometry(left, 120 + buttonHeight + 8, inner, buttonHeight);
    words_->setGeometry(left, import_->geometry().bottom() + 8, inner, words_->sizeHint().height());
}

std::unique_ptr<BrowserListView>
TextBrowserControlFactory::CreateItemView(uint32_t id, QWidget* parent, BrowserItemList& list,
                                          BrowserControlFactory& factory, const UT_IntRect& rect) {
    if (auto* text = dynamic_cast<TextItemList*>(&list)) {
        return std::make_unique<TextViewPage>(id, parent, *text, factory, rect, chooser_,
                                              transfer_);
    }
    return BrowserControlFactory::CreateItemView(id, parent, list, factory, rect);
}
