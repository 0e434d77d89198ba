// The text frame box over a real book document: its title, the default styles of a new frame,
// the double-click commands, text imported, dropped and dragged with undo found again by the
// story's names, and the finders of the frame showing a story.

#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_DefaultStyles.h"
#include "ui/document/UI_PageItemFinders.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/document/UI_TextUndoCommand.h"
#include "ui/kit/UI_ExternalEditor.h"
#include "ui/kit/UI_ExternalEditorFolder.h"
#include "ui/views/UI_PageView.h"

#include "BookDocFixture.h"
#include "FakeViewDocument.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sets/SetRef.h"
#include "FileStorage/FileName.h"
#include "Style/IntPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "oa/WordBasicDriver.h"
#include "r2t/RtfLibraryFiles.h"
#include "widgets/WU_ClipboardData.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <fstream>

namespace {

using doctest::BookDocFixture;

// The main view and the word processor as a test sets them up.
struct TextFrameTestHost : UI_TextFrameHost {
    // A QDBusConnection made from a name alone attaches to a connection already opened under that
    // name. None is opened here, so the driver stays disconnected and the machine's own session
    // bus is left alone.
    TextFrameTestHost() : driver(QDBusConnection(QStringLiteral("qm-text-frame-no-bus"))) {}
    // The request is counted even when the answer is false. The answer comes back as the result of
    // the box's double-click command, 1 or 0.
    bool ShowTextBrowser() override {
        ++browserShown;
        return hasMainView;
    }
    // While this is true the box turns its external editing command off, so a story is not open in
    // both editors.
    bool ShowsBrowserWindow() override { return browserWindow; }
    TextBrowserClient* BrowserClient() override { return nullptr; }
    UI_ExternalEditor& ExternalEditor() override { return editor; }

