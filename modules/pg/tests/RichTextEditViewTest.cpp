/*
 * Drives a RichTextEditView over a real Qt document and checks what comes back. The fixture builds
 * a small style table, and Load puts a text that refers to it into a new view. The tests then edit
 * through the view's methods or through Qt events sent to its control, and read the result in two
 * ways: from the document's paragraphs and character formats, and from the Text that GetText or
 * CopiedText returns. Offsets are UTF-16 positions in which a paragraph break counts one, so the
 * expected numbers can be counted off the string literals.
 */
#include "pg/RichTextEditView.h"

#include "pg/TextTransfer.h"

#include "PersistentStorage/PersistentRef.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleTable.h"
#include "StyleTesting/StyleFixture.h"
#include "Text/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Runs = std::vector<std::pair<int64_t, std::string>>;

// Holds the style table and the one view a test works on. Texts made here name their styles
// through table_, so a test that changes a style there changes what a later load or Restyle maps.
class RichTextEditViewTest : public style_testing::StyleFixture {
protected:
    // The base fixture is set up before any style is made. The table gets two paragraph styles and
    // one modifier style; the tests rely on Heading being bold and Normal not.
    void SetUp() override {
        StyleFixture::SetUp();
        auto* table = new StyleTable();
        table->SetOwned(true);
        table_.AssignPointer(table);
        AddStyle(std::string(kNormalStyleName), kParagraphCategory);
        AddStyle("Heading", kParagraphCategory)->SetLong(style_attr::FontWeight, 700);
        AddStyle("Emphasis", kModifierCategory);
    }
    // The reverse order of SetUp: first the view, then the table its texts referred to, then the
    // base fixture.
    void TearDown() override {
        view_.reset();
        table_.AssignPointer(nullptr);
        StyleFixture::TearDown();
    }

    // Returns the style as it sits in the table, because the local pointer is empty after the
    // move; callers use the result to set attributes.
    Style* AddStyle(const std::string& name, std::string_view category) {
        auto style = std::make_unique<Style>(name, table_.Get(), "");
        style->AddCategory(category);
        return table_.Get()->Styles().Insert(std::move(style));
    }

    // A text of the characters whose paragraph styles start at the offsets given.
    std::unique_ptr<Text> MakeText(std::u16string_view chars, const Runs& runs) {
        // The list gets its table before any name is added, so the names have a table to be looked
        // up in. A run reaches to the next offset given, or to the end of the text: {0, "Normal"}
        // alone covers every paragraph.
        auto text = std::make_unique<Text>(chars);
        auto* list = RunsOf(*text);
        list->SetTable(table_.Get());
        for (const auto& [offset, name] : runs) {
            list->AddReference(text->PositionAt(offset), name);
        }
        return text;
    }
    // The cast is unchecked; it relies on kKindId selecting the list of that very type.
    static StyleAttributeList* RunsOf(Text& text) {
        return static_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId));
    }
    static std::string StyleAt(Text& text, int64_t offset) {
        return RunsOf(text)->StyleNameAt(text.PositionAt(offset));
    }

    // Replaces the view, so a reference from an earlier call is dead after the next one. The
    // source text is destroyed on return, which means that whatever the tests read later has to
    // come from the view itself.
    RichTextEditView& Load(std::u16string_view chars, const Runs& runs) {
        view_ = std::make_unique<RichTextEditView>(0);
        auto text = MakeText(chars, runs);
        view_->SetText(text.get());
        return *view_;
    }
    // The style names of the editor's paragraphs.
    std::vector<std::string> BlockStyles() const {
        // Empty paragraphs count too: a text that ends in a line feed has a last paragraph with no
        // characters, and it gets an entry.
        std::vector<std::string> names;
        for (QTextBlock b = view_->Control()->document()->begin(); b.isValid(); b = b.next()) {
            names.push_back(RichTextEditView::StyleNameOf(b));
        }
        return names;
    }
    // A Qt cursor reports the format of the character before it, except at the start of a
    // paragraph. To read the character at offset n, pass n + 1: FontWeightAt(1) looks at the first
    // character.
    int FontWeightAt(int32_t offset) const {
        QTextCursor cursor(view_->Control()->document());
        cursor.setPosition(offset);
        return cursor.charFormat().fontWeight();
    }

    VirtualRef<StyleTable> table_;
    std::unique_ptr<RichTextEditView> view_;
};

