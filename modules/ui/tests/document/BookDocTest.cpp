#include "BookDocFixture.h"

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_PageItemBox.h"

#include "Book/BookWorkspace/BookFile.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "CompoundFile/CfTesting.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/Palette.h"
#include "tp/TipState.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

namespace doctest {
namespace {

namespace fs = std::filesystem;

class BookDocFileTest : public BookDocFixture {
protected:
    void TearDown() override {
        cf::testing::StopFailingSaves();
        BookDocFixture::TearDown();
    }

    // A new book of two sections saved under the name: Save As, the path scripted.
    std::string SaveNewBook(std::string_view name) {
        Place({{"Front", 1}, {"Body", 2}});
        Book().SetTitle("Guide");
        const std::string path = PathOf(name);
        frame.savePaths.push_back(path);
        EXPECT_TRUE(doc->DoFileSave());
        return path;
    }

    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : app.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }
};

// File Save: off while the book is as saved; on once it changed, and it writes the book into
// its own file without asking where.
TEST_F(BookDocFileTest, FileSaveWritesTheChangedBookIntoItsFile) {
    constexpr int32_t kFileSave = 57603;
    const std::string path = SaveNewBook("saved.qmk");
    const auto enabled = [this] {
        const std::optional<UI_CommandState> state = doc->QueryCommand(kFileSave);
        return state.has_value() && state->enabled;
    };
    EXPECT_FALSE(enabled());
    Place({{"Back", 1}});
    doc->SetModifiedFlag();
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(doc->OnCommand(kFileSave));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(enabled());
    EXPECT_EQ(frame.proposedPaths.size(), 1u);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2 Back1");
}

bool FileHolds(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return !bytes.empty() && bytes.find(text) != std::string::npos;
}

// The document names its book's own storages and streams by the container "." rather than by
// the file's path: a book saved outside the search roots keeps no path of the folder it lies
// in, and opens again through the document and by its path alone. A book saved before, whose
// own elements its path names, opens where it lies, and saved again keeps no path either.
TEST_F(BookDocFileTest, ABookSavedOutsideTheRootsHoldsNoPathOfItsFolder) {
    constexpr int32_t kFileSave = 57603;
    Place({{"Front", 1}});
    const std::string path = PathOf("home.qmk");
    frame.savePaths.push_back(path);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(FileHolds(path, folder.Path()));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1");

    const std::string before = PathOf("saved-by-its-path.qmk");
    {
        BookWorkspace byPath;
        ASSERT_TRUE(OpenBookFile(byPath, FileName(path)).IsOk());
        EXPECT_EQ(SpeltPages(byPath), "Front1");
        StructuredStorage root{FileName(before), StorageModeCreateReadWrite};
        ASSERT_TRUE(byPath.SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
        byPath.ReleaseStorage();
    }
    ASSERT_TRUE(FileHolds(before, folder.Path()));
    ASSERT_TRUE(doc->OnOpenDocument(before));
    EXPECT_EQ(Pages(), "Front1");
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->OnCommand(kFileSave));
    EXPECT_FALSE(FileHolds(before, folder.Path()));
    ASSERT_TRUE(doc->OnOpenDocument(before));
    EXPECT_EQ(Pages(), "Front1");
}

// A workspace made and let go while the book is open (a design's preview read from its file)
// takes the current palette with it; the book opened or made next gives its own back.
TEST_F(BookDocFileTest, TheOpenBooksPaletteIsCurrentAgainAfterAPreview) {
    const std::string path = SaveNewBook("preview.qmk");
    const struct {
        const char* name;
        std::function<bool()> next;
    } cases[] = {
        {"a book opened", [&] { return doc->OnOpenDocument(path); }},
        {"a new book", [&] { return doc->OnNewDocument(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        { BookWorkspace preview; }
        EXPECT_EQ(CurrentPalette(), nullptr);
        ASSERT_TRUE(each.next());
        EXPECT_EQ(CurrentPalette(), &Book().GetPalette());
    }
}

// A new book's palette holds black; a book whose palette has its schemes opens as it was
// saved, also without colours.
TEST_F(BookDocFileTest, OnlyANewBookGetsBlackInItsPalette) {
    Palette& palette = Book().GetPalette();
    ASSERT_EQ(palette.Entries().Count(), 1u);
    int32_t black = 0;
    ASSERT_TRUE(palette.Entries().FindByName("Colour1", black));
    ASSERT_TRUE(palette.RemoveColour(black).IsOk());
    const std::string path = SaveNewBook("no-colours.qmk");
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Book().GetPalette().Schemes().Count(), 1u);
    EXPECT_EQ(Book().GetPalette().Entries().Count(), 0u);
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(Book().GetPalette().Entries().Count(), 1u);
}

// A new book saved, a second save into the same file, and the book opened again: the pages
// come back, the title follows "book title (file)", and the second save wrote into the storage
// the first made rather than asking for a file again.
TEST_F(BookDocFileTest, NewBookSavedAndReopenedComesBackEqual) {
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    // A new book's palette holds black in its one scheme.
    ASSERT_EQ(CurrentPalette(), &Book().GetPalette());
    EXPECT_EQ(Book().GetPalette().Schemes().Count(), 1u);
    EXPECT_EQ(Book().GetPalette().Entries().Count(), 1u);
    const std::string path = SaveNewBook("guide.qmk");
    ASSERT_EQ(frame.proposedPaths.size(), 1u);
    EXPECT_EQ(fs::path(frame.proposedPaths[0]).filename(), "Book.qmk");
    EXPECT_EQ(frame.filters, std::vector<std::string>{"Quillmark Books (*.qmk)"});
    EXPECT_EQ(frame.savedAs, std::vector<std::string>{path});
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "Guide (guide.qmk)");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetLastSavedPath(), path);

    const Storage* storage = Book().AttachedStorage();
    ASSERT_NE(storage, nullptr);
    Place({{"Back", 1}});
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(frame.proposedPaths.size(), 1u);
    EXPECT_EQ(Book().AttachedStorage(), storage);

    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetPageCount(), 0);
    EXPECT_EQ(doc->GetLastSavedPath(), "");
    view.hints.clear();
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2 Back1");
    EXPECT_EQ(doc->GetPageCount(), 4);
    EXPECT_EQ(doc->GetCurrentPage(), 1);
    EXPECT_EQ(doc->GetTitle(), "Guide (guide.qmk)");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), ui_hint::kBookOpened),
              view.hints.end());
    EXPECT_TRUE(app.boxes.empty()) << BoxTexts().front();
    // Every save replaced the file whole: nothing beside it.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"guide.qmk"});
}