    int browserShown = 0;
    bool hasMainView = true;
    bool browserWindow = false;
    // A word processor that is never there.
    WordBasicDriver driver;
    UI_ExternalEditorFolder folder;
    // The editor is built from the two members above, so it has to stay declared after them.
    // Members are destroyed in reverse order, which takes the editor away before its driver and
    // folder.
    UI_ExternalEditor editor{driver, folder};
};

// A book of section "A" with two pages: page 1 shows the story "other" and page 2 the story
// "story" in two frames; both stories are in article "Main".
class TextFrameBoxTest : public BookDocFixture {
protected:
    // The base comes first because it provides the document that the book is inserted into at the
    // end. The host is in place before a test makes its first box, since boxes reach the browser
    // and the word processor through it.
    void SetUp() override {
        BookDocFixture::SetUp();
        const char* top = std::getenv("QM_SOURCE_DIR");
        // The RTF import test reads a file through this library. With QM_SOURCE_DIR set to "/src"
        // the folder is "/src/modules/r2t/maps"; without the variable the path starts at the
        // working directory.
        SetReaderLibraryFolder(std::string(top != nullptr ? top : ".") + "/modules/r2t/maps");
        ASSERT_TRUE(RegisterClipboardFormats(WU_RegisterClipboardFormat));
        UI_SetTextFrameHost(&host);
        // Whether external editing is available is kept for the whole run, and the double-click
        // test ends with it switched off. Resetting it here and in TearDown keeps the tests
        // independent of their order.
        UI_TextFrameBox::ResetExternalEditingForTesting();

        // The pages are added before the article because the flow pairs below refer to the
        // section's set refs by index.
        auto* section = new PageBundle("A");
        otherFrame = AddPage(*section, {"other"});
        // Naming the story twice gives one page flow with two text frames in it. storyFrame is the
        // first of the two.
        storyFrame = AddPage(*section, {"story", "story"});
        auto article = std::make_unique<ArticleEntry>("Main");
        for (const char* name : {"other", "story"}) {
            auto flow = std::make_unique<ArticleFlowEntry>(name);
            // Both article flows are paired on both pages, although page 1 has no page flow
            // "story" and page 2 has none named "other". A pair therefore does not mean that a
            // frame shows the story on that page, which the finder test relies on.
            for (size_t page = 0; page < 2; ++page) {
                ASSERT_TRUE(flow->AddFlowPair(*section->GetSetRefAt(page), name, -1).IsOk());
            }
            ASSERT_TRUE(flow->SetText(std::make_unique<Text>(u"old words")).IsOk());
            ASSERT_TRUE(article->AddFlow(std::move(flow)).IsOk());
        }
        ASSERT_TRUE(section->AddArticle(std::move(article)).IsOk());
        ASSERT_TRUE(
            Book().InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
        doc->UpdatePageCount();
        // The tests begin away from the story's page, so that turning to page 2 is a visible
        // effect.
        doc->SetCurrentPage(1);
        ASSERT_EQ(doc->GetPageCount(), 2);
        ASSERT_NE(Story().GetText(), nullptr);
        // Building the book may leave hints in the view. They are dropped so that a test finds
        // those of its own steps.
        view.hints.clear();
    }
    void TearDown() override {
        // Undo commands work on the document, so they are removed while it still exists, before
        // the base takes its turn.
        ClearUndoHistory();
        UI_SetTextFrameHost(nullptr);
        UI_TextFrameBox::ResetExternalEditingForTesting();
        SetReaderLibraryFolder("");
        BookDocFixture::TearDown();
    }

    // A page whose frame holds one text frame per name, each in the page flow of that name; the
    // first frame.
    static TextFrameItem* AddPage(PageBundle& section, std::initializer_list<const char*> flows) {
        // The set, frame, items and set ref are made with plain new and handed over by reference.
        // Nothing in this fixture deletes them, and the pointer returned at the end is for looking
        // at the item, not for owning it.
        auto* set = new PageFrameSet;
        auto* frame = new PageFrame;
        TextFrameItem* first = nullptr;
        for (const char* name : flows) {
            // A repeated name must not add a second flow: for {"story", "story"} the first round
            // makes the flow and the second finds it, so both frames end up as segments of the
            // same flow.
            if (frame->FindFlow(name) == nullptr) {
                EXPECT_TRUE(frame->AddFlow(std::make_unique<PageFlowEntry>(name)).IsOk());
            }
            auto* item = new TextFrameItem;
            EXPECT_TRUE(frame->AddFrameToFlowByName(*item, name, -1).IsOk());
            // Later rounds leave the pointer alone, so the result is the frame of the first name
            // in the list.
            first = first != nullptr ? first : item;
        }
        set->AddFrame(*frame, -1);
        SetRef& ref = *new SetRef(*set);
        // The counter is static and runs on over pages and tests, starting at 501. All the pages
        // share one file name, so the id is what tells their references apart.
        static int32_t id = 500;
        ref.SetFileNameAndId(FileName("/books/text-frames.qmk"), ++id);
        EXPECT_TRUE(section.AddSetRef(ref, -1).IsOk());
        return first;
    }

    // The flow is looked up in the book on each call, so a test sees what an undo or an import
    // left there. The name has to be one of the two that SetUp adds, because the result is
    // dereferenced at once.
    ArticleFlowEntry& StoryNamed(const char* name) {
        return *Book().GetSections()->At(0)->GetArticles().At(0)->FindFlow(name);
    }
    ArticleFlowEntry& Story() { return StoryNamed("story"); }
    std::u16string StoryText(const char* name = "story") {
        const Text* text = StoryNamed(name).GetText();
        return text != nullptr ? text->ToString() : u"<none>";
    }
    // Each call makes a new box over the same item. State that must last over several steps, such
    // as a remembered flow, needs one box kept in a variable.
    UI_TextFrameBox Box(TextFrameItem* item) { return UI_TextFrameBox(*item, doc->ViewDocument()); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = PathOf(name);
        // Binary mode writes the bytes unchanged, including a zero byte. The stream is a temporary
        // that closes at the end of the statement, so the file is complete before its path is
        // returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Gathers the texts of the message boxes the fake application has recorded since its list was
    // last cleared, in the order they were shown.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : app.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    // SetUp hands out this object's address as the program's text frame host, and TearDown
    // withdraws it before the member is destroyed.
    TextFrameTestHost host;
    TextFrameItem* otherFrame = nullptr;
    TextFrameItem* storyFrame = nullptr;
};

TEST_F(TextFrameBoxTest, TitleShowsTheFirstCharactersTheFrameHolds) {
    // The text has a tab, a line break and more characters than a title takes, so one string shows
    // both the replacing of control characters and the cut.
    ASSERT_TRUE(Story()
                    .SetText(std::make_unique<Text>(u"Ab\tcd\nefghijklmnopqrstuvwxyz0123456789"))
                    .IsOk());
    struct Case {
        int32_t distance;
        const char* title;
    };
    // The end position counts as held: distance 2 covers the characters at 0, 1 and 2, so the
    // title has "Ab" and a dot for the tab, and distance 0 still gives "A". Distance 30 covers 31
    // characters, but the title stops after 20, at "r".
    for (const Case& c : {Case{2, "story : \"Ab.\""}, Case{30, "story : \"Ab.cd.efghijklmnopqr\""},
                          Case{0, "story : \"A\""}}) {
        SCOPED_TRACE(c.distance);
        // The two positions are set by hand in place of a layout, which would otherwise decide the
        // stretch of text the frame holds.
        TextRange& range = storyFrame->GetTextRange();
        Story().GetText()->MakePosition(range.Start(), 0);
        Story().GetText()->MakePosition(range.End(), c.distance);
        std::string title;
        Box(storyFrame).GetTitle(title);
        EXPECT_EQ(title, c.title);
    }

    // Before a layout: the story's name; without a story: "Text Frame", and the flow it had.
    storyFrame->GetTextRange().Start().Release();
    std::string title;
    Box(storyFrame).GetTitle(title);
    EXPECT_EQ(title, "story");

    PageFrame* frame = doc->GetPage(1)->GetPageFrame();
    // The new page flow has no article flow of its name, so the frame in it shows no story.
    ASSERT_TRUE(frame->AddFlow(std::make_unique<PageFlowEntry>("loose")).IsOk());
    auto* loose = new TextFrameItem;
    ASSERT_TRUE(frame->AddFrameToFlowByName(*loose, "loose", -1).IsOk());
    UI_TextFrameBox looseBox = Box(loose);
    looseBox.GetTitle(title);
    EXPECT_EQ(title, "Text Frame");
    // The flow is remembered before cloning because the copy takes the name along. The same box
    // gave plain "Text Frame" a moment earlier; the copy adds "loose".
    ASSERT_TRUE(looseBox.RememberFlow());
    looseBox.Clone()->GetTitle(title);
    EXPECT_EQ(title, "Text Frame - loose");
}

TEST_F(TextFrameBoxTest, ImportedTextFileUndoesByTheStorysNamesOnItsPage) {
    // The length is given because a string made from the bare literal would end at the zero byte.
    // All 14 bytes reach the file, 9 for the words, 1 zero and 4 for "tail", and the import keeps
    // the first 9. The capital extension must be recognised too.
    const std::string path = Write("letter.TXT", std::string("new words\0tail", 14));
    UI_TextFrameBox box = Box(storyFrame);
    ASSERT_TRUE(box.ImportFile(path, "Change "));
    EXPECT_EQ(StoryText(), u"new words");
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(CanUndo());
    // The menu text is the caller's prefix followed by "Text", which is why prefixes are passed
    // with their trailing space.
    EXPECT_EQ(GetUndoMenuText(), "Change Text");
    const auto* command = dynamic_cast<const UI_TextUndoCommand*>(GetUndoStack().Top());
    ASSERT_NE(command, nullptr);
    // Page numbers count from 1, so this is the second page that SetUp added.
    EXPECT_EQ(command->Page(), 2);
    EXPECT_EQ(command->Names().section, "A");
    EXPECT_EQ(command->Names().article, "Main");
    EXPECT_EQ(command->Names().flow, "story");

    // The command holds no box or view: what it undoes is found again by its names.
    doc->SetCurrentPage(1);
    // The flag and the hints are cleared so that the checks below see what the undo itself does:
    // it turns back to page 2, marks the document as modified and lays the frame out again.
    doc->SetModifiedFlag(false);
    view.hints.clear();
    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"old words");
    EXPECT_EQ(doc->GetCurrentPage(), 2);
    EXPECT_TRUE(doc->IsModified());
    // The frame was laid out again through a box made for it.
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), UI_HintBoxRelaidOut),
              view.hints.end());
    ASSERT_TRUE(CanRedo());
    RedoLastCommand();
    EXPECT_EQ(StoryText(), u"new words");
}

