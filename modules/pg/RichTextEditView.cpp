/*
 * Edits a text as a Qt document with one block per paragraph, each block holding its style name as
 * a property. SetText maps the text's style table into the numbered registry and a table of
 * copies, then writes the paragraphs with formats built from the registry. GetText and CopiedText
 * go the other way: they join the blocks with line feeds and add a style reference at each named
 * paragraph's offset. Paragraph styling goes through ApplyToBlock, which finds styles only after
 * MapStyles has run. Document, registry and table belong to the view and outlast the control,
 * which may be destroyed and made again.
 */
#include "pg/RichTextEditView.h"

#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Utility/UT_StringList.h"
#include "pg/EditorControl.h"
#include "pg/EditorStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Spacings are held in points; Qt's margins are in pixels of a 96 dots-per-inch screen.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

QString ToQString(std::u16string_view chars) {
    return QString::fromUtf16(chars.data(), static_cast<qsizetype>(chars.size()));
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The paragraphs of the characters: a line feed, a carriage return, or the pair of them is one
// break.
std::vector<std::u16string_view> SplitParagraphs(std::u16string_view chars) {
    // The result has at least one entry: an empty text gives one empty paragraph, and "a\r\nb\n"
    // gives "a", "b" and an empty last one. The views point into the caller's characters, which
    // must outlive them; callers also subtract the data pointers to get a paragraph's offset.
    std::vector<std::u16string_view> paragraphs;
    size_t start = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] != u'\n' && chars[i] != u'\r') {
            continue;
        }
        paragraphs.push_back(chars.substr(start, i - start));
        if (chars[i] == u'\r' && i + 1 < chars.size() && chars[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    paragraphs.push_back(chars.substr(start));
    return paragraphs;
}

// Paragraph and line separators of Qt's plain text become line feeds.
std::u16string WithLineFeeds(const QString& text) {
    // One character replaces one character, so offsets and lengths stay the same. A line separator
    // inside a block becomes a line feed too, and so counts as a paragraph break if the text is
    // loaded again.
    std::u16string chars = text.toStdU16String();
    std::replace(chars.begin(), chars.end(), char16_t{0x2029}, u'\n');
    std::replace(chars.begin(), chars.end(), char16_t{0x2028}, u'\n');
    return chars;
}

// Text applied from the editor carries straight quotes only: typographic ones typed or pasted
// into the editor come back straight. Every other character comes back as it is.
void StraightenQuotes(std::u16string& chars) {
    for (char16_t& c : chars) {
        if (c == u'\u201C' || c == u'\u201D') {
            c = u'"';
        } else if (c == u'\u2018' || c == u'\u2019') {
            c = u'\'';
        }
    }
}

// The result may be null, so callers test it before they ask for runs or a table.
StyleAttributeList* RunsOf(const Text& text) {
    return dynamic_cast<StyleAttributeList*>(text.FindAttributeList(StyleAttributeList::kKindId));
}

QTextCharFormat CharFormatOf(const EditorStyle& style) {
    QTextCharFormat format;
    format.setFontFamilies({ToQString(style.fontName)});
    // Qt accepts only sizes above zero; otherwise the size is left to the document's default font.
    if (style.pointSize > 0) {
        format.setFontPointSize(style.pointSize);
    }
    format.setFontWeight((style.styleBits & EditorStyle::kBold) != 0 ? QFont::Bold : QFont::Normal);
    format.setFontItalic((style.styleBits & EditorStyle::kItalic) != 0);
    format.setFontCapitalization(
        (style.styleBits & EditorStyle::kCapitals) != 0 ? QFont::AllUppercase : QFont::MixedCase);
    // Takes the high byte of each 16-bit channel, since QColor wants 0 to 255: 51200 gives 200.
    format.setForeground(QColor(style.red >> 8, style.green >> 8, style.blue >> 8));
    return format;
}

Qt::Alignment AlignmentOf(int16_t justification) {
    switch (justification) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    case 3:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

QTextBlockFormat BlockFormatOf(const EditorStyle& style) {
    QTextBlockFormat format;
    // The name travels with the block format, so StyleNameOf can read it back and a block split
    // off from this one inherits it.
    format.setProperty(RichTextEditView::kStyleNameProperty, ToQString(style.name));
    format.setAlignment(AlignmentOf(style.justification));
    format.setLeftMargin(style.indent3);
    // Only the spacings are scaled, as indents and line heights already come in screen units: 12
    // points become 16 pixels.
    format.setTopMargin(style.spacing2 * kPixelsPerPoint);
    format.setBottomMargin(style.spacing1 * kPixelsPerPoint);
    if (style.lineHeight > 0) {
        // As a minimum, the height still lets a line grow for taller characters.
        format.setLineHeight(style.lineHeight, QTextBlockFormat::MinimumHeight);
    } else {
        format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    }
    return format;
}

} // namespace

RichTextEditView::RichTextEditView(int32_t tag)
    : TextEditView(tag), document_(std::make_unique<QTextDocument>()) {
    // An empty table from the start gives GetText something to refer to before any text has been
    // loaded.
    tableCopy_.AssignPointer(new StyleTable());
    tableCopy_.Get()->SetOwned(true);
}

// If a page adopted the control and has already destroyed it, the QPointer is null and the delete
// does nothing.
RichTextEditView::~RichTextEditView() {
    // The control shows the document: it goes first.
    delete control_.data();
}

QTextEdit* RichTextEditView::Control() const {
    // The QPointer turns null when a parent window destroys the control. The new control shows the
    // same document, so text and undo history carry on, but the caret and selection belonged to
    // the old control and start afresh.
    if (control_ == nullptr) {
        // The method is const because queries such as HasSelection need the control, yet the
        // control must be able to change the view when something is pasted.
        control_ = new EditorControl(*const_cast<RichTextEditView*>(this));
        control_->setObjectName(QString::number(kControlId));
        control_->setDocument(document_.get());
        // Keeps foreign fonts and colours out when Qt's own paste runs; styled text comes in
        // through the transfer instead.
        control_->setAcceptRichText(false);
        control_->setLineWrapMode(QTextEdit::WidgetWidth);
        control_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    return control_;
}

std::string RichTextEditView::StyleNameOf(const QTextBlock& block) {
    return block.blockFormat().property(kStyleNameProperty).toString().toStdString();
}

void RichTextEditView::SetText(Text* text) {
    if (text == nullptr) {
        return;
    }
    document_->clear();
    // Must come before LoadText, which looks up each paragraph's style in the registry filled
    // here.
    MapStyles(*text);
    LoadText(*text);
    ToStart();
    Control()->verticalScrollBar()->setValue(0);
    // The text as loaded is where the user starts: there is nothing to undo.
    document_.get()->clearUndoRedoStacks();
    // Loading edits the document and so marks it as changed; this takes the mark back.
    SetModified(false);
}

void RichTextEditView::Restyle(Text* text) {
    if (text == nullptr) {
        return;
    }
    // Only the styles are taken from the text; the characters in the editor stay as they are.
    MapStyles(*text);
    ReapplyParagraphStyles();
}

void RichTextEditView::MapStyles(Text& text) {
    styles_.Clear();
    // A new table takes the place of the old one, which is not emptied because texts given out by
    // GetText and CopiedText were set to refer to it. A text without a style table leaves both the
    // registry and this table empty.
    auto* copy = new StyleTable();
    copy->SetOwned(true);
    tableCopy_.AssignPointer(copy);
    const StyleAttributeList* runs = RunsOf(text);
    const StyleTable* table = runs != nullptr ? runs->GetTable() : nullptr;
    if (table == nullptr) {
        return;
    }
    UT_StringList names;
    table->CollectNames(names, kParagraphCategory);
    table->CollectNames(names, kModifierCategory);
    for (const std::string& name : names) {
        const Style* style = table->FindStyle(name);
        if (style == nullptr) {
            continue;
        }
        // Modifier styles are copied for texts read back but get no number, so ApplyParagraphStyle
        // does not find them unless they are paragraph styles too.
        if (style->HasCategory(kParagraphCategory)) {
            styles_.Add(MapEditorStyle(*style));
        }
        copy->Styles().Insert(std::make_unique<Style>(*style));
    }
}

// An unknown number changes nothing. The formats are set, not merged, so character formatting that
// the paragraph had before is lost.
void RichTextEditView::ApplyToBlock(QTextCursor& cursor, int32_t id) const {
    const EditorStyle* style = styles_.At(id);
    if (style == nullptr) {
        return;
    }
    const QTextCharFormat chars = CharFormatOf(*style);
    const QTextBlock block = cursor.block();
    QTextCursor whole(block);
    // A block's length counts its closing separator, so "abc" has length 4 and the selection ends
    // after 3 characters. An empty block has length 1 and selects nothing; its block character
    // format then decides how typed text looks.
    whole.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    whole.setBlockFormat(BlockFormatOf(*style));
    whole.setBlockCharFormat(chars);
    if (whole.hasSelection()) {
        whole.setCharFormat(chars);
    }
    // The caller's cursor keeps a character format of its own for what it inserts next, and
    // LoadText relies on this when it styles a block before filling it.
    cursor.setCharFormat(chars);
}

int32_t RichTextEditView::StyleIdAt(const QTextCursor& cursor) const {
    return styles_.Find(StyleNameOf(document_.get()->findBlock(cursor.selectionStart())));
}

void RichTextEditView::LoadText(Text& text) {
    const std::u16string chars = text.ToString();
    const StyleAttributeList* runs = RunsOf(text);
    const bool styled = runs != nullptr && runs->Count() > 0;
    QTextCursor cursor(document_.get());
    cursor.movePosition(QTextCursor::End);
    const int32_t normal = styles_.Find(kNormalStyleName);
    if (!styled) {
        // Styling the first block is enough here, because the blocks inserted after it inherit its
        // formats.
        ApplyToBlock(cursor, normal > 0 ? normal : StyleIdAt(cursor));
    }
    size_t offset = 0;
    bool first = true;
    for (const std::u16string_view paragraph : SplitParagraphs(chars)) {
        if (!first) {
            // A new block takes the style of the one before it.
            cursor.insertBlock();
        }
        first = false;
        // The paragraph's offset in the text: where its characters begin.
        offset = static_cast<size_t>(paragraph.data() - chars.data());
        // After a final break the last paragraph is empty and begins at the end of the text, where
        // there is no character to ask for a style: in "ab\n" it begins at 3, the text's size. It
        // keeps the style inherited from the block before.
        if (styled && offset < chars.size()) {
            const int32_t id = styles_.Find(runs->StyleNameAt(text.PositionAt(offset)));
            // The paragraph's own style comes first, then the normal one, then whatever the block
            // inherited. The block is styled before its text goes in, so that the characters take
            // the new format.
            ApplyToBlock(cursor, id > 0 ? id : (normal > 0 ? normal : StyleIdAt(cursor)));
        }
        cursor.insertText(ToQString(paragraph));
    }
}

void RichTextEditView::ReapplyParagraphStyles() {
    const auto [start, end] = Selection();
    QTextDocument* document = document_.get();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // A paragraph whose style the new registry lacks keeps its look and its name, so a later
        // Restyle that has the style again will reach it.
        ApplyToBlock(cursor, styles_.Find(StyleNameOf(block)));
    }
    Select(start, end);
}

std::unique_ptr<Text> RichTextEditView::GetText() {
    auto text = std::make_unique<Text>();
    auto* runs =
        static_cast<StyleAttributeList*>(text->GetAttributeList(StyleAttributeList::kKindId));
    runs->SetTable(tableCopy_.Get());
    std::u16string chars;
    std::vector<std::pair<size_t, std::string>> starts;
    for (QTextBlock block = document_.get()->begin(); block.isValid(); block = block.next()) {
        const size_t offset = chars.size();
        chars += WithLineFeeds(block.text());
        // The last block gets no line feed, so loading a text and reading it back does not add an
        // empty paragraph.
        if (block.next().isValid()) {
            chars += u'\n';
        }
        // A paragraph without a named style keeps the style of the one before it.
        std::string name = StyleNameOf(block);
        // An empty paragraph in the middle still has its line feed to carry the reference; an
        // empty last one has no character and gets none.
        if (chars.size() > offset && !name.empty()) {
            starts.emplace_back(offset, std::move(name));
        }
    }
    // Quotes are swapped one for one, so the offsets already collected stay right.
    StraightenQuotes(chars);
    // The characters go in before the references, whose positions are looked up in the text.
    text->Append(chars);
    for (const auto& [offset, name] : starts) {
        runs->AddReference(text->PositionAt(static_cast<int64_t>(offset)), name);
    }
    return text;
}

bool RichTextEditView::IsModified() const {
    return document_.get()->isModified();
}

void RichTextEditView::SetModified(bool modified) {
    document_.get()->setModified(modified);
}

int32_t RichTextEditView::ApplyParagraphStyle(const std::string& name) {
    const int32_t id = styles_.Find(name);
    if (id <= 0) {
        return id;
    }
    const auto [start, end] = Selection();
    QTextDocument* document = document_.get();
    // One step to undo, however many paragraphs it styles.
    QTextCursor edit(document);
    // An edit block covers the whole document, so changes made through the other cursors in the
    // loop fall into this one step too.
    edit.beginEditBlock();
    // A selection that ends right at the start of a paragraph includes that paragraph, which is
    // then styled as well.
    const QTextBlock last = document->findBlock(end);
    for (QTextBlock block = document->findBlock(start); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        ApplyToBlock(cursor, id);
        if (block == last) {
            break;
        }
    }
    edit.endEditBlock();
    Select(start, end);
    return id;
}

void RichTextEditView::ApplyStyle(const std::string& name) {
    // Every style the editor knows is a paragraph style.
    ApplyParagraphStyle(name);
}

std::string RichTextEditView::ParagraphStyleName() const {
    const QTextCursor cursor = Control()->textCursor();
    return StyleNameOf(document_.get()->findBlock(cursor.selectionStart()));
}

bool RichTextEditView::HasSelection() const {
    return Control()->textCursor().hasSelection();
}

void RichTextEditView::Clear() {
    DeleteSelection();
}

std::unique_ptr<Text> RichTextEditView::SelectedText() const {
    return std::make_unique<Text>(WithLineFeeds(Control()->textCursor().selectedText()));
}

void RichTextEditView::InsertText(const Text& text) {
    QTextCursor cursor = Control()->textCursor();
    const std::u16string chars = text.ToString();
    cursor.beginEditBlock();
    // Removal lies inside the edit block, so one undo both takes out the insertion and brings back
    // what it replaced.
    cursor.removeSelectedText();
    bool first = true;
    for (const std::u16string_view paragraph : SplitParagraphs(chars)) {
        if (!first) {
            // The new block copies the formats of the current one, style name included, so
            // inserted paragraphs take the style found at the insertion.
            cursor.insertBlock();
        }
        first = false;
        cursor.insertText(ToQString(paragraph));
    }
    cursor.endEditBlock();
    // The control handed out a copy of its cursor, so the visible caret moves only when the copy
    // is set back.
    Control()->setTextCursor(cursor);
}

std::unique_ptr<Text> RichTextEditView::CopiedText() const {
    auto text = std::make_unique<Text>();
    auto* runs =
        static_cast<StyleAttributeList*>(text->GetAttributeList(StyleAttributeList::kKindId));
    runs->SetTable(tableCopy_.Get());
    const auto [start, end] = Selection();
    if (start == end) {
        return text;
    }
    std::u16string chars;
    std::vector<std::pair<size_t, std::string>> starts;
    const QTextBlock last = document_.get()->findBlock(end);
    for (QTextBlock block = document_.get()->findBlock(start); block.isValid();
         block = block.next()) {
        // The selection is cut to this block, without its separator. With paragraphs "ab" and "cd"
        // and a selection from 1 to 4, the first block gives "b" and a line feed, the second gives
        // "c", and the references go at 0 and 2.
        const int32_t from = std::max(start, block.position());
        const int32_t to = std::min(end, block.position() + block.length() - 1);
        const size_t offset = chars.size();
        chars += WithLineFeeds(block.text().mid(from - block.position(), to - from));
        if (block == last) {
            // When the selection ends at the start of a paragraph, that last part is empty and the
            // text simply ends in a line feed.
            if (chars.size() > offset) {
                starts.emplace_back(offset, StyleNameOf(block));
            }
            break;
        }
        chars += u'\n';
        starts.emplace_back(offset, StyleNameOf(block));
    }
    text->Append(chars);
    for (const auto& [offset, name] : starts) {
        if (!name.empty()) {
            runs->AddReference(text->PositionAt(static_cast<int64_t>(offset)), name);
        }
    }
    return text;
}

void RichTextEditView::InsertStyledText(Text& text) {
    const StyleAttributeList* runs = RunsOf(text);
    if (runs == nullptr || runs->Count() == 0) {
        InsertText(text);
        return;
    }
    const std::u16string chars = text.ToString();
    const std::vector<std::u16string_view> paragraphs = SplitParagraphs(chars);
    QTextCursor cursor = Control()->textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Read after the removal, so it is the style of the paragraph that now holds the caret; 0
    // means it has no style the registry knows.
    const int32_t kept = StyleIdAt(cursor);
    const bool atBlockStart = cursor.atBlockStart();
    // Pieces are inserted only from here on, so piece i ends up in block first + i.
    const int first = cursor.blockNumber();
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        cursor.insertText(ToQString(paragraphs[i]));
    }
    // Each whole paragraph takes its style; the last piece joins the rest of the paragraph the
    // insertion split, which keeps its own.
    for (size_t i = 0; i + 1 < paragraphs.size(); ++i) {
        // Inserting "X\nY\nZ" between the b and c of "abcd" gives "abX" in the old style, "Y" in
        // its own and "Zcd" in the old one. Only at the start of a paragraph would X bring its own
        // style.
        int32_t id = kept;
        if (i > 0 || atBlockStart) {
            const auto offset = static_cast<int64_t>(paragraphs[i].data() - chars.data());
            const int32_t named = styles_.Find(runs->StyleNameAt(text.PositionAt(offset)));
            id = named > 0 ? named : kept;
        }
        QTextCursor block(document_.get()->findBlockByNumber(first + static_cast<int>(i)));
        ApplyToBlock(block, id);
    }
    // A text of a single paragraph has no break, so it joins the paragraph at the caret and
    // nothing is restyled.
    if (paragraphs.size() > 1) {
        QTextCursor rest(cursor.block());
        ApplyToBlock(rest, kept);
    }
    cursor.endEditBlock();
    Control()->setTextCursor(cursor);
}