// A book made from a design is a new book: untitled, unmodified, and its first save asks for a
// name, however the book was changed; the design file keeps its bytes through every save, and
// the book's next save goes into the file it was given.
TEST_F(BookDocFileTest, ABookFromADesignIsNewAndNeverWritesTheDesign) {
    const std::string design = SaveNewBook("design.qmk");
    std::ifstream designIn(design, std::ios::binary);
    const std::string designBytes{std::istreambuf_iterator<char>(designIn), {}};
    ASSERT_FALSE(designBytes.empty());

    view.hints.clear();
    ASSERT_TRUE(doc->OnOpenDesign(design));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2");
    EXPECT_EQ(doc->GetCurrentPage(), 1);
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), ui_hint::kBookOpened),
              view.hints.end());

    Place({{"Back", 1}});
    doc->SetModifiedFlag();
    // Cancelled: nothing is written anywhere.
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(frame.proposedPaths.size(), 2u);
    const std::string book = PathOf("mine.qmk");
    frame.savePaths.push_back(book);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(frame.proposedPaths.size(), 3u);
    EXPECT_EQ(doc->GetPathName(), book);
    EXPECT_EQ(frame.savedAs, (std::vector<std::string>{design, book}));
    Place({{"Index", 1}});
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(frame.proposedPaths.size(), 3u);

    std::ifstream designAfter(design, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(designAfter), {}), designBytes);
    ASSERT_TRUE(doc->OnOpenDocument(book));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2 Back1 Index1");
    ASSERT_TRUE(doc->OnOpenDocument(design));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2");
}

