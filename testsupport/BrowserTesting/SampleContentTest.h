#pragma once

#include "FileStorageTesting/FileStorageTesting.h"
#include "Odbc/OdbcConnection.h"
#include "Odbc/testing/OdbcBackEndTest.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BookWorkspace;

// The tests of the browsers, over the sample content a new installation starts with. The
// collection is made once per process and back end (its designs, images and thumbnails in a
// temporary folder, its rows in a fresh database) and only read: each test gets a read-only
// connection `db` logging into `log`, the collection's folder as the search root, its
// thumbnail folder, and message boxes recorded by `app`. Instantiate with
// QM_ODBC_BACK_ENDS(Suite).
class SampleContentTest : public ::testing::TestWithParam<OdbcBackEnd> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sample design's book, opened from its file; null (with a failure) when it does not open.
    std::unique_ptr<BookWorkspace> OpenDesign(const std::string& name);
    // The full path of a file of the collection ("designs/garden-newsletter.qmk").
    std::string CollectionFile(const std::string& relative) const;
    // The statements logged since the last call, and the log emptied.
    std::vector<std::string> TakeLog();
    // Runs statements on the sample's rows as their author would. The rows are shared by every
    // test of the process: a test that damages some puts them back before it ends.
    OdbcStatus ExecuteAsAuthor(const std::string& sql);

    FakeApplication app;
    OdbcConnection db;
    std::vector<std::string> log;
    std::string folder;

private:
    std::optional<fs_testing::RootsGuard> roots_;
};