using Names = std::vector<std::string>;

TEST_F(RichTextEditViewTest, LoadEditAndReadBackKeepTheTextAndItsStylesAsUtf16) {
    // Japanese text passes untouched, as does a character outside the basic plane; typographic
    // quotes come back straight.
    const std::u16string chars = u"Title\n日本語の本文です\n😀 “end” ‘x’";
    // The second paragraph starts at 6, after the five letters of the title and its break. The
    // Normal run has no successor, so it covers the third paragraph as well.
    RichTextEditView& view = Load(chars, {{0, "Heading"}, {6, "Normal"}});
    EXPECT_EQ(BlockStyles(), (Names{"Heading", "Normal", "Normal"}));
    EXPECT_EQ(FontWeightAt(1), QFont::Bold);
    EXPECT_EQ(FontWeightAt(8), QFont::Normal);
    // Loading must not count as an edit: the user could otherwise undo back to an empty editor.
    EXPECT_FALSE(view.IsModified());
    EXPECT_FALSE(view.CanUndo());
    EXPECT_EQ(view.Control()->objectName(), QStringLiteral("1234"));

    // Offset 8 lies after the second character of the Japanese paragraph, so the inserted pair
    // appears between its second and third characters.
    view.Select(8, 8);
    view.InsertText(Text(u"挿入"));
    EXPECT_TRUE(view.IsModified());
    EXPECT_TRUE(view.CanUndo());

    std::unique_ptr<Text> back = view.GetText();
    EXPECT_EQ(back->ToString(), u"Title\n日本挿入語の本文です\n😀 \"end\" 'x'");
    EXPECT_EQ(StyleAt(*back, 0), "Heading");
    EXPECT_EQ(StyleAt(*back, 6), "Normal");
    // The third paragraph began at 15 and the two inserted characters moved it to 17; the
    // character there takes two UTF-16 units.
    EXPECT_EQ(StyleAt(*back, 17), "Normal");
    // The text read back refers to copies of the styles the editor shows.
    StyleTable* table = RunsOf(*back)->GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, view.StyleTableCopy());
    EXPECT_NE(table->FindOwnStyle("Heading"), nullptr);
    EXPECT_NE(table->FindOwnStyle("Emphasis"), nullptr);
    EXPECT_EQ(view.Styles().Count(), 2u); // modifier styles are copied, not shown
}

TEST(RichTextEditViewTagTest, AViewKeepsTheTagItWasMadeWith) {
    for (const int32_t tag : {0, 7, -1}) {
        const RichTextEditView view(tag);
        EXPECT_EQ(static_cast<const TextEditView&>(view).Tag(), tag);
    }
}

TEST_F(RichTextEditViewTest, EveryKindOfLineBreakIsOneParagraphBreakAndComesBackAsLineFeed) {
    // Four breaks make five paragraphs, the last one empty. Counting \r\n as two breaks would give
    // seven.
    RichTextEditView& view = Load(u"a\r\nb\rc\nd\r\n", {{0, "Normal"}});
    EXPECT_EQ(view.Control()->document()->blockCount(), 5);
    EXPECT_EQ(view.GetText()->ToString(), u"a\nb\nc\nd\n");
}