void RichTextEditView::DeleteSelection() {
    QTextCursor cursor = Control()->textCursor();
    cursor.removeSelectedText();
    Control()->setTextCursor(cursor);
}

bool RichTextEditView::CanUndo() const {
    return document_.get()->isUndoAvailable();
}

bool RichTextEditView::CanRedo() const {
    return document_.get()->isRedoAvailable();
}

void RichTextEditView::Undo() {
    if (CanUndo()) {
        // Undoing through the control makes its caret follow the change.
        Control()->undo();
    }
}

void RichTextEditView::Redo() {
    if (CanRedo()) {
        Control()->redo();
    }
}

void RichTextEditView::Layout() const {
    // Asking for the size lays out the whole document.
    (void)document_.get()->documentLayout()->documentSize();
}

int32_t RichTextEditView::LineCount() const {
    Layout();
    int32_t lines = 0;
    for (QTextBlock block = document_.get()->begin(); block.isValid(); block = block.next()) {
        // A block without laid-out lines counts as one line. LineOfOffset and OffsetOfLine count
        // the same way, so their numbers agree with this total.
        lines += std::max(1, block.layout()->lineCount());
    }
    return lines;
}

int32_t RichTextEditView::LineOfOffset(int32_t offset) const {
    Layout();
    const QTextBlock found = document_.get()->findBlock(offset);
    int32_t line = 0;
    for (QTextBlock block = document_.get()->begin(); block.isValid() && block != found;
         block = block.next()) {
        line += std::max(1, block.layout()->lineCount());
    }
    const QTextLine inBlock = found.layout()->lineForTextPosition(offset - found.position());
    // The lines of the blocks before are added to the line within the block: after a block of 2
    // lines, the third line of the next block is 2 + 2 = 4.
    return line + (inBlock.isValid() ? inBlock.lineNumber() : 0);
}