TEST_F(TextFrameBoxTest, AClearedStoryComesBackAndGoesAgainOnRedo) {
    // Clearing removes the text object itself and does not leave an empty text. Undo and redo
    // therefore have to carry the absence of a text as well as the words.
    ASSERT_TRUE(Box(storyFrame).ClearContentUndoable("Delete "));
    EXPECT_EQ(StoryText(), u"<none>");
    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"old words");
    RedoLastCommand();
    EXPECT_EQ(StoryText(), u"<none>");
}

TEST_F(TextFrameBoxTest, AnUndoWhoseStoryIsGoneDoesNothing) {
    // The pointers are not kept, as the commands are meant to be reached through the undo history.
    // The first names a flow the article does not have; the second names a real story but page 0,
    // while pages count from 1.
    new UI_TextUndoCommand(*doc, 2, {"A", "Main", "gone"}, std::make_unique<Text>(u"x"), "Change",
                           0);
    new UI_TextUndoCommand(*doc, 0, {"A", "Main", "story"}, std::make_unique<Text>(u"x"), "Change",
                           0);
    // The newest command is undone first, so the one for page 0 runs before the one for the
    // missing flow.
    UndoLastCommand();
    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"old words");
    // An undo that found nothing to change must not offer a redo, which would have nothing to put
    // back.
    EXPECT_FALSE(CanRedo());
}

