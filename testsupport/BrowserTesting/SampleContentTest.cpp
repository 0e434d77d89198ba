/*
 * Loads the sample content once for each back end and gives every test its own read-only
 * connection to it. SetUp fetches the shared sample, making it on first use, then opens the
 * connection and sets the thumbnail folder, search root and registered kinds; TearDown takes down
 * the roots, the content database and the connection. The samples outlive the single tests and are
 * dropped by a global test environment.
 */
#include "BrowserTesting/SampleContentTest.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookFile.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Graphic/ImageHandlers.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "make_content/ContentCollection.h"

#include <map>

namespace {

// Members go in reverse order, so the database is destroyed before the folder tree is removed.
struct LoadedSample {
    test_support::TempFolder tree{"qm-browsers"};
    std::unique_ptr<OdbcTestDatabase> database;
    std::string folder;
    std::string error;
    bool skip = false;
};

std::map<OdbcBackEnd, std::unique_ptr<LoadedSample>>& Samples() {
    static std::map<OdbcBackEnd, std::unique_ptr<LoadedSample>> samples;
    return samples;
}

// The samples go after the last test, while the private server they may lie on still runs.
class SampleCleanup : public ::testing::Environment {
public:
    void TearDown() override { Samples().clear(); }
};
// Googletest owns the environment and deletes it. The constant is there so that the registration
// runs during static initialisation, before the tests start.
[[maybe_unused]] const ::testing::Environment* const kCleanup =
    ::testing::AddGlobalTestEnvironment(new SampleCleanup);

// Made on first use for each back end.
LoadedSample& Sample(OdbcBackEnd backEnd) {
    // A reference to the map's own slot, which is null on first use, so the assignment below fills
    // the map.
    std::unique_ptr<LoadedSample>& sample = Samples()[backEnd];
    // A sample that failed to load stays in the map with its error, so later tests report the same
    // error instead of trying again.
    if (sample == nullptr) {
        sample = std::make_unique<LoadedSample>();
        sample->database = std::make_unique<OdbcTestDatabase>(backEnd);
        sample->error = sample->database->Create(sample->skip);
        if (sample->error.empty()) {
            sample->folder = sample->tree.Folder("collection");
            sample->error =
                content_collection::LoadIntoDatabase(sample->database->AuthorConnectionString(),
                                                     sample->folder, sample->folder + "/thumbnls");
        }
    }
    return *sample;
}

} // namespace

void SampleContentTest::SetUp() {
    LoadedSample& sample = Sample(GetParam());
    // Checked before the error, because a skipped sample carries its reason in the error text and
    // would otherwise fail the test.
    if (sample.skip) {
        GTEST_SKIP() << sample.error;
    }
    ASSERT_EQ(sample.error, "");
    folder = sample.folder;
    const OdbcStatus opened =
        db.OpenConnectionString(sample.database->ReaderConnectionString(), OdbcAccess::ReadOnly);
    ASSERT_TRUE(opened.Ok()) << opened.Text();
    ASSERT_TRUE(PrepareContentConnection(db).Ok());
    // Set after the connection is prepared, so those statements stay out of the log.
    db.SetStatementLog([this](std::string_view sql) { log.emplace_back(sql); });
    SetThumbnailBaseDir(folder + "/thumbnls");
    roots_.emplace(std::initializer_list<std::string>{folder});
    RegisterBookKinds();
    RegisterImageHandlerKinds();
    // A test starts with an empty log, whatever the steps above ran.
    log.clear();
}

void SampleContentTest::TearDown() {
    roots_.reset();
    ResetContentDatabase();
    db.Close();
}

// Uses a short-lived connection of its own, because db is read-only. These statements therefore do
// not appear in log.
OdbcStatus SampleContentTest::ExecuteAsAuthor(const std::string& sql) {
    OdbcConnection author;
    if (OdbcStatus opened = author.OpenConnectionString(
            Sample(GetParam()).database->AuthorConnectionString(), OdbcAccess::ReadWrite);
        !opened) {
        return opened;
    }
    return author.Execute(sql, {});
}

std::unique_ptr<BookWorkspace> SampleContentTest::OpenDesign(const std::string& name) {
    for (const content_collection::DesignSample& design : content_collection::Designs()) {
        if (design.name != name) {
            continue;
        }
        auto book = CreateBookWorkspace();
        const UT_TypedError opened = OpenBookFile(*book, FileName(CollectionFile(design.file)));
        EXPECT_TRUE(opened.IsOk()) << design.file;
        // On failure the workspace is freed here and the caller gets null.
        return opened.IsOk() ? std::move(book) : nullptr;
    }
    ADD_FAILURE() << "no sample design " << name;
    return nullptr;
}

std::string SampleContentTest::CollectionFile(const std::string& relative) const {
    return folder + "/" + relative;
}

std::vector<std::string> SampleContentTest::TakeLog() {
    std::vector<std::string> taken;
    taken.swap(log);
    return taken;
}