TEST_F(RichTextEditViewTest, ParagraphsWithoutAKnownStyleShowInNormal) {
    // An unknown name and a text without any style runs both show in "Normal".
    Load(u"one\ntwo", {{0, "Heading"}, {4, "No such style"}});
    EXPECT_EQ(BlockStyles(), (Names{"Heading", "Normal"}));
    Load(u"one\ntwo", {});
    EXPECT_EQ(BlockStyles(), (Names{"Normal", "Normal"}));
    // Without a "Normal" the paragraphs keep the editor's current style: here none.
    table_.Get()->Styles().Remove(kNormalStyleName);
    // Load makes a new view, so no current style is left over from the loads before.
    Load(u"one\ntwo", {});
    EXPECT_EQ(BlockStyles(), (Names{"", ""}));
}

TEST_F(RichTextEditViewTest, AParagraphWithoutANamedStyleTakesTheStyleBeforeIt) {
    RichTextEditView& view = Load(u"one\ntwo\nthree", {{0, "Heading"}, {4, "Normal"}});
    // The second paragraph loses its name, as text pasted from elsewhere would have none.
    QTextCursor cursor(view.Control()->document()->findBlockByNumber(1));
    // Setting an empty block format replaces the old one whole, and the style name goes with it
    // while the characters stay.
    cursor.setBlockFormat(QTextBlockFormat());
    std::unique_ptr<Text> back = view.GetText();
    EXPECT_EQ(StyleAt(*back, 4), "Heading");
    EXPECT_EQ(StyleAt(*back, 8), "Normal");
}

TEST_F(RichTextEditViewTest, EnterAtTheEndOfAStyledParagraphKeepsItsStyle) {
    RichTextEditView& view = Load(u"Title\nbody", {{0, "Heading"}, {6, "Normal"}});
    // Offset 5 is the end of the title, before its break, so Enter opens a new paragraph between
    // the two.
    view.Select(5, 5);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(view.Control(), &enter);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(view.Control(), &letter);
    EXPECT_EQ(BlockStyles(), (Names{"Heading", "Heading", "Normal"}));
    // The typed letter is at 6, and a cursor at 7 reports its format. The bold weight shows that
    // the new paragraph has the look of the style as well as its name.
    EXPECT_EQ(FontWeightAt(7), QFont::Bold);
    std::unique_ptr<Text> back = view.GetText();
    EXPECT_EQ(back->ToString(), u"Title\nx\nbody");
    EXPECT_EQ(StyleAt(*back, 6), "Heading");
    EXPECT_EQ(StyleAt(*back, 8), "Normal");
}

TEST_F(RichTextEditViewTest, LongStyleNamesAreNeverCut) {
    // Two names alike in their first 62 characters stay two styles, there and back.
    const std::string first = std::string(62, 'S') + " first";
    const std::string second = std::string(62, 'S') + " second";
    AddStyle(first, kParagraphCategory)->SetLong(style_attr::Italic, 1);
    AddStyle(second, kParagraphCategory);
    RichTextEditView& view = Load(u"a\nb", {{0, first}, {2, second}});
    EXPECT_EQ(BlockStyles(), (Names{first, second}));
    std::unique_ptr<Text> back = view.GetText();
    EXPECT_EQ(StyleAt(*back, 0), first);
    EXPECT_EQ(StyleAt(*back, 2), second);
}

TEST_F(RichTextEditViewTest, ParagraphStyleGoesToEveryParagraphTheSelectionTouches) {
    RichTextEditView& view = Load(u"one\ntwo\nthree", {{0, "Normal"}});
    // The caret at the very end reaches the last paragraph.
    view.ToEnd();
    // Without a selection only the caret's paragraph changes; the two before it keep Normal.
    EXPECT_GT(view.ApplyParagraphStyle("Heading"), 0);
    EXPECT_EQ(BlockStyles(), (Names{"Normal", "Normal", "Heading"}));
    EXPECT_EQ(view.ParagraphStyleName(), "Heading");
    // A selection from inside the first into the second; the selection stays.
    view.Select(1, 5);
    // Offset 1 is in the first paragraph and 5 in the second. The third already has Heading from
    // the step above.
    view.ApplyParagraphStyle("Heading");
    EXPECT_EQ(BlockStyles(), (Names{"Heading", "Heading", "Heading"}));
    EXPECT_EQ(view.Selection(), std::make_pair(1, 5));
    // One undo takes the whole application back.
    view.Undo();
    // Both paragraphs go back in one step, while the earlier application to the last paragraph
    // remains.
    EXPECT_EQ(BlockStyles(), (Names{"Normal", "Normal", "Heading"}));
    EXPECT_EQ(view.ApplyParagraphStyle("No such style"), 0);
    EXPECT_EQ(view.CharacterStyleName(), "");
}