TEST_F(BookDocFileTest, TitlesFollowTheBookTitleAndTheFile) {
    struct Case {
        const char* bookTitle;
        const char* given;
        bool presentation;
        const char* shown;
    };
    const Case cases[] = {
        {"", "book.qmk", false, "book.qmk"},
        {"Guide", "book.qmk", false, "Guide (book.qmk)"},
        {"Guide", "Untitled", false, "Untitled"},
        {"Guide", "book.qmk", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        MakeDocument({false, c.presentation});
        Book().SetTitle(c.bookTitle);
        doc->SetTitle(c.given);
        EXPECT_EQ(doc->GetTitle(), c.shown);
    }
}

// A book whose file its owner made read-only is saved elsewhere: the document proposes the
// document name in the book's folder; a cancelled choice saves nothing, a chosen one saves
// there and becomes the book's file.
TEST_F(BookDocFileTest, AReadOnlyBookProposesANewPathBesideIt) {
    const std::string path = SaveNewBook("guide.qmk");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    Place({{"Back", 1}});
    doc->SetModifiedFlag();

    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_EQ(frame.proposedPaths.size(), 2u);
    EXPECT_EQ(frame.proposedPaths[1], PathOf("Book.qmk"));
    EXPECT_TRUE(doc->IsModified());

    const std::string copy = PathOf("copy.qmk");
    frame.savePaths.push_back(copy);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(doc->GetTitle(), "Guide (copy.qmk)");
    ASSERT_TRUE(doc->OnOpenDocument(copy));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2 Back1");
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2");
}

// A save that fails names its cause, says the changes are still in the book, keeps the book
// modified and its file, and leaves the file on disk as it was; a failed Save As does not take
// the new path and leaves no file there. Yes to the question offers Save As. The next save,
// once the disk takes it, succeeds.
TEST_F(BookDocFileTest, AFailedSaveIsReportedAndChangesNothing) {
    const std::string path = SaveNewBook("guide.qmk");
    Place({{"Back", 1}});
    doc->SetModifiedFlag();

    const struct {
        int error;
        const char* cause;
    } failures[] = {{ENOSPC, "the disk is full"},
                    {EROFS, "writing there is not allowed (the folder or the disk is read-only)"},
                    {EACCES, "writing there is not allowed (the folder or the disk is read-only)"},
                    {EIO, "the file system reported an error"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.cause);
        app.boxes.clear();
        app.answers = {UT_MessageAnswer::No};
        cf::testing::FailSaves(cf::testing::SaveStep::Write, failure.error);
        EXPECT_FALSE(doc->DoFileSave());
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::YesNo);
        EXPECT_EQ(app.boxes[0].text,
                  "The book could not be saved to " + path + ": " + failure.cause +
                      ".\n\nYour changes are still here in the open book, and no file was "
                      "changed. Save the book under another name?");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName(), path);
    }

    // Save As to a new file: the empty file is made, the book's own save then fails.
    const std::string other = PathOf("other.qmk");
    frame.savePaths.push_back(other);
    app.boxes.clear();
    app.answers = {UT_MessageAnswer::No};
    cf::testing::FailSaves(cf::testing::SaveStep::Write, ENOSPC, 4096);
    EXPECT_FALSE(doc->DoSave(std::nullopt));
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "Guide (guide.qmk)");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(fs::exists(other));

    // Yes: the file chooser, proposing a name beside the book; cancelled there, nothing more.
    const size_t proposed = frame.proposedPaths.size();
    app.answers = {UT_MessageAnswer::Yes};
    cf::testing::FailSaves(cf::testing::SaveStep::Rename, EACCES);
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(frame.proposedPaths.size(), proposed + 1);
    EXPECT_TRUE(doc->IsModified());

    cf::testing::StopFailingSaves();
    {
        BookWorkspace onDisk;
        StructuredStorage root(FileName(path), StorageModeRead);
        ASSERT_TRUE(onDisk.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
        EXPECT_EQ(SpeltPages(onDisk), "Front1 Body1 Body2");
    }
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2 Back1");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"guide.qmk"});
}