TEST_F(TextFrameBoxTest, RtfFileImportAndFilesThatCannotBeImported) {
    UI_TextFrameBox box = Box(storyFrame);
    // The bold group shows that the file is read as RTF: its braces and control words are gone
    // from the story and the words remain.
    ASSERT_TRUE(box.ImportFile(Write("rich.rtf", "{\\rtf1\\ansi Rich {\\b words}}"), "Change "));
    EXPECT_EQ(StoryText(), u"Rich words");

    struct Case {
        std::string path;
        std::string message;
    };
    const std::string missing = PathOf("missing.txt");
    // Write makes a file named "x", and the suffix is added to the returned path. The resulting
    // name does not exist yet, so a folder can be created under it: the extension is accepted, but
    // there is no file to read.
    const std::string folderAsText = Write("x", "") + ".TXT";
    std::filesystem::create_directory(folderAsText);
    const std::string document = Write("letter.doc", "words");
    // The first three cases have an extension the box imports but nothing readable behind it, and
    // the message names the path. The last file is readable but of a kind the box does not take,
    // and the message lists the extensions that work.
    for (const Case& c :
         {Case{missing, *FormatResourceString(10049, missing)},
          Case{folderAsText, *FormatResourceString(10049, folderAsText)},
          Case{PathOf("missing.rtf"), *FormatResourceString(10049, PathOf("missing.rtf"))},
          Case{document, *FormatResourceString(10052, std::string(".TXT, .RTF"))}}) {
        SCOPED_TRACE(c.path);
        app.boxes.clear();
        app.panes.clear();
        // The successful import above left an undo step, as would any earlier one. Without this
        // the check that a failed import adds no step could not hold.
        ClearUndoHistory();
        EXPECT_FALSE(box.ImportFile(c.path, "Change "));
        // One message, then the status bar names the file.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        ASSERT_FALSE(app.panes.empty());
        EXPECT_EQ(app.panes.back().text, *FormatResourceString(10049, c.path));
        // The words of the earlier RTF import must survive, so a failing file may not clear the
        // story before it is known to be readable.
        EXPECT_EQ(StoryText(), u"Rich words");
        EXPECT_FALSE(CanUndo());
    }
}

