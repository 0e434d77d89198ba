/*
 * Drives a text browser over fake frames and a recording client, with the answer to message boxes
 * set beforehand, and follows an edit from typing to applying, dropping or keeping it. Frames are
 * opened by index from 0 while the pane counts from 1, so Open(1) edits number 2 of 3. The client
 * and the application outlive each browser opened in a test, so tests that loop clear their
 * records before checking counts.
 */
#include "te/TextBrowser.h"

#include "TextBrowserTesting.h"
#include "WindowsUtility/WU_RecordingSurface.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

using namespace text_browser_testing;
using A = UT_MessageAnswer;

// Frame 0 starts without text. Being given one and having it loaded must not count as an edit;
// only the typing does, and applying clears the mark again. Words typed into the empty text come
// back in the style "Normal".
TEST_F(TextBrowserTest, AFrameWithoutTextGetsAnEmptyTextSoThatApplyHasATarget) {
    TextBrowser& browser = Open(0);
    EXPECT_EQ(Editor().Tag(), 0);
    ASSERT_NE(frames_[0].text, nullptr);
    EXPECT_TRUE(EditorText().empty());
    EXPECT_FALSE(browser.IsModified());
    EXPECT_GT(stepper_->flowUpdates, 0);

    Type(u"New words");
    EXPECT_TRUE(browser.IsModified());
    EXPECT_TRUE(browser.OnApply());
    ASSERT_EQ(client_.applied.size(), 1u);
    EXPECT_EQ(client_.applied[0].frame, &frames_[0]);
    EXPECT_EQ(client_.applied[0].text->ToString(), u"New words");
    EXPECT_EQ(StyleAt(*client_.applied[0].text, 0), "Normal");
    EXPECT_FALSE(browser.IsModified());
}

TEST_F(TextBrowserTest, ApplyGivesTheClientTheEditedTextWithItsStyles) {
    TextBrowser& browser = Open(1);
    EXPECT_EQ(EditorText(), u"見出し\nbody");
    // The caret goes behind the three characters of the heading, so the typed ones join its
    // paragraph. The heading is then five characters long with the break at 5, which makes 6 the
    // first position of "body".
    Editor().Select(3, 3);
    Type(u"です");
    EXPECT_TRUE(browser.OnOK());
    ASSERT_EQ(client_.applied.size(), 1u);
    Text& applied = *client_.applied[0].text;
    EXPECT_EQ(applied.ToString(), u"見出しです\nbody");
    EXPECT_EQ(StyleAt(applied, 0), "Heading");
    EXPECT_EQ(StyleAt(applied, 6), "Normal");
    // The frame is laid out again on the current page and the book is marked modified.
    EXPECT_EQ(client_.updated, (std::vector<std::pair<PersistentObject*, int32_t>>{
                                   {&frames_[1], client_.currentPage}}));
    EXPECT_EQ(client_.modifiedMarks, 1);
    EXPECT_FALSE(browser.IsModified());
    // The frame's own text is the client's to change: the browser left it alone.
    EXPECT_EQ(frames_[1].text->ToString(), u"見出し\nbody");
}

// A frame on another page than the current one (the right page of a spread) is found in the
// book and laid out there; one that no page of the book holds has every view load its page.
TEST_F(TextBrowserTest, ApplyFindsTheFrameOffTheCurrentPage) {
    client_.framesOnPage = 2;
    for (const bool inBook : {true, false}) {
        SCOPED_TRACE(inBook);
        client_.bookHoldsFrames = inBook;
        // The client is shared by both rounds, so what the first one recorded must go before the
        // second is checked.
        client_.updatedInBook.clear();
        client_.pagesChanged = 0;
        TextBrowser& browser = Open(1);
        Type(u"!");
        EXPECT_TRUE(browser.OnApply());
        // The search of the book is expected in both rounds; only when it finds nothing does the
        // count of changed pages rise to 1.
        EXPECT_EQ(client_.updatedInBook, std::vector<PersistentObject*>{&frames_[1]});
        EXPECT_EQ(client_.pagesChanged, inBook ? 0 : 1);
    }
}

