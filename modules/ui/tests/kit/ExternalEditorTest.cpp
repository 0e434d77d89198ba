// Editing a story's text in the word processor, played by a fake on a session bus of the
// test's own: the exchange file and its private folder, the calls in their order, the text set
// back as one undoable step, Cancel that changes nothing, and the failures on the way.

#include "ui/frame/UI_BrowserClient.h"
#include "ui/kit/UI_ExternalEditor.h"
#include "ui/kit/UI_ExternalEditorDialog.h"
#include "ui/kit/UI_ExternalEditorFolder.h"

#include "BookDocFixture.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "BusTesting/QtSessionBus.h"
#include "BusTesting/RecordingServer.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "Style/Style.h"
#include "Text/Text.h"
#include "Utility/UT_UndoCommand.h"
#include "oa/AutomationServers.h"
#include "oa/WordBasicDriver.h"
#include "r2t/RtfLibraryFiles.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDBusVariant>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using doctest::BookDocFixture;
using Calls = std::vector<std::string>;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An environment variable set (or unset) while the object lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before the change, since the pointer from getenv need not stay
        // valid after setenv.
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // An empty before_ means the variable did not exist, so it is removed again and not left
    // behind as an empty one.
    ~ScopedVariable() {
        if (before_) {
            ::setenv(name_, before_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> before_;
};

// Stands in for the frame that knows the open book. The document is null until SetUp fills it in.
struct EditHost : UI_BrowserClientHost {
    UI_BookDoc* ActiveDocument() override { return document; }
    UI_BookDoc* document = nullptr;
};

// The word processor: it shows the file it was asked to open as "Document1", and saving writes
// what the user typed there.
class FakeWordProcessor {
public:
    // The answers share one small state: the path of the open document, empty when there is none,
    // and the text typed so far. Invoke80 opens, Invoke84 saves and Invoke32928 closes. The
    // handlers hold a pointer to this object, so it must stay where it was built. The mutex guards
    // the state between them and Type.
    explicit FakeWordProcessor(QDBusConnection bus)
        : server(std::move(bus), word_processor::kServiceName, word_processor::kObjectPath,
                 word_processor::kInterface) {
        server.AnswerWith("Ping", 1);
        server.AnswerWith("GetWindowName", QString("Document1"));
        server.SetAnswer("Invoke80", [this](const QDBusMessage& call) {
            const std::lock_guard lock(mutex_);
            open_ = ArgumentText(call);
            return call.createReply();
        });
        server.SetAnswer("CountWindows", [this](const QDBusMessage& call) {
            const std::lock_guard lock(mutex_);
            // The count follows from the path: one window while a document is open, none after
            // closing. The reply is made a short, so that it travels as a 16-bit number and not as
            // an int.
            return call.createReply(QVariant::fromValue<short>(open_.isEmpty() ? 0 : 1));
        });
        // The path in capitals means that the editor only recognises its own document if it
        // compares without regard to case: "/tmp/a.rtf" comes back as "/TMP/A.RTF".
        server.SetAnswer("GetStringResult", [this](const QDBusMessage& call) {
            const std::lock_guard lock(mutex_);
            // The word processor spells the path in its own case.
            return call.createReply(open_.toUpper());
        });
        server.SetAnswer("Invoke84", [this](const QDBusMessage& call) {
            const std::lock_guard lock(mutex_);
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before the reply tells the editor to read it.
            std::ofstream(ArgumentText(call).toStdString(), std::ios::binary) << typed_;
            return call.createReply();
        });
        server.SetAnswer("Invoke32928", [this](const QDBusMessage& call) {
            const std::lock_guard lock(mutex_);
            open_.clear();
            return call.createReply();
        });
    }

    // Changes only what is held in memory. The exchange file gets the text when the editor next
    // asks for a save.
    void Type(const std::string& rtf) {
        const std::lock_guard lock(mutex_);
        typed_ = rtf;
    }

    test_support::RecordingServer server;

private:
    static QString ArgumentText(const QDBusMessage& call) {
        // The text arrives wrapped in a D-Bus variant, so it is unwrapped twice. A call without
        // arguments gives an empty string.
        return call.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    std::mutex mutex_;
    QString open_;
    std::string typed_ = "{\\rtf1\\ansi Typed in the word processor.}";
};

// Puts a real driver and the fake word processor on one private bus, with a placed story between
// them. A test starts the edit, presses dialog buttons by number, then looks at the recorded
// calls, the story and the undo history.
class ExternalEditorTest : public BookDocFixture {
protected:
    void SetUp() override {
        BookDocFixture::SetUp();
        // The bus comes before the driver and the word processor, which both connect to it.
        QM_START_SESSION_BUS(bus_, "editing text in the word processor");
        // The RTF reader needs its map files from the source tree. Without QM_SOURCE_DIR they are
        // looked for below the current folder.
        const char* top = std::getenv("QM_SOURCE_DIR");
        SetReaderLibraryFolder(std::string(top != nullptr ? top : ".") + "/modules/r2t/maps");
        host.document = doc.get();
        // The driver and the fake each get a connection of their own, so the calls cross the bus
        // as they would between two programs.
        driver = std::make_unique<WordBasicDriver>(bus_.Connect("editor-client"));
        wordProcessor = std::make_unique<FakeWordProcessor>(bus_.Connect("word-processor"));
        ASSERT_TRUE(wordProcessor->server.Start());
        editor = std::make_unique<UI_ExternalEditor>(*driver, folder_);
        // The story has to be placed before Init, which is handed its frame.
        frameItem = PlaceStory(u"Old text");
        editor->Init(1, &client, Frame());
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the editor was built on the driver, so it goes
        // first, while the driver and the bus are still there.
        editor.reset();
        // The dialogs taken down go with the events they wait for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wordProcessor.reset();
        driver.reset();
        ClearUndoHistory();
        SetReaderLibraryFolder("");
        BookDocFixture::TearDown();
    }

    // Buttons carry their control number as object name: 1 is OK and 2 is Cancel. A failed
    // assertion here leaves only this helper, and the test goes on after it.
    void Click(int control) {
        ASSERT_NE(editor->Dialog(), nullptr);
        auto* button = editor->Dialog()->findChild<QAbstractButton*>(QString::number(control));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // The browsers name a story by its first frame.
    PersistentObject* Frame() { return frameItem; }

    std::u16string StoryText() { return PlacedStory()->GetText()->ToString(); }

    // What each exchange asks of the word processor.
    static Calls FindAndActivate() {
        // The calls for finding the document when exactly one window is open: its path is asked
        // for, then its name, and the name just received is used to activate it.
        return {"CountWindows()", "GetStringResult(1)", "GetWindowName(1)",
                "Invoke32866(\"Document1\")"};
    }
    Calls StartCalls() const {
        // The exchange file's name is read at this moment, so this is to be called after
        // StartEdit.
        Calls calls{"Invoke80(\"" + editor->ExchangeFile() + "\")",
                    "Invoke33057(\"Microsoft Word\")"};
        const Calls find = FindAndActivate();
        calls.insert(calls.end(), find.begin(), find.end());
        return calls;
    }

    test_support::QtSessionBus bus_;
    UI_ExternalEditorFolder folder_;
    EditHost host;
    UI_BrowserClient client{host};
    std::unique_ptr<WordBasicDriver> driver;
    std::unique_ptr<FakeWordProcessor> wordProcessor;
    std::unique_ptr<UI_ExternalEditor> editor;
    TextFrameItem* frameItem = nullptr;
};

TEST_F(ExternalEditorTest, AcceptSetsTheEditedTextAsOneUndoableStep) {
    ASSERT_TRUE(editor->StartEdit());
    EXPECT_TRUE(editor->IsEditing());
    EXPECT_NE(ReadWhole(editor->ExchangeFile()).find("Old text"), std::string::npos);
    // The whole list is compared, so an extra, missing or reordered call fails the test.
    EXPECT_EQ(wordProcessor->server.Calls(), StartCalls());
    ASSERT_NE(editor->Dialog(), nullptr);
    EXPECT_TRUE(editor->Dialog()->isVisible());
    EXPECT_FALSE(editor->Dialog()->isModal());
    EXPECT_EQ(StoryText(), u"Old text");

    // Forgets the calls of the start, so that the list below begins with the button.
    wordProcessor->server.ClearCalls();
    Click(1); // OK
    // The document is found anew before the save and again before the close, each time after a
    // Ping. The save must come first, because closing the document ends access to what was typed.
    Calls accept{"Ping()"};
    for (const Calls& part :
         {FindAndActivate(), Calls{"Invoke84(\"" + editor->ExchangeFile() + "\", 6)", "Ping()"},
          FindAndActivate(), Calls{"Invoke32928(1)"}}) {
        accept.insert(accept.end(), part.begin(), part.end());
    }
    EXPECT_EQ(wordProcessor->server.Calls(), accept);
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_EQ(editor->Dialog(), nullptr);
    // The 26 characters stop just short of the final "r.", so the test does not depend on how the
    // reader ends the text.
    EXPECT_EQ(StoryText().substr(0, 26), u"Typed in the word processo");
    EXPECT_TRUE(doc->IsModified());

    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"Old text");
    // Nothing is left after a single undo, so replacing the text was one command and opening the
    // edit added none.
    EXPECT_FALSE(CanUndo());
}

TEST_F(ExternalEditorTest, CancelClosesTheDocumentThereAndChangesNothing) {
    ASSERT_TRUE(editor->StartEdit());
    const std::string written = ReadWhole(editor->ExchangeFile());
    wordProcessor->server.ClearCalls();
    Click(2); // Cancel
    Calls cancel{"Ping()"};
    const Calls find = FindAndActivate();
    cancel.insert(cancel.end(), find.begin(), find.end());
    // The same way to the document as for OK but without Invoke84, so what was typed there is
    // never saved.
    cancel.push_back("Invoke32928(1)");
    EXPECT_EQ(wordProcessor->server.Calls(), cancel);
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_EQ(editor->Dialog(), nullptr);
    EXPECT_EQ(StoryText(), u"Old text");
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(doc->IsModified());
    // The exchange file still holds what StartEdit wrote, which confirms that no save took place.
    EXPECT_EQ(ReadWhole(editor->ExchangeFile()), written);
}

TEST_F(ExternalEditorTest, UpdatePullsTheTextBackAndEditingGoesOn) {
    ASSERT_TRUE(editor->StartEdit());
    Click(UI_ExternalEditDialog::kUpdateControl);
    EXPECT_TRUE(editor->IsEditing());
    EXPECT_NE(editor->Dialog(), nullptr);
    EXPECT_EQ(StoryText().substr(0, 5), u"Typed");
    wordProcessor->Type("{\\rtf1\\ansi Typed again.}");
    Click(UI_ExternalEditDialog::kUpdateControl);
    EXPECT_EQ(StoryText().substr(0, 11), u"Typed again");
    // Each pull-back is a step of its own.
    UndoLastCommand();
    EXPECT_EQ(StoryText().substr(0, 6), u"Typed ");
    // Two pull-backs need two undos: the second one brings back the text from before the edit.
    UndoLastCommand();
    EXPECT_EQ(StoryText(), u"Old text");
    // Ends the edit that the updates left running, while the word processor can still answer.
    editor->CancelEdit();
}

TEST_F(ExternalEditorTest,
       AWordProcessorClosedDuringTheEditSavesNothingAndTheFileReadsAsLastSaved) {
    ASSERT_TRUE(editor->StartEdit());
    // From here on the calls find no one to answer. The exchange file is still on disk with the
    // story as StartEdit wrote it, and that is what the update reads.
    wordProcessor->server.Stop();
    Click(UI_ExternalEditDialog::kUpdateControl);
    // Nothing was saved there: the text is the one written at the start.
    EXPECT_EQ(StoryText().substr(0, 8), u"Old text");
    Click(1);
    EXPECT_FALSE(editor->IsEditing());
    // Losing the word processor is no error to the user: both Update and OK pass without a message
    // box.
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(ExternalEditorTest, TextTheReaderRefusesLeavesTheStoryAndSaysWhy) {
    ASSERT_TRUE(editor->StartEdit());
    // This does not begin as RTF, so the save succeeds and it is the reader that fails, after the
    // file has been fetched.
    wordProcessor->Type("Saved as plain text, not RTF.");
    Click(1);
    EXPECT_EQ(StoryText(), u"Old text");
    EXPECT_FALSE(CanUndo());
    EXPECT_EQ(app.beeps, std::vector<UT_BeepKind>{UT_BeepKind::Warning});
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
    // A search from position 0 that returns 0 means the message starts with this prefix. The rest
    // is the reader's own reason and is left open.
    EXPECT_EQ(app.boxes[0].text.rfind("RTF Reader Error: RTF Translator: ", 0), 0u)
        << app.boxes[0].text;
}

TEST_F(ExternalEditorTest, AStartThatCannotGoOnLeavesNothingBehind) {
    // Without a word processor.
    wordProcessor->server.Stop();
    // The start has to fail cleanly: no edit is marked as running and no dialog stays up waiting
    // for a document that never opened.
    EXPECT_FALSE(editor->StartEdit());
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_EQ(editor->Dialog(), nullptr);

    // Without a story or a client.
    editor->Init(1, &client, nullptr);
    EXPECT_FALSE(editor->StartEdit());
}

TEST_F(ExternalEditorTest, AFileThatCannotBeWrittenIsToldAndNoEditStarts) {
    // With no runtime folder and a temporary folder that does not exist, there is no place for the
    // exchange folder. Both are set before the folder object is made and are put back after it is
    // gone.
    const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable temporary("TMPDIR", std::string("/nonexistent/quillmark-test"));
    UI_ExternalEditorFolder unusable;
    UI_ExternalEditor blocked(*driver, unusable);
    blocked.Init(1, &client, Frame());
    EXPECT_FALSE(blocked.StartEdit());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Information);
    // The file is written before the word processor is asked for anything, so a failure here sends
    // no call over the bus.
    EXPECT_TRUE(wordProcessor->server.Calls().empty());
    EXPECT_EQ(blocked.Dialog(), nullptr);
}

TEST_F(ExternalEditorTest, AStoryWithoutTextGoesOutAsOneSpaceWithItsStyles) {
    ArticleFlowEntry& story = *PlacedStory();
    // The style belongs to the story, not to its text, so it must still reach the style sheet once
    // the text is detached.
    auto caption = std::make_unique<Style>("Caption", nullptr, "");
    caption->AddCategory(kParagraphCategory);
    ASSERT_TRUE(story.AddStyle(std::move(caption)).IsOk());
    (void)story.DetachText();
    ASSERT_TRUE(editor->StartEdit());
    const std::string rtf = ReadWhole(editor->ExchangeFile());
    EXPECT_NE(rtf.find("{\\stylesheet"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Caption;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(" }"), std::string::npos) << rtf;
    editor->CancelEdit();
}

// The exchange folder: private, in the user's runtime folder when it is a sound one, and a new
// file for every exchange.
TEST(ExternalEditorFolderTest, ExchangeFilesArePrivateAndNeverShared) {
    test_support::TempFolder top("qm-exchange");
    const std::string runtime = top.Folder("runtime");
    const std::string temporary = top.Folder("tmp");
    const std::string open = top.Folder("open");
    // Set with chmod because, unlike the mode given at creation, it is not cut down by the umask.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    // The runtime folder is used only if it is set, absolute and closed to other users. The
    // remaining rows expect the folder under TMPDIR.
    struct Case {
        const char* name;
        std::optional<std::string> runtimeDir;
        std::string parent;
    };
    const Case cases[] = {
        {"runtime folder", runtime, runtime},
        {"none", std::nullopt, temporary},
        {"relative", std::string("run/user"), temporary},
        {"writable by others", open, temporary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", c.runtimeDir);
        const ScopedVariable temporaryVariable("TMPDIR", temporary);
        // Declared outside the inner block so that the path is still known after the exchange
        // object has gone.
        std::string folder;
        {
            UI_ExternalEditorFolder exchange;
            const std::optional<std::string> first = exchange.NewFile(".rtf");
            const std::optional<std::string> second = exchange.NewFile(".rtf");
            ASSERT_TRUE(first && second);
            folder = *exchange.Folder();
            EXPECT_EQ(folder.rfind(c.parent + "/quillmark-edit-", 0), 0u) << folder;
            struct stat info {};
            ASSERT_EQ(::stat(folder.c_str(), &info), 0);
            // The mask removes the file type bits and leaves the permissions: 0700 gives the owner
            // everything and others nothing.
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            // Two requests with the same ending must give two names, or a second exchange would
            // overwrite the first.
            EXPECT_NE(*first, *second);
            EXPECT_TRUE(first->ends_with(".rtf"));
            EXPECT_EQ(first->rfind(folder + "/", 0), 0u);
        }
        // The run's folder goes with it.
        EXPECT_NE(::access(folder.c_str(), F_OK), 0);
    }
}

// What the user sees while editing: the dialog's texts fit and its buttons stand apart.
TEST(ExternalEditorScreenshot, TheDialogShownWhileEditing) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    // The driver sits on a connection that leads nowhere. That is enough, since the dialog is only
    // shown and no edit is started.
    WordBasicDriver driver{QDBusConnection(QString())};
    UI_ExternalEditorFolder folder;
    UI_ExternalEditor editor(driver, folder);
    UI_ExternalEditDialog dialog(nullptr, editor);
    EXPECT_EQ(dialog.objectName().toStdString(), "254");
    // An empty path would mean that no picture was saved.
    EXPECT_FALSE(screen_testing::SaveWindow(dialog, "external-edit-dialog").empty());
}

} // namespace