// A file that is no book fails the open with a message naming it and leaves an empty book.
TEST_F(BookDocFileTest, AFileThatIsNoBookFailsTheOpenWithAMessage) {
    const std::string bookPath = SaveNewBook("guide.qmk");
    const std::string garbage = PathOf("garbage.qmk");
    std::ofstream(garbage) << "not a compound file";
    const std::string other = PathOf("other.cfb");
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Create(other, CfReadWrite | CfCreate, root), CfResult::Ok);
        std::shared_ptr<CfStorage> notes;
        ASSERT_EQ(root->CreateStorage(u"Notes", CfReadWrite, notes), CfResult::Ok);
        notes.reset();
        ASSERT_EQ(root->Commit(), CfResult::Ok);
    }
    struct Case {
        std::string path;
        uint32_t message;
    };
    const Case cases[] = {
        {PathOf("missing.qmk"), kBookFileNotOpenedMessage},
        {garbage, kBookFileDamagedMessage},
        {other, kBookFileDamagedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(doc->OnOpenDocument(bookPath));
        app.boxes.clear();
        EXPECT_FALSE(doc->OnOpenDocument(c.path));
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
        std::string expected = app.strings[c.message];
        expected.replace(expected.find("%s"), 2, c.path);
        EXPECT_EQ(app.boxes[0].text, expected);
        EXPECT_EQ(doc->GetPageCount(), 0);
        EXPECT_EQ(doc->GetPathName(), "");
        EXPECT_EQ(doc->GetTitle(), "Untitled");
    }
}

// Compaction runs when the book saved last is cleared, and leaves the file whole in place.
TEST_F(BookDocFileTest, TheBookSavedLastIsCompactedWhenCleared) {
    const std::string path = SaveNewBook("guide.qmk");
    doc->OnCloseDocument();
    EXPECT_EQ(doc->GetLastSavedPath(), "");
    EXPECT_EQ(doc->CompactLastSaved(), 0);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"guide.qmk"});
}

// The file as a save left it: its bytes, and the inode and time that tell a rewrite even of the
// same bytes.
struct FileOnDisk {
    std::string bytes;
    ino_t inode = 0;
    timespec modified{};
    friend bool operator==(const FileOnDisk& a, const FileOnDisk& b) {
        return a.bytes == b.bytes && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
               a.modified.tv_nsec == b.modified.tv_nsec;
    }
};

FileOnDisk OnDisk(const std::string& path) {
    FileOnDisk file;
    std::ifstream in(path, std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), {});
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    file.inode = st.st_ino;
    file.modified = st.st_mtim;
    return file;
}

