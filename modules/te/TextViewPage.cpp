#include "te/TextViewPage.h"

#include "te/TextItemList.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <string>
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

} // namespace

TextViewPage::TextViewPage(TextItemList& list, WU_FileChooser* chooser, QWidget* parent)
    : QWidget(parent), list_(list), chooser_(chooser),
      group_(new QGroupBox("Paragraph Style", this)), styles_(new QComboBox(group_)),
      modify_(new QPushButton("Modify Style...", this)),
      import_(new QPushButton("Import File...", this)), words_(new QLabel("0 words", this)),
      editor_(list_.Editor().Control()) {
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    editor_->setParent(this);
    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
    connect(styles_, &QComboBox::activated, this, &TextViewPage::StyleChosen);
    connect(modify_, &QPushButton::clicked, this, &TextViewPage::ModifyStyle);
    connect(import_, &QPushButton::clicked, this, &TextViewPage::ImportFile);
    list_.AddListener(this);
    FillStyleList();
    LayOut();
}

TextViewPage::~TextViewPage() {
    // The editor's control belongs to the editor, which may outlive the page; an editor gone
    // first took its control with it. The list itself is not touched: it may be gone too.
    if (editor_ != nullptr && editor_->parent() == this) {
        editor_->removeEventFilter(this);
        editor_->viewport()->removeEventFilter(this);
        editor_->setParent(nullptr);
    }
}

void TextViewPage::OnNotify(UT_Notifier*, int32_t) {
    FillStyleList();
}

void TextViewPage::FillStyleList() {
    std::vector<std::string> paragraph;
    std::vector<std::string> modifier;
    list_.GetStyleNames(paragraph, modifier);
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
    const int index = styles_->findText(ToQString(list_.ParagraphStyleAtCaret()));
    if (index >= 0) {
        styles_->setCurrentIndex(index);
    }
    modify_->setEnabled(styles_->currentIndex() >= 0 && list_.CanModifyStyle());
}

void TextViewPage::StyleChosen(int index) {
    const std::string name = styles_->itemText(index).toStdString();
    if (name != list_.ParagraphStyleAtCaret()) {
        list_.ApplyParagraphStyle(name);
    }
    editor_->setFocus();
}

void TextViewPage::ModifyStyle() {
    if (styles_->currentIndex() >= 0) {
        list_.ModifyStyle(styles_->currentText().toStdString());
    }
}

void TextViewPage::ImportFile() {
    if (chooser_ != nullptr) {
        list_.ImportFile(*chooser_);
    }
}

bool TextViewPage::RunCommand(int32_t command) {
    RichTextEditView& editor = list_.Editor();
    switch (command) {
    case Copy:
        editor.Control()->copy();
        break;
    case Cut:
        editor.Control()->cut();
        break;
    case Paste:
        // The editor takes plain text only: pasted text takes the style at the caret.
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
    SelectCaretStyle();
    return true;
}

bool TextViewPage::eventFilter(QObject* watched, QEvent* event) {
    const bool caretMoved = (event->type() == QEvent::KeyRelease &&
                             IsCaretKey(static_cast<QKeyEvent*>(event)->key())) ||
                            event->type() == QEvent::MouseButtonRelease;
    if (caretMoved) {
        SelectCaretStyle();
    }
    return QWidget::eventFilter(watched, event);
}

void TextViewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

int TextViewPage::ColumnWidth() const {
    // The column is as wide as its texts need in the screen's font, never narrower than 100.
    const int title = group_->fontMetrics().horizontalAdvance(group_->title()) + 24;
    const int buttons = std::max(modify_->sizeHint().width(), import_->sizeHint().width());
    return std::max(kColumnWidth, std::max(title, buttons) + 8);
}

void TextViewPage::LayOut() {
    // The editor fills the page but for the column on the right, which holds the style box and
    // the two buttons below it.
    const int column = ColumnWidth();
    const int inner = column - 8;
    const int left = width() - column + 4;
    editor_->setGeometry(0, 0, std::max(0, width() - column), height());
    group_->setGeometry(left, 20, inner, 90);
    styles_->setGeometry(6, 24, inner - 12, styles_->sizeHint().height());
    const int buttonHeight = modify_->sizeHint().height();
    modify_->setGeometry(left, 120, inner, buttonHeight);
    import_->setGeometry(left, 120 + buttonHeight + 8, inner, buttonHeight);
    words_->setGeometry(left, import_->geometry().bottom() + 8, inner, words_->sizeHint().height());
}