// Drags run through a stand-in for the drag loop that drops the data onto a frame box with the
// effect the modifiers would have chosen.
TEST_F(TextFrameBoxTest, TextDragsCopyMoveOrDoNothingAndNeverDropOnTheirOwnStory) {
    UI_TextFrameBox source = Box(storyFrame);
    UI_TextFrameBox other = Box(otherFrame);
    // The story's second frame, on the same page.
    auto* second = dynamic_cast<TextFrameItem*>(
        doc->GetPage(2)->GetPageFrame()->FindFlow("story")->SegmentAt(1)->GetFrameInterface());
    ASSERT_NE(second, nullptr);
    UI_TextFrameBox sameStory = Box(second);

    UI_TextFrameBox* target = nullptr;
    Qt::DropAction effect = Qt::IgnoreAction;
    bool accepted = false;
    // The runner is shared by all drags in the process, and the one set below refers to this
    // test's local variables. The saved one goes back at the end, before those variables
    // disappear.
    const UI_DataSource::DragRunner saved = UI_DataSource::Runner();
    UI_DataSource::Runner() = [&](std::unique_ptr<UI_DataSource> data, QObject*) {
        // The data format suits the target in every case, including the refused ones. A drop on
        // the same story is turned down later, by Accept.
        EXPECT_TRUE(target->CanAccept(*data));
        // With IgnoreAction the target is not asked to take anything, like a drag let go over
        // nothing. The returned effect tells the source whether to remove its text.
        accepted = effect != Qt::IgnoreAction && target->Accept(*data, effect, "Drop ");
        return accepted ? effect : Qt::IgnoreAction;
    };
    struct Case {
        UI_TextFrameBox* target;
        Qt::DropAction effect;
        bool accepted;
        std::u16string source;
        std::u16string other;
    };
    // Dropping on the story's second frame or on the dragged frame itself is refused, whether as a
    // move or as a copy. An accepted copy leaves the source alone, while an accepted move leaves
    // it without a text. The move comes last because the undo check after the loop needs its step.
    const Case cases[] = {
        {&other, Qt::IgnoreAction, false, u"moved", u"old words"},
        {&sameStory, Qt::MoveAction, false, u"moved", u"old words"},
        {&source, Qt::CopyAction, false, u"moved", u"old words"},
        {&other, Qt::CopyAction, true, u"moved", u"moved"},
        {&other, Qt::MoveAction, true, u"<none>", u"moved"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        // Each round starts with an empty history and the same two texts, so no case sees what the
        // one before it did.
        ClearUndoHistory();
        ASSERT_TRUE(Story().SetText(std::make_unique<Text>(u"moved")).IsOk());
        ASSERT_TRUE(StoryNamed("other").SetText(std::make_unique<Text>(u"old words")).IsOk());
        target = c.target;
        effect = c.effect;
        source.StartDrag();
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(StoryText(), c.source);
        EXPECT_EQ(StoryText("other"), c.other);
        // The name of the flow being dragged lasts for the drag alone. If it stayed set, a later
        // drop could be taken for one on its own story.
        EXPECT_TRUE(UI_FrameBox::DragSourceFlowName().empty());
    }
    // The move's two changes are one step: both stories come back.
    EXPECT_EQ(GetUndoMenuText(), "Move Text");
    // One undo has to reverse both the removal from the source and the change in the target; with
    // two separate steps one of the stories would still be wrong here.
    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"moved");
    EXPECT_EQ(StoryText("other"), u"old words");
    UI_DataSource::Runner() = saved;
}