// The book's file changes only by its saves: whatever a person does with the book afterwards
// (opens and closes it, changes it and undoes the change, gives changes up by Revert or at the
// question whether to save them), the file is the one the last save wrote, byte for byte and
// not written again, once the book is closed.
TEST_F(BookDocFileTest, TheFileStaysAsLastSavedThroughEveryPathToClose) {
    // File Revert as the program runs it: the changes given up, the book read again.
    const auto revert = [this](const std::string& path) {
        doc->SetModifiedFlag(false);
        ASSERT_TRUE(doc->OnNewDocument());
        ASSERT_TRUE(doc->OnOpenDocument(path));
    };
    const auto deleteSection = [this] {
        doc->SetCurrentPage(1);
        app.answers = {UT_MessageAnswer::Yes};
        doc->OnDeleteSection();
    };
    const struct {
        const char* name;
        // The steps after the first save; `saved` is what the last save left.
        std::function<void(const std::string&, FileOnDisk& saved)> walk;
        bool asked; // whether closing asks to save the changes
    } paths[] = {
        {"saved, then closed", [](const std::string&, FileOnDisk&) {}, false},
        {"closed, opened and closed",
         [&](const std::string& path, FileOnDisk&) {
             doc->OnCloseDocument();
             ASSERT_TRUE(doc->OnOpenDocument(path));
         },
         false},
        {"a section deleted and the deletion undone",
         [&](const std::string&, FileOnDisk&) {
             deleteSection();
             UndoLastCommand();
             EXPECT_EQ(Pages(), "Front1 Body1 Body2");
         },
         true},
        {"two deletions, each reverted, then one undone",
         [&](const std::string& path, FileOnDisk& saved) {
             for (int i = 0; i < 2; ++i) {
                 deleteSection();
                 revert(path);
                 EXPECT_TRUE(OnDisk(path) == saved) << "reverted " << i;
             }
             deleteSection();
             UndoLastCommand();
         },
         true},
        {"a change saved, then one more",
         [&](const std::string& path, FileOnDisk& saved) {
             deleteSection();
             ASSERT_TRUE(doc->DoFileSave());
             saved = OnDisk(path);
             deleteSection();
         },
         true},
    };
    for (const auto& each : paths) {
        SCOPED_TRACE(each.name);
        MakeDocument({});
        app.boxes.clear();
        const std::string path = SaveNewBook(std::string(each.name) + ".qmk");
        FileOnDisk saved = OnDisk(path);
        each.walk(path, saved);
        ASSERT_FALSE(HasFatalFailure());
        // The book differs from its file exactly when closing asks; No gives the changes up.
        EXPECT_EQ(doc->IsModified(), each.asked);
        app.boxes.clear();
        app.answers = {UT_MessageAnswer::No};
        EXPECT_TRUE(doc->CanCloseFrame());
        EXPECT_EQ(app.boxes.size(), each.asked ? 1u : 0u);
        doc->OnCloseDocument();
        EXPECT_TRUE(OnDisk(path) == saved);
        ASSERT_TRUE(doc->OnOpenDocument(path));
        EXPECT_EQ(OnDisk(path).bytes, saved.bytes);
    }
}

// A file another program wrote after the book's last save is not the book as saved: closing the
// book leaves it as that program wrote it.
TEST_F(BookDocFileTest, AFileWrittenSinceTheSaveIsNotCompacted) {
    const std::string path = SaveNewBook("guide.qmk");
    std::string bytes = OnDisk(path).bytes;
    // A free sector at the end, which a compaction would drop.
    bytes.append(512, '\0');
    const std::string other = PathOf("other.qmk");
    std::ofstream(other, std::ios::binary) << bytes;
    fs::rename(other, path);
    const FileOnDisk written = OnDisk(path);
    doc->OnCloseDocument();
    EXPECT_TRUE(OnDisk(path) == written);
}

// A section deleted and the book saved in place: once compacted, the file is no larger than
// the same book written afresh, since compaction copies only what the book still holds.
TEST_F(BookDocFileTest, ABookSavedInPlaceShrinksWhenASectionIsDeleted) {
    Place({{"Front", 1}, {"Body", 200}});
    const std::string path = PathOf("long.qmk");
    frame.savePaths.push_back(path);
    ASSERT_TRUE(doc->DoFileSave());
    doc->OnCloseDocument();
    const auto whole = fs::file_size(path);

    ASSERT_TRUE(doc->OnOpenDocument(path));
    doc->SetCurrentPage(2);
    app.answers = {UT_MessageAnswer::Yes};
    doc->OnDeleteSection();
    ASSERT_EQ(Pages(), "Front1");
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(frame.proposedPaths.size(), 1u) << "saved in place, not asked for a name";
    doc->OnCloseDocument();
    const auto compacted = fs::file_size(path);

    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(Pages(), "Front1");
    const std::string fresh = PathOf("fresh.qmk");
    frame.savePaths.push_back(fresh);
    ASSERT_TRUE(doc->DoSave(fresh));
    doc->OnCloseDocument();
    EXPECT_LT(compacted, whole);
    EXPECT_LE(compacted, fs::file_size(fresh));
}

