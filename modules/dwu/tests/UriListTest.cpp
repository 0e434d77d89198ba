/*
 * Tests the URI list functions by themselves: names written and read back, then hand-written lists
 * given to the reader alone.
 */
#include "dwu/UriList.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(UriList, NamesRoundTripWithEscapes) {
    const std::vector<std::string> names{"/plain/file.tif", "/with space/100%/#hash?.bmp",
                                         "/\xC3\xA9t\xC3\xA9\r\n.png", "relative/left-out"};
    // The relative name yields no line, so the list holds three lines for four names.
    const std::string list = UriListOf(names);
    EXPECT_EQ(list.substr(0, 24), "file:///plain/file.tif\r\n");
    // The '%' of the name itself must become "%25", or reading would take it for the start of an
    // escape.
    EXPECT_NE(list.find("file:///with%20space/100%25/%23hash%3F.bmp\r\n"), std::string::npos);
    EXPECT_EQ(ReadUriList(list), std::vector<std::string>(names.begin(), names.end() - 1));
}

TEST(UriList, ReadsOnlyLocalFilePaths) {
    struct Case {
        const char* what;
        std::string_view text;
        std::vector<std::string> paths;
    };
    // The first case mixes both line endings, an upper-case scheme and a URI with a single slash,
    // and expects the paths in the order of the lines.
    const Case cases[] = {
        {"lines end LF or CR LF, last without",
         "file:///a\nFILE:///b\r\nfile:/c",
         {"/a", "/b", "/c"}},
        {"localhost", "file://localhost/d%2Fe", {"/d/e"}},
        {"comments and blank lines", "# file:///x\r\n\r\nfile:///y\r\n", {"/y"}},
        {"another host", "file://server/share/f", {}},
        {"another scheme", "http://host/g\r\nfil:///h", {}},
        {"broken escapes", "file:///a%2\r\nfile:///a%zz\r\nfile:///a%", {}},
        {"escaped zero", "file:///a%00b", {}},
        {"host without path", "file://localhost", {}},
        {"relative path", "file:relative", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadUriList(c.text), c.paths);
    }
}

} // namespace