TEST_F(TextFrameBoxTest, CopiedTextStaysAsItWasAndPastesIntoAnotherFrame) {
    Box(storyFrame).CopyContent();
    // The story changes after the copy and before the paste, so the clipboard must hold words of
    // its own and not read the story when asked.
    ASSERT_TRUE(Story().SetText(std::make_unique<Text>(u"changed")).IsOk());
    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->text(), QStringLiteral("old words"));
    UI_TextFrameBox other = Box(otherFrame);
    // Pasting takes the same way as dropping: Accept with a copy effect and another prefix.
    ASSERT_TRUE(other.Accept(*held, Qt::CopyAction, "Paste "));
    EXPECT_EQ(StoryText("other"), u"old words");
    EXPECT_EQ(GetUndoMenuText(), "Paste Text");
}

TEST_F(TextFrameBoxTest, DoubleClickShowsTheBrowserAndCtrlStartsTheWordProcessorOnce) {
    // The queue is declared before the page view that is given it, so it is destroyed after the
    // view.
    UT_JobQueue queue;
    UI_PageView pageView(0, doc->ViewDocument(), queue);
    UI_TextFrameBox box = Box(storyFrame);

    // Command 0 is the double click. It returns what the host's ShowTextBrowser answered, so the
    // same command gives 0 once there is no main view.
    EXPECT_EQ(box.RunCommand(0, pageView), 1);
    EXPECT_EQ(host.browserShown, 1);
    host.hasMainView = false;
    EXPECT_EQ(box.RunCommand(0, pageView), 0);
    // An unknown command does nothing and has no menu text, while -2 is the command for the
    // external word processor.
    EXPECT_EQ(box.RunCommand(-5, pageView), 0);
    std::string text;
    EXPECT_TRUE(box.CommandMenuText(-2, text));
    EXPECT_EQ(text, *FormatResourceString(UI_TextFrameBox::kEditMenuText));
    EXPECT_FALSE(box.CommandMenuText(-5, text));

    // A browser window open keeps the word processor out.
    host.browserWindow = true;
    // Only the host's flag changes between these two checks, so the command's state is worked out
    // each time it is asked for.
    EXPECT_FALSE(box.CommandEnabled(-2));
    host.browserWindow = false;
    EXPECT_TRUE(box.CommandEnabled(-2));

    // It cannot be had: the user is told, and the command stays off for the run.
    EXPECT_EQ(box.RunCommand(-2, pageView), 0);
    EXPECT_FALSE(host.editor.IsEditing());
    const std::vector<std::string> shown = BoxTexts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), *FormatResourceString(15082)), shown.end());
    // This is a static state, not one of the box: after a single failure other frames stop
    // offering the command too. Showing the browser by double click is not affected.
    EXPECT_FALSE(UI_TextFrameBox::ExternalEditingAvailable());
    EXPECT_FALSE(box.CommandEnabled(-2));
    EXPECT_TRUE(box.CommandEnabled(0));
}

