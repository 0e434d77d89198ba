/*
 * Paths are handled purely as text: split into folder, name and extension, joined with a
 * component, and cleaned of repeated separators.
 */
#include "Utility/UT_Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(Paths, SplitPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The extension starts at the last dot of the name, so file.tar.gz gives .gz. A dot that
    // begins the name, or one inside the folder, does not start an extension.
    const Case cases[] = {
        {"/name.txt", "", "/name", ".txt"}, // a separator at index 0 does not split
        {".profile", "", ".profile", ""},
        {"/a.b/file", "/a.b", "file", ""},
        {"dir/sub/file.tar.gz", "dir/sub", "file.tar", ".gz"},
        {"a/.hidden", "a", ".hidden", ""},
        {"file", "", "file", ""},
        {"dir/", "dir", "", ""},
        {"name.", "", "name", "."},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The outputs start with old text to show that empty parts are overwritten too.
        std::string folder = "old", name = "old", extension = "old";
        SplitPath(c.path, folder, name, extension);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
    }
}

TEST(Paths, AppendAndCollapse) {
    struct Case {
        const char* path;
        const char* component; // null: collapse the path alone
        const char* joined;
        const char* collapsed;
    };
    // Joining adds a separator to any path that is not empty, even one that already ends in one,
    // so /a/ and b give /a//b until collapsed. An empty component still adds the separator, unlike
    // null, which skips the join.
    const Case cases[] = {
        {"", "b", "b", "b"},
        {"/a", "b", "/a/b", "/a/b"},
        {"/a/", "b", "/a//b", "/a/b"},
        {"a", "", "a/", "a/"},
        {"//server/share", nullptr, "//server/share", "//server/share"}, // leading pair kept
        {"///a", nullptr, "///a", "//a"},
        {"a////b", nullptr, "a////b", "a/b"},
        {"/x//y///", nullptr, "/x//y///", "/x/y/"},
        {"", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + (c.component ? c.component : "(none)"));
        std::string path = c.path;
        if (c.component != nullptr)
            AppendPathComponent(path, c.component);
        EXPECT_EQ(path, c.joined);
        CollapseSeparators(path, path); // in place: source and result may be the same string
        EXPECT_EQ(path, c.collapsed);
    }
}

} // namespace