// A copy of the open book, and the open book itself, opened: the copy gives up the book first,
// so the sections of both are never in memory at once; the book asked for again stays as it is.
TEST_F(BookDocFileTest, ACopyOfTheOpenBookOpensWithItsSections) {
    const std::string path = SaveNewBook("guide.qmk");
    const std::string copy = PathOf("guide copy.qmk");
    doc->OnCloseDocument();
    fs::copy_file(path, copy);
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(copy));
    EXPECT_EQ(Pages(), "Front1 Body1 Body2");
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_TRUE(app.boxes.empty());
}

// Closing asks about outstanding print jobs before the usual question about the changes.
TEST_F(BookDocFileTest, ClosingAsksAboutPrintJobsThenChanges) {
    Place({{"Front", 1}});
    doc->SetModifiedFlag();
    frame.printServer = true;
    frame.printJobs = true;
    app.answers = {UT_MessageAnswer::No};
    EXPECT_FALSE(doc->CanCloseFrame());
    EXPECT_EQ(frame.releasedJobs, 0);
    ASSERT_EQ(app.boxes.size(), 1u);

    app.answers = {UT_MessageAnswer::Yes, UT_MessageAnswer::Cancel};
    EXPECT_FALSE(doc->CanCloseFrame());
    EXPECT_EQ(frame.releasedJobs, 1);
    EXPECT_EQ(app.boxes.size(), 3u);

    frame.printJobs = false;
    app.answers = {UT_MessageAnswer::No};
    EXPECT_TRUE(doc->CanCloseFrame());
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
} // namespace doctest

namespace doctest {
namespace {

// In authoring mode a design master opened loses its master title, gets a new, non-empty one
// and its unpublished sections get free "Section n" names.
TEST_F(BookDocFileTest, AuthoringRenamesADesignMaster) {
    MakeDocument({true, false});
    Place({{"Section 1", 1}, {"Unpublished Section", 2}});
    const std::string path = PathOf("master.qmk");
    Book().SetTitle("zePH Rerozari Zarorize 3");
    frame.savePaths.push_back(path);
    ASSERT_TRUE(doc->DoFileSave());

    frame.texts = {std::string(), std::string("Spring")};
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, app.strings[15014]);
    std::string title;
    Book().GetTitle(title);
    EXPECT_EQ(title, "Spring");
    EXPECT_EQ(doc->GetTitle(), "Spring (master.qmk)");
    EXPECT_EQ(Pages(), "Section 11 Section 21 Section 22");
    EXPECT_TRUE(doc->IsModified());
}

// Each new or opened book starts the tips over; the selected frame's kind chooses the set, as
// its box tells the tip state.
TEST_F(BookDocFileTest, TipsStartOverWithEachBook) {
    Place({{"Front", 1}});
    UI_BoxList list;
    PageFrame* page = doc->GetPage(1)->GetPageFrame();
    UI_PageItemBox* image = doc->NewFrameBox(page, &list, true);
    UI_PageItemBox* text = doc->NewFrameBox(page, &list, false);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(text, nullptr);

    EXPECT_EQ(doc->CheckTips(), 3); // tip 1 was shown when the book was made
    doc->NoteAction(16);
    EXPECT_EQ(doc->CheckTips(), 5);
    doc->SelectBox(image);
    EXPECT_EQ(doc->GetTipState().GetImageFrameState(), 1);
    EXPECT_EQ(doc->CheckTips(), 11); // selecting it showed tip 7
    doc->SelectBox(text);
    EXPECT_EQ(doc->GetTipState().GetImageFrameState(), 0);
    EXPECT_EQ(doc->GetTipState().GetTextFrameState(), 1);
    EXPECT_EQ(doc->CheckTips(), 12); // selecting it showed tip 8
    doc->SelectBox(nullptr);
    EXPECT_EQ(doc->GetTipState().GetTextFrameState(), 0);

    // A deleted frame takes its tip context with it.
    doc->SelectBox(image);
    doc->DeleteBox(page, &list, image);
    EXPECT_EQ(doc->GetTipState().GetImageFrameState(), 0);
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_EQ(doc->GetTipState().GetImageFrameState(), 0);
    EXPECT_EQ(doc->CheckTips(), 3);
    EXPECT_EQ(doc->CheckTips(), 4);
}

} // namespace
} // namespace doctest