TEST(TextFrameBoxStyles, ANewFrameGetsTheDefaultStylesOutsideAuthoringOnly) {
    FakeApplication app;
    app.LoadBuiltInStrings();
    RegisterBookKinds();
    std::vector<std::string> filled;
    // The filler is called once for each style made and here just notes the name. It holds a
    // reference to the local list, so it has to be removed before the test ends.
    UI_TextFrameBox::SetDefaultStyleFiller(
        [&filled](Style&, std::string_view name) { filled.emplace_back(name); });
    for (bool authoring : {false, true}) {
        SCOPED_TRACE(authoring);
        filled.clear();
        FakeViewDocument document;
        document.authoring = authoring;
        std::unique_ptr<UI_TextFrameBox> box = UI_TextFrameBox::MakeNew(document);
        ASSERT_NE(box, nullptr);
        // The new item is in no page yet, so the box itself has to own it.
        EXPECT_TRUE(box->OwnsItem());
        StyleTable* table = box->Item().GetStyleTableRef().Get();
        ASSERT_NE(table, nullptr);
        // The comparison covers the order as well as the names, with "Normal" last. In authoring
        // mode the style table exists but receives none of them.
        const std::vector<std::string> expected =
            authoring ? std::vector<std::string>{}
                      : std::vector<std::string>{"Heading 1", "Heading 2", "Heading 3", "Normal"};
        EXPECT_EQ(filled, expected);
        for (const std::string& name : expected) {
            EXPECT_NE(table->FindOwnStyle(name), nullptr) << name;
        }
    }
    // Without a test's filler the styles carry the program's default sets.
    UI_TextFrameBox::SetDefaultStyleFiller(nullptr);
    FakeViewDocument document;
    std::unique_ptr<UI_TextFrameBox> box = UI_TextFrameBox::MakeNew(document);
    ASSERT_NE(box, nullptr);
    const Style* heading = box->Item().GetStyleTableRef().Get()->FindOwnStyle("Heading 1");
    ASSERT_NE(heading, nullptr);
    // The expected style is filled by the program's own function, so the test follows the default
    // set without repeating its values.
    Style expected("Heading 1", nullptr, "");
    ASSERT_TRUE(UI_SetDefaultTextStyle(expected, "Heading 1"));
    EXPECT_TRUE(heading->IsEqual(expected));
    // Two unfilled styles would also be equal to each other. The comparison with a bare style
    // shows that the filling did set something.
    EXPECT_FALSE(heading->IsEqual(Style("Heading 1", nullptr, "")));
}

TEST(TextFrameBoxStyles, ANewItemStyleRelaysOutWhenItTurnsTheTextAnotherWay) {
    FakeApplication app;
    RegisterBookKinds();
    FakeViewDocument document;
    std::unique_ptr<UI_TextFrameBox> box = UI_TextFrameBox::MakeNew(document);
    Style current;
    current.SetReal(style_attr::FrameReal, 1.5);
    current.SetIntPair(style_attr::FrameShape, IntPair(2, 3));
    // The box needs a style of its own first, because NeedsRelayout compares the next style with
    // the one it has.
    box->SetItemStyle(current, false);
    struct Case {
        double direction;
        IntPair shape;
        bool relayout;
    };
    // The second case is 1.5000015 against 1.5, which counts as the same, so rounding alone asks
    // for no layout. A step to 1.6, or a shape that goes from (2, 3) to (2, 4), does.
    for (const Case& c :
         {Case{1.5, IntPair(2, 3), false}, Case{1.5 * (1 + 1e-6), IntPair(2, 3), false},
          Case{1.6, IntPair(2, 3), true}, Case{1.5, IntPair(2, 4), true}}) {
        SCOPED_TRACE(c.direction);
        Style next;
        next.SetReal(style_attr::FrameReal, c.direction);
        next.SetIntPair(style_attr::FrameShape, c.shape);
        EXPECT_EQ(box->NeedsRelayout(next), c.relayout);
    }
}

TEST_F(TextFrameBoxTest, AStyleSheetThatTurnsTheTextLaysItOutAgain) {
    UI_TextFrameBox box = Box(storyFrame);
    struct Case {
        std::function<void(Style&)> store;
        bool relaidOut;
    };
    // The same box goes through all three cases. The last comes after the text has been turned,
    // and shows that a change of tint alone still asks for no new layout.
    for (const Case& c :
         {Case{[](Style& style) { style.SetReal(style_attr::MainTint, 0.5); }, false},
          Case{[](Style& style) { style.SetReal(style_attr::FrameReal, 1.570796327); }, true},
          Case{[](Style& style) { style.SetReal(style_attr::MainTint, 0.25); }, false}}) {
        // Without this the hint of the second case would still be found in the third.
        view.hints.clear();
        box.ApplyStyleSheet(c.store);
        const bool relaidOut = std::find(view.hints.begin(), view.hints.end(),
                                         UI_HintBoxRelaidOut) != view.hints.end();
        EXPECT_EQ(relaidOut, c.relaidOut);
    }
}

