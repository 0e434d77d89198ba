#include "BookDocFixture.h"

#include "CompoundFile/CfTesting.h"
#include "FileStorage/StructuredStorage.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace doctest {
namespace {

// Rounds of the kill test: a few in the ordinary run, more when asked (QM_BOOK_KILL_ROUNDS).
int KillRounds() {
    const char* asked = std::getenv("QM_BOOK_KILL_ROUNDS");
    const int rounds = asked != nullptr ? std::atoi(asked) : 0;
    return rounds > 0 ? rounds : 12;
}

class BookDocKillTest : public BookDocFixture {
protected:
    // One step of the writer: open the book, add the section "New" or take it out again, save,
    // and clear, which compacts the file.
    void SaveAndCompact(const std::string& path) {
        ASSERT_TRUE(doc->OnOpenDocument(path));
        if (Book().GetSections()->GetCount() == 1) {
            ASSERT_TRUE(doc->InsertBundleAt("New", {PagePlacement::kNoPage, PagePlacement::AtEnd}));
        } else {
            ASSERT_TRUE(Book().DeleteSectionByName("New").IsOk());
            doc->SetModifiedFlag();
        }
        ASSERT_TRUE(doc->DoFileSave());
        ASSERT_TRUE(doc->OnNewDocument());
    }

    // The book "Old" with "New" published in it, saved under the path and closed.
    void SaveFirstBook(const std::string& path) {
        Place({{"Old", 1}});
        Publish("New", 2);
        frame.savePaths.push_back(path);
        ASSERT_TRUE(doc->DoFileSave());
        doc->OnCloseDocument();
    }

    // The book on disk, read without taking the file.
    static std::string PagesOnDisk(const std::string& path) {
        BookWorkspace book;
        StructuredStorage root{FileName(path), StorageModeRead};
        if (!root.IsOk() || !book.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk()) {
            return "(not a whole book)";
        }
        return SpeltPages(book);
    }
};

// A writer killed at any moment of saving or compacting leaves the book before or the book
// after, whole; the temporaries of an interrupted save are cleared by the next writer.
TEST_F(BookDocKillTest, AKilledWriterLeavesTheOldOrTheNewBookWhole) {
    const std::string path = PathOf("book.qmk");
    SaveFirstBook(path);
    ASSERT_FALSE(HasFatalFailure());

    const auto start = std::chrono::steady_clock::now();
    SaveAndCompact(path);
    SaveAndCompact(path);
    ASSERT_FALSE(HasFatalFailure());
    const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - start) /
                       2;
    // Kills fall before, inside and after the steps, however fast this machine is.
    const int64_t window = std::max<int64_t>(20000, 3 * cycle.count());
    std::mt19937 random(69);
    int changes = 0;
    std::string before = PagesOnDisk(path);
    for (int round = 0; round < KillRounds(); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                SaveAndCompact(path);
                if (HasFatalFailure()) {
                    ::_exit(1);
                }
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, window)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        const std::string after = PagesOnDisk(path);
        ASSERT_TRUE(after == "Old1" || after == "Old1 New1 New2") << round << ": " << after;
        changes += after != before ? 1 : 0;
        before = after;
    }
    RecordProperty("rounds", KillRounds());
    RecordProperty("changes", changes);
    SaveAndCompact(path);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"book.qmk"});
}

// The same, with the writer ended at each step of the file's replacement in the save; the
// compaction after the save has nothing to replace.
TEST_F(BookDocKillTest, AWriterEndedAtEachStepLeavesTheOldOrTheNewBookWhole) {
    using cf::testing::SaveStep;
    const std::string path = PathOf("book.qmk");
    SaveFirstBook(path);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        SaveStep step;
        uint64_t afterBytes;
        bool inCompaction;
    };
    const Case cases[] = {
        {SaveStep::Write, 700, false}, {SaveStep::Sync, 0, false},
        {SaveStep::Rename, 0, false},  {SaveStep::SyncFolder, 0, false},
        {SaveStep::Write, 700, true},  {SaveStep::Sync, 0, true},
        {SaveStep::Rename, 0, true},   {SaveStep::SyncFolder, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.step) << (c.inCompaction ? " compacting" : " saving"));
        const std::string before = PagesOnDisk(path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!c.inCompaction) {
                cf::testing::DieInSaves(c.step, c.afterBytes);
            }
            if (!doc->OnOpenDocument(path) ||
                !doc->InsertBundleAt("New", {PagePlacement::kNoPage, PagePlacement::AtEnd}) ||
                !doc->DoFileSave()) {
                ::_exit(1);
            }
            cf::testing::DieInSaves(c.step, c.afterBytes);
            (void)doc->OnNewDocument();
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (c.inCompaction) {
            // The save wrote the file compact: the compaction after it leaves the file alone,
            // and no step of a replacement comes for the writer to end in.
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
                << "the compaction after a save wrote the file";
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        }
        const std::string after = PagesOnDisk(path);
        // The book is the old one, or the new one once its save got its name.
        const bool saved = c.inCompaction || c.step == SaveStep::SyncFolder;
        EXPECT_EQ(after, saved ? std::string("Old1 New1 New2") : before);
        // Put the old book back for the next case.
        ASSERT_TRUE(doc->OnOpenDocument(path));
        if (Book().GetSections()->GetCount() > 1) {
            ASSERT_TRUE(Book().DeleteSectionByName("New").IsOk());
            doc->SetModifiedFlag();
            ASSERT_TRUE(doc->DoFileSave());
        }
        doc->OnCloseDocument();
    }
}

} // namespace
} // namespace doctest