TEST_F(RichTextEditViewTest, RestyleMapsTheChangedStyleAgainAndKeepsTheCharacters) {
    RichTextEditView& view = Load(u"one\ntwo", {{0, "Normal"}, {4, "Heading"}});
    EXPECT_EQ(FontWeightAt(1), QFont::Normal);
    // Restyle takes only the styles from this text. Its characters are different on purpose, so
    // that they would show up below if they were loaded.
    auto text = MakeText(u"unused", {{0, "Normal"}});
    // The text made above refers to the same table, so it sees this change. Weight 900 shows as
    // plain bold because the editor's record has just one bold bit.
    table_.Get()->FindOwnStyle(kNormalStyleName)->SetLong(style_attr::FontWeight, 900);
    view.Restyle(text.get());
    EXPECT_EQ(FontWeightAt(1), QFont::Bold);
    EXPECT_EQ(BlockStyles(), (Names{"Normal", "Heading"}));
    EXPECT_EQ(view.GetText()->ToString(), u"one\ntwo");
}

TEST_F(RichTextEditViewTest, SelectionEditsAndTheUndoState) {
    RichTextEditView& view = Load(u"ab\ncd", {{0, "Normal"}});
    EXPECT_TRUE(view.SelectedText()->ToString().empty());
    // From 1 to 4 takes the b, the break and the c; deleting them joins the two paragraphs into
    // "ad".
    view.Select(1, 4);
    EXPECT_TRUE(view.HasSelection());
    EXPECT_EQ(view.SelectedText()->ToString(), u"b\nc");
    view.DeleteSelection();
    EXPECT_EQ(view.GetText()->ToString(), u"ad");
    EXPECT_TRUE(view.CanUndo());
    EXPECT_FALSE(view.CanRedo());
    view.Undo();
    EXPECT_EQ(view.GetText()->ToString(), u"ab\ncd");
    EXPECT_TRUE(view.CanRedo());
    view.Redo();
    EXPECT_EQ(view.GetText()->ToString(), u"ad");
    view.SetModified(false);
    EXPECT_FALSE(view.IsModified());
    view.SelectAll();
    EXPECT_EQ(view.Selection(), std::make_pair(0, 2));
}

// The runs of a text as (offset, name) pairs.
Runs RunsIn(Text& text) {
    // An entry is added only where the name changes, so neighbouring paragraphs of one style give
    // a single run. The comparison starts from an empty name: unstyled characters at the beginning
    // give no entry, and neither does an empty text.
    Runs runs;
    const std::u16string chars = text.ToString();
    auto* list =
        static_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId));
    std::string before;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::string name = list->StyleNameAt(text.PositionAt(static_cast<int64_t>(i)));
        if (name != before) {
            runs.emplace_back(static_cast<int64_t>(i), name);
            // The move comes last because emplace_back still needs the name to copy it.
            before = std::move(name);
        }
    }
    return runs;
}