TEST_F(TextFrameBoxTest, TheTextFrameToolGivesDefaultStylesOutsideAuthoringOnly) {
    for (bool authoring : {false, true}) {
        SCOPED_TRACE(authoring);
        // The document of SetUp gives way to one in the mode under test, so pages are placed again
        // before the tool is used.
        MakeDocument({authoring, false});
        Place({{"B", 1}});
        UI_BoxList list;
        UI_PageItemBox* box = doc->NewFrameBox(doc->GetPage(1)->GetPageFrame(), &list, false);
        ASSERT_NE(box, nullptr);
        const StyleTable* table = box->Item().GetStyleTableRef().Get();
        ASSERT_NE(table, nullptr);
        // Two names stand for the set here; the complete list and its order are checked by the
        // test of MakeNew.
        EXPECT_EQ(table->FindOwnStyle("Normal") != nullptr, !authoring);
        EXPECT_EQ(table->FindOwnStyle("Heading 3") != nullptr, !authoring);
    }
}

TEST_F(TextFrameBoxTest, TheTextAcceptorTakesTextDataAndTextFiles) {
    UI_TextFrameBox box = Box(storyFrame);
    // The calls go through the acceptor interface, the way code that knows nothing of text frames
    // would make them.
    const UI_DropAcceptor& acceptor = box;
    struct Case {
        const char* type;
        QByteArray bytes;
        bool accepted;
    };
    // A list of file addresses is judged by the file's extension, in any case: "a.Rtf" passes and
    // "a.tif" does not. The files are not created, so their contents play no part in the answer.
    for (const Case& c :
         {Case{"text/plain", "words", true}, Case{"text/uri-list", "file:///tmp/a.Rtf\r\n", true},
          Case{"text/uri-list", "file:///tmp/a.tif\r\n", false}, Case{"image/png", "x", false}}) {
        SCOPED_TRACE(c.type);
        QMimeData data;
        data.setData(c.type, c.bytes);
        EXPECT_EQ(acceptor.CanAccept(data), c.accepted);
    }
    EXPECT_TRUE(acceptor.CanImportFile("/a/b.txt"));
    // The whole extension has to match; "text" is not taken for "txt".
    EXPECT_FALSE(acceptor.CanImportFile("/a/b.text"));
    std::vector<WU_PasteFormat> list;
    acceptor.RegisterIds(list);
    // One paste format is registered, the program's shared text entry, even though lists of files
    // are accepted as well.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].GetFormat(), ClipboardFormats().DropEntries().text.GetFormat());
}

TEST_F(TextFrameBoxTest, TheFrameOfAStoryIsFoundOnItsPageOnly) {
    // Page 2 holds both frames of the story: the first in the page's order.
    const ListPageItems* items = doc->GetPage(2)->GetItems();
    // Both frames have to be there for the next check to mean anything, as with one item the first
    // would be the only answer.
    ASSERT_EQ(items->Count(), 2u);
    EXPECT_EQ(GetPageItemEntry(*doc, Story(), 2), items->ItemAt(0));
    EXPECT_EQ(GetPageItemEntry(*doc, Story(), 1), nullptr);
    // The book has two pages, so 3 lies past its end and 0 before its start. Both give an ordinary
    // "not found" answer, as does page 1, which exists but does not show the story.
    EXPECT_EQ(GetPageItemEntry(*doc, Story(), 3), nullptr);
    EXPECT_FALSE(FindItemOnPage(*doc, Story(), 0));
    EXPECT_FALSE(FindItemOnPage(*doc, Story(), 1));
    view.hints.clear();
    // No page is given here: the search has to reach page 2 by itself, starting from a document
    // that stands on page 1.
    EXPECT_TRUE(FindItemInBook(*doc, Story()));
    EXPECT_EQ(view.hints.front(), UI_HintBoxRelaidOut);
}

} // namespace
