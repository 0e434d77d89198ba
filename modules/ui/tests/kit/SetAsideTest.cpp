// A file the program cannot use is renamed beside itself, never over another file and never
// deleted.

#include "ui/kit/UI_SetAside.h"

#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Bytes(const std::string& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

TEST(SetAside, TheFileGoesToTheFirstFreeNumberedName) {
    test_support::TempFolder folder{"qm-set-aside"};
    const std::string file = folder.Path() + "/settings.ini";
    for (const char* text : {"first", "second", "third"}) {
        std::ofstream(file) << text;
        (void)UI_SetFileAside(file);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Bytes(file + ".bad"), "first");
    EXPECT_EQ(Bytes(file + ".bad.2"), "second");
    EXPECT_EQ(Bytes(file + ".bad.3"), "third");
    // Nothing there to rename: nothing named.
    EXPECT_EQ(UI_SetFileAside(file), "");
    std::ofstream(file) << "fourth";
    EXPECT_EQ(UI_SetFileAside(file), file + ".bad.4");
}

} // namespace