int32_t RichTextEditView::OffsetOfLine(int32_t line) const {
    Layout();
    QTextBlock block = document_.get()->begin();
    for (; block.isValid(); block = block.next()) {
        const int32_t lines = std::max(1, block.layout()->lineCount());
        if (line < lines) {
            const QTextLine inBlock = block.layout()->lineAt(line);
            return block.position() + (inBlock.isValid() ? inBlock.textStart() : 0);
        }
        line -= lines;
    }
    // The character count includes the final separator, so one less is the last place for the
    // caret; an empty document gives 0.
    return document_.get()->characterCount() - 1;
}

std::pair<int32_t, int32_t> RichTextEditView::Selection() const {
    const QTextCursor cursor = Control()->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

void RichTextEditView::Select(int32_t start, int32_t end) {
    QTextCursor cursor = Control()->textCursor();
    const int32_t last = document_.get()->characterCount() - 1;
    // The anchor goes to the start and the caret to the end, so a selection made backwards comes
    // back forwards when it is restored through here.
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    Control()->setTextCursor(cursor);
}

int32_t RichTextEditView::PageHeight() const {
    const int32_t first = LineOfOffset(Control()->cursorForPosition(QPoint(0, 0)).position());
    const int32_t last = LineOfOffset(
        Control()->cursorForPosition(QPoint(0, Control()->viewport()->height() - 1)).position());
    return std::max(1, last - first);
}

void RichTextEditView::PageUp() {
    const int32_t current = LineOfOffset(Selection().first);
    const int32_t target = current - PageHeight();
    if (target <= 0) {
        ToStart();
        return;
    }
    // Passing the same offset twice places the caret without a selection.
    Select(OffsetOfLine(target), OffsetOfLine(target));
    Control()->ensureCursorVisible();
}

void RichTextEditView::PageDown() {
    // Moving the caret also drops the selection, so the page is counted from the caret's line and
    // not from the selection's start.
    ToLineStart();
    const int32_t current = LineOfOffset(Selection().first);
    const int32_t target = current + PageHeight();
    if (target >= LineCount() - 1) {
        ToEnd();
        return;
    }
    Select(OffsetOfLine(target), OffsetOfLine(target));
    Control()->ensureCursorVisible();
}

void RichTextEditView::ToStart() {
    Control()->moveCursor(QTextCursor::Start);
    // Showing the caret may leave the space above the first line scrolled out, so the bar is set
    // to its top as well.
    Control()->verticalScrollBar()->setValue(0);
}

void RichTextEditView::ToEnd() {
    Control()->moveCursor(QTextCursor::End);
    Control()->ensureCursorVisible();
}

void RichTextEditView::ToLineStart() {
    // This is the line as wrapped on the screen, which may begin in the middle of a paragraph.
    Control()->moveCursor(QTextCursor::StartOfLine);
}

void RichTextEditView::ToLineEnd() {
    Control()->moveCursor(QTextCursor::EndOfLine);
}

void RichTextEditView::SelectAll() {
    Control()->selectAll();
}