TEST_F(RichTextEditViewTest, ACopyCarriesTheStyleOfEveryParagraphItTakesFrom) {
    RichTextEditView& view = Load(u"Title\nbody one\nbody two", {{0, "Heading"}, {6, "Normal"}});
    EXPECT_TRUE(view.CopiedText()->ToString().empty());
    struct Case {
        // Start and end are offsets in the editor, while those in runs count from the start of the
        // copy. In the first case the second paragraph is at 6 in the editor and at 4 in the copy,
        // after "tle" and the break. The second case ends where the next paragraph starts and
        // takes nothing from it, so Normal must not appear.
        int32_t start;
        int32_t end;
        std::u16string chars;
        Runs runs;
    };
    const Case cases[] = {
        // Parts of two paragraphs.
        {2, 10, u"tle\nbody", {{0, "Heading"}, {4, "Normal"}}},
        // A whole paragraph with its break, as Shift+Down selects it.
        {0, 6, u"Title\n", {{0, "Heading"}}},
        // Within one paragraph.
        {7, 9, u"od", {{0, "Normal"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        view.Select(c.start, c.end);
        std::unique_ptr<Text> copy = view.CopiedText();
        EXPECT_EQ(copy->ToString(), c.chars);
        EXPECT_EQ(RunsIn(*copy), c.runs);
        // The copy names the styles the editor shows, so that it can be written out with them.
        EXPECT_EQ(RunsOf(*copy)->GetTable(), view.StyleTableCopy());
    }
}

// An inserted paragraph takes its own style only when it arrives whole, with its break, and starts
// a paragraph of the editor. A piece that joins existing text takes the style of the paragraph it
// joins. In the second case X follows "bo" and stays Normal, Y stands alone and becomes Heading,
// and "dy" keeps Normal.
TEST_F(RichTextEditViewTest, AStyledInsertGivesWholeParagraphsTheirStyles) {
    struct Case {
        const char* what;
        // The caret is an offset in the editor; the runs count from the start of the inserted
        // characters.
        int32_t caret;
        std::u16string chars;
        Runs runs;
        std::u16string after;
        Names styles;
    };
    const Case cases[] = {
        {"a paragraph at the start of one",
         6,
         u"New\n",
         {{0, "Heading"}},
         u"Title\nNew\nbody",
         {"Heading", "Heading", "Normal"}},
        {"two paragraphs into the middle of one",
         8,
         u"X\nY\n",
         {{0, "Heading"}, {2, "Heading"}},
         u"Title\nboX\nY\ndy",
         {"Heading", "Normal", "Heading", "Normal"}},
        {"a part of a paragraph",
         6,
         u"word",
         {{0, "Heading"}},
         u"Title\nwordbody",
         {"Heading", "Normal"}},
        {"a style the editor lacks",
         6,
         u"Odd\n",
         {{0, "Missing"}},
         u"Title\nOdd\nbody",
         {"Heading", "Normal", "Normal"}},
        {"no styles at all", 6, u"p\nq", {}, u"Title\np\nqbody", {"Heading", "Normal", "Normal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again for each case leaves the insertion as the only step that Undo can take
        // back.
        RichTextEditView& view = Load(u"Title\nbody", {{0, "Heading"}, {6, "Normal"}});
        view.Select(c.caret, c.caret);
        view.InsertStyledText(*MakeText(c.chars, c.runs));
        EXPECT_EQ(view.GetText()->ToString(), c.after);
        EXPECT_EQ(BlockStyles(), c.styles);
        // The caret stands after what was inserted, and one undo takes all of it back.
        EXPECT_EQ(view.Selection().first, c.caret + static_cast<int32_t>(c.chars.size()));
        view.Undo();
        EXPECT_EQ(view.GetText()->ToString(), u"Title\nbody");
        EXPECT_EQ(BlockStyles(), (Names{"Heading", "Normal"}));
    }
}

// A transfer that hands out plain data and remembers the text it was given, and gives back the
// text it holds.
class RecordingTransfer : public TextTransfer {
public:
    // The plain text is taken before the move, since the text belongs to given afterwards. A test
    // can then look at exactly what the view offered.
    std::unique_ptr<QMimeData> DataFor(std::unique_ptr<Text> text) override {
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromStdU16String(text->ToString()));
        given = std::move(text);
        return data;
    }
    bool OffersText(const QMimeData& data) override { return data.hasText(); }
    // Ignores the data and returns a copy of held, so one held text serves both a paste and a
    // drop. It also shows where inserted text came from: the data's own characters would betray a
    // way round the transfer.
    std::unique_ptr<Text> TextFrom(const QMimeData&) override {
        return held ? std::make_unique<Text>(*held) : nullptr;
    }

    std::unique_ptr<Text> given;
    std::unique_ptr<Text> held;
};

TEST_F(RichTextEditViewTest, CopyPasteAndDropsGoThroughTheTransfer) {
    RichTextEditView& view = Load(u"Title\nbody", {{0, "Heading"}, {6, "Normal"}});
    RecordingTransfer transfer;
    view.SetTransfer(&transfer);
    view.Select(0, 6);
    view.Control()->copy();
    ASSERT_NE(transfer.given, nullptr);
    EXPECT_EQ(RunsIn(*transfer.given), (Runs{{0, "Heading"}}));

    // Handing the copied text back makes the paste a round trip, style runs included.
    transfer.held = std::move(transfer.given);
    view.Select(6, 6);
    view.Control()->paste();
    EXPECT_EQ(view.GetText()->ToString(), u"Title\nTitle\nbody");
    EXPECT_EQ(BlockStyles(), (Names{"Heading", "Heading", "Normal"}));

    // Another program's drop that proposes a move is answered as a copy, so that the program
    // does not delete what it dragged here; the text goes where it was dropped.
    QTextEdit& control = *view.Control();
    control.resize(300, 200);
    QMimeData dropped;
    dropped.setText("dropped");
    // The middle of the caret's rectangle at the document's start, so the drop lands at offset 0.
    const QPointF start = control.cursorRect(QTextCursor(control.document())).center();
    QDragEnterEvent enter(start.toPoint(), Qt::CopyAction | Qt::MoveAction, &dropped,
                          Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    // QTextEdit is a scroll area and receives drag and drop events through its viewport, so they
    // are sent there and not to the control itself.
    QApplication::sendEvent(control.viewport(), &enter);
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(start, Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton,
                    Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(control.viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // A third title and not the word "dropped": the text came from the transfer's TextFrom.
    EXPECT_EQ(view.GetText()->ToString(), u"Title\nTitle\nTitle\nbody");
    EXPECT_EQ(BlockStyles(), (Names{"Heading", "Heading", "Heading", "Normal"}));
    // One that allows only a move is refused.
    QDragEnterEvent moveOnly(start.toPoint(), Qt::MoveAction, &dropped, Qt::LeftButton,
                             Qt::NoModifier);
    QApplication::sendEvent(control.viewport(), &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
}

TEST_F(RichTextEditViewTest, PagesMoveByTheVisibleLinesAndStopAtTheEnds) {
    std::u16string chars;
    for (int i = 0; i < 60; ++i) {
        chars += u"line\n";
    }
    RichTextEditView& view = Load(chars, {{0, "Normal"}});
    // A page is measured by the visible lines, so the control needs a real size and has to be
    // shown before the first PageDown.
    view.Control()->resize(300, 150);
    view.Control()->show();
    EXPECT_EQ(view.LineCount(), 61);
    EXPECT_EQ(view.OffsetOfLine(view.LineOfOffset(12)), 10);

    view.PageDown();
    const int32_t onePage = view.LineOfOffset(view.Selection().first);
    EXPECT_GT(onePage, 1);
    EXPECT_LT(onePage, 20);
    EXPECT_TRUE(view.Control()->textCursor().atBlockStart());
    // A page is at least two lines, as checked above, so forty more cover 80 lines and must reach
    // the end of a text with 61. The surplus calls check that the caret stays there.
    for (int i = 0; i < 40; ++i) {
        view.PageDown();
    }
    EXPECT_EQ(view.Selection().first, static_cast<int32_t>(chars.size()));
    view.Select(2 * 5, 2 * 5); // on line 2: less than a page from the top
    view.PageUp();
    EXPECT_EQ(view.Selection().first, 0);
    view.Select(5 * 30, 5 * 30);
    view.PageUp();
    EXPECT_EQ(view.LineOfOffset(view.Selection().first), 30 - onePage);
}

} // namespace