TEST_F(TextBrowserTest, EditNextWithEditsAsksTheSaveQuestion) {
    struct Case {
        A answer;
        size_t applied;
        int32_t round; // the frame being edited afterwards
        std::u16string editorText;
    };
    // Cancel stays on number 2 with the edit in place, Yes applies once and moves to 3, No moves
    // to 3 and applies nothing. Applying leaves the fake frame's own text alone, so each case
    // starts again from the same two paragraphs.
    const Case cases[] = {
        {A::Cancel, 0, 2, u"見出し\nbody!"},
        {A::Yes, 1, 3, u"third"},
        {A::No, 0, 3, u"third"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        TextBrowser& browser = Open(1);
        app_.boxes.clear();
        client_.applied.clear();
        app_.answer = c.answer;
        // Puts the "!" behind "body", which the text expected after Cancel relies on.
        Editor().ToEnd();
        Type(u"!");
        browser.Pane().Next();
        ASSERT_EQ(app_.boxes.size(), 1u);
        EXPECT_EQ(app_.boxes[0].kind, UT_MessageKind::YesNoCancel);
        EXPECT_EQ(app_.boxes[0].text, "Save the changes to the text?");
        EXPECT_EQ(client_.applied.size(), c.applied);
        EXPECT_EQ(browser.Pane().GetCurrent(), c.round);
        EXPECT_EQ(EditorText(), c.editorText);
        // Only Cancel leaves an edit pending: after Yes or No the editor holds the next frame's
        // freshly loaded text.
        EXPECT_EQ(browser.IsModified(), c.answer == A::Cancel);
    }
}

TEST_F(TextBrowserTest, EditNextWithoutEditsMovesOnAndShowsTheFramesPage) {
    TextBrowser& browser = Open(1);
    // Drops what opening the browser may have recorded, so the single selection checked below is
    // the step's own.
    client_.selected.clear();
    EXPECT_EQ(browser.EditNext(), 1);
    EXPECT_TRUE(app_.boxes.empty());
    EXPECT_EQ(EditorText(), u"third");
    // The third frame is on page 2, which is not shown: selected quietly, then its page shown.
    ASSERT_EQ(client_.selected.size(), 1u);
    EXPECT_EQ(client_.selected[0].item, &frames_[2]);
    EXPECT_FALSE(client_.selected[0].notify);
    EXPECT_EQ(client_.pagesGoneTo, std::vector<int32_t>{2});
    // Round the walk to the first frame, on the page shown.
    EXPECT_EQ(browser.EditNext(), 1);
    EXPECT_TRUE(client_.selected.back().notify);
    // Still one: the step back to the first frame turned no page.
    EXPECT_EQ(client_.pagesGoneTo.size(), 1u);
}

TEST_F(TextBrowserTest, SelectFrameAsksBeforeLeavingEditsAndKnowsOnlyItsFrames) {
    TextBrowser& browser = Open(1);
    // A frame outside the walk is refused, and the browser can still go to one of its own
    // afterwards.
    FakeFrame stranger;
    EXPECT_FALSE(browser.SelectFrame(&stranger));
    EXPECT_TRUE(browser.SelectFrame(&frames_[2]));
    EXPECT_EQ(EditorText(), u"third");

    // The caret stands at the start of a newly loaded text, hence "xthird". After Cancel the text,
    // the frame number and the idle state must all be as they were before the call.
    Type(u"x");
    app_.answer = A::Cancel;
    EXPECT_FALSE(browser.SelectFrame(&frames_[1]));
    EXPECT_EQ(EditorText(), u"xthird");
    EXPECT_EQ(browser.Pane().GetCurrent(), 3);
    EXPECT_FALSE(browser.IsBusy());
}

TEST_F(TextBrowserTest, ModifyStyleShowsTheChangedStyleWithoutMarkingAnEdit) {
    TextBrowser& browser = Open(1);
    // This sheet never calls its second argument, so the new weight can reach the editor only
    // through the refresh ModifyStyle makes after a true result.
    client_.editStyle = [this](const std::string& name, const std::function<void()>&) {
        table_.Get()->FindOwnStyle(name)->SetLong(style_attr::FontWeight, 800);
        return true;
    };
    EXPECT_TRUE(browser.ItemList().ModifyStyle("Normal"));
    EXPECT_EQ(client_.styleEdits, std::vector<std::string>{"Paragraph Style - Normal"});
    EXPECT_FALSE(browser.IsModified());
    QTextCursor cursor(Editor().Control()->document());
    // A cursor reports the format of the character before it; with "body" starting at 4, position
    // 6 reads its "o", which is in the changed style. The stored weight of 800 is expected to show
    // as Bold.
    cursor.setPosition(6);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    // An edited text stays edited; a refused change does nothing.
    Type(u"x");
    EXPECT_TRUE(browser.ItemList().ModifyStyle("Normal"));
    EXPECT_TRUE(browser.IsModified());
    // With this off ModifyStyle returns false before the client is asked to open the sheet.
    client_.canModifyStyle = false;
    EXPECT_FALSE(browser.ItemList().ModifyStyle("Normal"));
}

// Apply Now shows the change while the sheet is open; Cancel afterwards keeps what it applied.
TEST_F(TextBrowserTest, ApplyNowInTheStyleSheetShowsTheChangeAtOnce) {
    TextBrowser& browser = Open(1);
    int weightWhileOpen = 0;
    client_.editStyle = [&](const std::string& name, const std::function<void()>& applied) {
        table_.Get()->FindOwnStyle(name)->SetLong(style_attr::FontWeight, 800);
        // The weight is read right after this call, inside the sheet. As the sheet then returns
        // false, ModifyStyle makes no refresh of its own, so Bold can only come from the callback.
        applied();
        QTextCursor cursor(Editor().Control()->document());
        cursor.setPosition(6);
        weightWhileOpen = cursor.charFormat().fontWeight();
        return false;
    };
    EXPECT_FALSE(browser.ItemList().ModifyStyle("Normal"));
    EXPECT_EQ(weightWhileOpen, QFont::Bold);
    EXPECT_FALSE(browser.IsModified());
}

TEST_F(TextBrowserTest, BrowserFacts) {
    TextBrowser& browser = Open(1);
    std::string out;
    EXPECT_TRUE(browser.GetTitle(out));
    EXPECT_EQ(out, "Text");
    EXPECT_TRUE(browser.GetInstructions(out));
    EXPECT_EQ(out, "Edit the sample text");
    EXPECT_EQ(browser.GetHelpContext(), 101);
    EXPECT_FALSE(browser.WantsAccelerators());
    EXPECT_EQ(browser.Pane().GetCount(), 3);
    EXPECT_EQ(browser.Pane().GetCurrent(), 2);
    EXPECT_EQ(browser.GetItemList(), &browser.ItemList());
    std::vector<std::string> paragraph;
    std::vector<std::string> modifier;
    EXPECT_TRUE(browser.ItemList().GetStyleNames(paragraph, modifier));
    EXPECT_EQ(modifier, std::vector<std::string>{"Emphasis"});
    EXPECT_EQ(paragraph.size(), 2u);
}

TEST_F(TextBrowserTest, ThePaneShowsTheFrameOrGreyWhenItHasNoThumbnail) {
    TextBrowser& browser = Open(1);
    WU_RecordingSurface surface;
    EXPECT_TRUE(browser.Pane().Draw(&surface, UT_IntRect{0, 0, 40, 30}));
    // The fake frame has no thumbnail, so the grey fallback is recorded in its order of calls;
    // grey 128 is 80 in hexadecimal.
    EXPECT_EQ(surface.Calls(),
              (std::vector<std::string>{"SetPen null 0 #000000", "SetBrush solid #808080",
                                        "Rectangle 0 0 40 30"}));
    // A walk over no frames has no current one, so Draw must return false and leave the surface
    // alone. The surface is cleared first, or the calls of the draw above would still be listed.
    TextBrowser empty(std::make_unique<FakeStepper>(std::vector<FakeFrame*>{}, table_.Get()),
                      &client_);
    surface.Clear();
    EXPECT_FALSE(empty.Pane().Draw(&surface, UT_IntRect{0, 0, 40, 30}));
    EXPECT_TRUE(surface.Calls().empty());
}

} // namespace
