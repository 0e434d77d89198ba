/*
 * Checks how charset map files turn text bytes into standard character indexes, from the list of
 * names through single map lines to the maps the program ships. Most tests hand a small file to a
 * ReaderHarness under the name "test", read it with RTFReadCharSetMap and ask MapTextChar for the
 * result. Unusable requests return false, while bad lines throw. The last part works on real
 * folders and changes state of the whole process, namely the current folder, RTFLIBDIR, the
 * library folder and the debug output, which its fixture puts back after the test.
 */
#include "RtfReaderTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Debug/DebugStream.h"
#include "r2t/StandardCharacterNames.h"
#include "toknscan/TokenScanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A misspelt name in a test table gives -1, not 0, so it cannot pass for "nothing".
int32_t Index(const char* name) {
    return StandardCharacterIndex(name);
}

// Positions matter because a map stores indexes, not names. "space", "A" and "a" sit at their
// ASCII codes less 31: 32 gives 1, 65 gives 34 and 97 gives 66. The last name is at 351, one below
// the count.
TEST(CharsetMapTest, StandardNamesHaveTheirPlaces) {
    EXPECT_EQ(StandardCharacterNames().size(), size_t{kStandardCharacterCount});
    EXPECT_EQ(Index("nothing"), 0);
    EXPECT_EQ(Index("space"), 1);
    EXPECT_EQ(Index("A"), 34);
    EXPECT_EQ(Index("mathtilde"), kStandardCharacterCount - 1);
    EXPECT_EQ(Index("a"), 66);
    EXPECT_EQ(Index("Space"), -1);
}

TEST(CharsetMapTest, ReadsMapLines) {
    struct Case {
        const char* name;
        std::string file;
        int32_t byte;
        const char* character;
    };
    // A value of one character stands for that character, so "5" is code 53 and not 5; longer
    // values are numbers, so 0x41 is 4 * 16 + 1 = 65. Quotes allow a space or a quote mark as the
    // value. Two rows end without a final line break or with CR LF, and both still yield their
    // last line.
    const Case cases[] = {
        {"one character", "A A\n", 65, "A"},
        {"decimal", "A 65\n", 65, "A"},
        {"hexadecimal", "A 0x41\n", 65, "A"},
        {"hexadecimal, capital X", "eacute 0XE9\n", 0xE9, "eacute"},
        {"a single digit is its own code", "five 5\n", '5', "five"},
        {"a quoted space", "space ' '\n", 32, "space"},
        {"a quoted name", "\"quotedbl\" '\"'\n", '"', "quotedbl"},
        {"backslash is not an escape", "backslash \\\n", '\\', "backslash"},
        {"comment lines", "# A 0x42\n#\nB 0x42\n", 0x42, "B"},
        {"blank lines", "\n   \nB 66", 66, "B"},
        {"CR LF lines", "A 65\r\nB 66\r\n", 66, "B"},
        {"the later line wins", "A 65\nB 65\n", 65, "B"},
        {"unnamed bytes are nothing", "A 65\n", 66, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh reader, so no byte keeps a mapping from the case before.
        ReaderHarness h("", "");
        h.files["test"] = c.file;
        ASSERT_TRUE(h.reader.RTFReadCharSetMap("test", RtfCharsetMap::General));
        EXPECT_EQ(h.reader.MapTextChar(c.byte), Index(c.character));
        // Codes just outside 0 to 255 give "nothing" rather than an index from beyond the map.
        EXPECT_EQ(h.reader.MapTextChar(256), 0);
        EXPECT_EQ(h.reader.MapTextChar(-1), 0);
    }
}

TEST(CharsetMapTest, RefusesWhatItCannotRead) {
    ReaderHarness h("", "");
    // The file exists, so the first refusal below is due to the map number 2 and not to a missing
    // file.
    h.files["test"] = "A 65\n";
    EXPECT_FALSE(h.reader.RTFReadCharSetMap("test", 2));
    EXPECT_FALSE(h.reader.RTFReadCharSetMap("missing", RtfCharsetMap::General));
    // Both refusals are plain false results; nothing is reported as an error.
    EXPECT_TRUE(h.errors.empty());
}

TEST(CharsetMapTest, BadLinesFailWithTheirMessages) {
    struct Case {
        std::string file;
        std::string error;
        std::vector<std::string> warnings;
    };
    // A value that is too high gives a warning with the character and value, then an error with
    // the limit. The twenty-digit number is held at 2147483647, the largest int32_t, instead of
    // wrapping round to a value that might fit. The last line has 5 + 1020 = 1025 characters, over
    // the limit of 1023.
    const Case cases[] = {
        {"bogus 0x41\n", "RTFReadCharSetMap: unknown character name: bogus\n", {}},
        {"A\n", "RTFReadCharSetMap: malformed charset map line for character A\n", {}},
        {"A 0x\n", "RTFReadCharSetMap: malformed charset map line for character A\n", {}},
        {"A 6x5\n", "RTFReadCharSetMap: malformed charset map line for character A\n", {}},
        {"A -1\n", "RTFReadCharSetMap: malformed charset map line for character A\n", {}},
        {"A 256\n",
         "maximum value is 255\n",
         {"RTFReadCharSetMap: character value 256 for A too high\n"}},
        {"A 99999999999999999999\n",
         "maximum value is 255\n",
         {"RTFReadCharSetMap: character value 2147483647 for A too high\n"}},
        {"A 65 " + std::string(1020, ' ') + "\n",
         "RTFReadCharSetMap: line longer than 1023 characters in test\n",
         {}},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because one case is a line of more than a thousand.
        SCOPED_TRACE(c.file.substr(0, 40));
        ReaderHarness h("", "");
        h.files["test"] = c.file;
        try {
            (void)h.reader.RTFReadCharSetMap("test", RtfCharsetMap::Symbol);
            // Reached only when the read returns instead of throwing.
            ADD_FAILURE() << "read without error";
        } catch (const RtfReaderFailure& failure) {
            EXPECT_EQ(failure.Severity(), RtfErrorSeverity::CharsetMap);
            EXPECT_EQ(failure.what(), c.error);
        }
        EXPECT_EQ(h.warnings, c.warnings);
        // The map reader's own scanner settings never outlive it.
        TokenScanner current;
        TokenScannerCurrent(current);
        // The backslash row of ReadsMapLines needs a scanner without escapes, so a read that fails
        // halfway must still bring the usual backslash back.
        EXPECT_EQ(current.escapes, "\\");
    }
}

TEST(CharsetMapTest, ShippedMapsReadAndAgree) {
    struct Case {
        const char* file;
        int32_t byte;
        const char* character;
    };
    // The same character comes from different bytes: "eacute" is 0xE9 in ansi-gen, 0x8E in mac-gen
    // and 0x82 in pc-gen.
    const Case cases[] = {
        {"ansi-gen", 'A', "A"},
        {"ansi-gen", 0xE9, "eacute"},
        {"ansi-gen", 0x93, "quotedblleft"},
        {"ansi-gen", 0xA0, "nobrkspace"},
        {"mac-gen", 0x8E, "eacute"},
        {"mac-gen", 0xD0, "endash"},
        {"pc-gen", 0x82, "eacute"},
        {"pc-gen", 0xE1, "germandbls"},
        {"pca-gen", 0x82, "eacute"},
        {"pca-gen", 0xD5, "dotlessi"},
        {"ansi-sym", 'a', "alpha"},
        {"mac-sym", 'W', "Omega"},
        {"pc-sym", 0xA5, "infinity"},
        {"pca-sym", 0xF2, "integral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.byte));
        ReaderHarness h("");
        // The symbol files are loaded as the General map too, the one that the MapTextChar checks
        // in these tests go by.
        ASSERT_TRUE(h.reader.RTFReadCharSetMap(c.file, RtfCharsetMap::General));
        EXPECT_EQ(h.reader.MapTextChar(c.byte), Index(c.character));
    }
}

// Sets up two folders that each hold an "ansi-gen" mapping byte 65 to a different letter: C in
// "work", B in "maps". The shipped map gives A, so the letter tells which file was opened.
class LibraryFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(folder_ / "work");
        std::filesystem::create_directory(folder_ / "maps");
        std::ofstream(folder_ / "work" / "ansi-gen") << "C 65\n";
        std::ofstream(folder_ / "maps" / "ansi-gen") << "B 65\n";
        // Saved before the change, so that TearDown can leave the temporary folder before it is
        // removed.
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_ / "work");
        // A value from the environment the tests run in would otherwise decide which map is found.
        unsetenv("RTFLIBDIR");
        SetDebugOutput([this](std::string_view piece) { debug_ += piece; });
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        SetReaderLibraryFolder("");
        unsetenv("RTFLIBDIR");
        // The callback holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        SetDebugOutput(nullptr);
    }

    // Has to stay above folder_, which is initialised from it; members are initialised in the
    // order they are declared.
    const test_support::TempFolder temp_{"rtf-library"};
    const std::filesystem::path folder_ = temp_.Path();
    std::filesystem::path old_;
    std::string debug_;
};

