#pragma once

// A design of the sample content opened as the book document, for the tests that look at the
// windows over a real book: the content is made in a private folder, which is the search root
// while the object lives.

#include "ui/document/UI_BookDoc.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "make_content/ContentCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

class SampleDesignBook {
public:
    explicit SampleDesignBook(std::string_view folderPrefix)
        : folder_(folderPrefix), content_(folder_.Path("content").string()), roots_{content_} {}

    // Makes the content and opens its first design into the document; a failure of either is
    // recorded and answers false.
    [[nodiscard]] bool Open(UI_BookDoc& document) {
        const std::string made = content_collection::MakeContentCollection(content_);
        EXPECT_EQ(made, "");
        RegisterBookKinds();
        const content_collection::DesignSample& design = content_collection::Designs().front();
        const bool opened = made.empty() && document.OnOpenDocument(content_ + "/" + design.file);
        EXPECT_TRUE(opened) << design.file;
        return opened;
    }

private:
    test_support::TempFolder folder_;
    std::string content_;
    fs_testing::RootsGuard roots_;
};