TEST_F(LibraryFolderTest, MapsComeFromTheLibraryFolderNeverTheCurrentOne) {
    // With no folder set the maps the program ships are read, not the current folder's.
    RtfReader reader;
    ASSERT_TRUE(reader.RTFReadCharSetMap("ansi-gen", RtfCharsetMap::General));
    EXPECT_EQ(reader.MapTextChar(65), Index("A"));
    // The "work" folder is the current one here, and the debug output must not mention it at all.
    EXPECT_EQ(debug_.find((folder_ / "work").string()), std::string::npos) << debug_;
    EXPECT_EQ(OpenReaderLibraryFile("no-such-map"), nullptr);

    SetReaderLibraryFolder((folder_ / "maps").string());
    reader.ResetReaderState();
    ASSERT_TRUE(reader.RTFReadCharSetMap("ansi-gen", RtfCharsetMap::General));
    EXPECT_EQ(reader.MapTextChar(65), Index("B"));
    EXPECT_NE(debug_.find((folder_ / "maps" / "ansi-gen").string()), std::string::npos) << debug_;

    // RTFLIBDIR is looked in before the library folder; an absolute name is opened as it is.
    setenv("RTFLIBDIR", (folder_ / "work").c_str(), 1);
    reader.ResetReaderState();
    ASSERT_TRUE(reader.RTFReadCharSetMap("ansi-gen", RtfCharsetMap::General));
    // The library folder is still "maps", so C instead of B shows that RTFLIBDIR came first.
    EXPECT_EQ(reader.MapTextChar(65), Index("C"));
    EXPECT_NE(OpenReaderLibraryFile((folder_ / "maps" / "ansi-gen").string()), nullptr);
    // An overlong name gives a null result, just like a file that does not exist.
    EXPECT_EQ(OpenReaderLibraryFile(std::string(1100, 'x')), nullptr);
}

} // namespace
