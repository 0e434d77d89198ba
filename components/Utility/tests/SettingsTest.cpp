// The settings file: its value forms under a German locale, the bounded reader of a file a
// person edits, and the atomic, merging writer.

#include "Utility/UT_Settings.h"

#include "BasicTesting/GermanLocale.h"
#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary so that the tests compare exact bytes. A file that cannot be opened gives an
// empty string, so a comparison with expected text fails instead of the helper.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The user interface of a German user sets German number rules for the whole process.
class SettingsUnderGermanLocale : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test can pass merely because
    // the ordinary C locale was in force.
    void SetUp() override {
        ASSERT_TRUE(german_.CLocaleIsGerman()) << "the German C locale could not be installed";
    }

private:
    // Built before SetUp runs and kept for the whole test, so both writing and reading happen
    // under the German rules.
    test_support::GermanLocale german_;
};

TEST_F(SettingsUnderGermanLocale, EveryFormReadsBackByteForByte) {
    const struct {
        const char* text;
        UT_IntRect rect;
    } rects[] = {
        {"-012, 0005, 0100, 2000", {-12, 5, 100, 2000}},
        {"0000, -001, -999, 9999", {0, -1, -999, 9999}},
        // Beyond four characters: read at fixed places these shifted the fields behind them.
        {"-1000, 10000, -2147483648, 2147483647", {-1000, 10000, INT32_MIN, INT32_MAX}},
    };
    // Each field is filled with zeros to four characters, the sign included: -12 becomes "-012"
    // and 5 becomes "0005". Longer numbers keep all their digits, so the reader has to split at
    // the commas and not at fixed columns.
    for (const auto& row : rects) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UT_FormatSettingsRect(row.rect), row.text);
        EXPECT_EQ(UT_ParseSettingsRect(row.text), row.rect);
    }
    EXPECT_EQ(UT_FormatSettingsPoint({-12, 12345}), "-012, 12345");
    EXPECT_EQ(UT_ParseSettingsPoint("-012, 12345"), (UT_IntPoint{-12, 12345}));

    const struct {
        const char* text;
        int32_t micrometres;
    } lengths[] = {
        {"5.0 mm", 5000},
        {"12.5 mm", 12500},
        {"0.0 mm", 0},
        {"-3.2 mm", -3200},
        {"4.1 mm", 4100}, // 4.1 lies below 4.1 in binary: truncation made 4099
        {"2147483.6 mm", 2147483600},
    };
    // Lengths are held in whole micrometres and written in millimetres with one decimal and a
    // point, so 12500 becomes "12.5 mm". The last row lies just below the largest int32_t,
    // 2147483647.
    for (const auto& row : lengths) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UT_FormatSettingsLength(row.micrometres), row.text);
        EXPECT_EQ(UT_ParseSettingsLength(row.text), row.micrometres);
    }
    // -40 micrometres are -0.04 mm, which rounds to zero at one decimal; the sign has to go with
    // the digits.
    EXPECT_EQ(UT_FormatSettingsLength(-40), "0.0 mm"); // never "-0.0 mm"
    // A plain integer gets no padding, unlike the fields of a rectangle.
    EXPECT_EQ(UT_FormatSettingsInt(-2000), "-2000");
    EXPECT_EQ(UT_ParseSettingsInt("-2000"), -2000);

    // Through a settings file and back to text: the same bytes.
    UT_Settings settings;
    ASSERT_TRUE(
        settings.WriteRect("Window Layout", "Style Inspector Pos : Rect", {-12, 5, 100, 2000}));
    ASSERT_TRUE(settings.WriteLength("Preferences", "Snap to Grid : Size", 5000));
    ASSERT_TRUE(settings.SetInt("Preferences", "Zoom Mode", 2));
    const std::string text = settings.Text();
    // Sections and entries appear in the order they were first set, with one empty line between
    // sections. Key names may hold spaces and colons, since only the equals sign ends a key.
    EXPECT_EQ(text, "[Window Layout]\n"
                    "Style Inspector Pos : Rect=-012, 0005, 0100, 2000\n"
                    "\n"
                    "[Preferences]\n"
                    "Snap to Grid : Size=5.0 mm\n"
                    "Zoom Mode=2\n");
    EXPECT_EQ(UT_Settings::FromText(text).Text(), text);
}

TEST_F(SettingsUnderGermanLocale, TextsNotOfTheirFormAreRefused) {
    // A comma is no decimal point: the number ends there, as a "%f" scan in the C locale does.
    EXPECT_EQ(UT_ParseSettingsLength("12,5 mm"), 12000);
    // Leading spaces, a plus sign and a missing unit are all accepted.
    EXPECT_EQ(UT_ParseSettingsLength(" +12.5"), 12500);
    // Most of these hold no finite number to read. The last one does, but 9999999 mm would be
    // 9999999000 micrometres, which does not fit an int32_t.
    for (const char* text : {"abc", "", " mm", "inf mm", "nan", "-", "9999999 mm"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UT_ParseSettingsLength(text), std::nullopt);
    }
    // A rectangle needs exactly four whole numbers with nothing behind them. 2147483648 is one
    // more than an int32_t can hold and is refused, not wrapped or clamped.
    for (const char* text : {"1, 2, 3", "1, 2, 3, 4, 5", "1, 2, x, 4", "1, 2, 3, 4px", "1,,2,3",
                             "1, 2, 3, 2147483648", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UT_ParseSettingsRect(text), std::nullopt);
    }
    EXPECT_EQ(UT_ParseSettingsPoint("1, 2, 3"), std::nullopt);
    // An integer must fill the whole text, so "12abc" is refused, whereas a length reader stops at
    // the first character that does not fit and keeps the number before it.
    for (const char* text : {"12abc", "1.5", "", "+", "2147483648"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UT_ParseSettingsInt(text), std::nullopt);
    }

    // The typed readers keep what they hold when the entry is refused.
    const UT_Settings settings = UT_Settings::FromText("[P]\nSize=abc\nRect=1, 2\nZoom=x\n");
    int32_t size = 1000;
    EXPECT_FALSE(settings.ReadLength("P", "Size", size));
    EXPECT_EQ(size, 1000);
    // The entry holds two good numbers of the four needed; not even those two may reach the
    // caller's rectangle.
    UT_IntRect rect{1, 1, 1, 1};
    EXPECT_FALSE(settings.ReadRect("P", "Rect", rect));
    EXPECT_EQ(rect, (UT_IntRect{1, 1, 1, 1}));
    // "x" is no integer, so the caller's fallback of 40 comes back.
    EXPECT_EQ(settings.GetInt("P", "Zoom", 40), 40);
}

TEST(Settings, BooleansAndDefaults) {
    const UT_Settings settings = UT_Settings::FromText("[Settings]\n"
                                                       "A=TRUE\nB=true\nC=Yes\nD=1\nE=\n"
                                                       "F=False\nName=\n");
    // TRUE and true read as true. Yes, 1 and False read as false even where the fallback is true,
    // so the fallback is used just for an entry that is empty or missing.
    const struct {
        const char* key;
        bool fallback;
        bool read;
    } rows[] = {
        {"A", false, true}, {"B", false, true},  {"C", true, false}, {"D", true, false},
        {"E", true, true},  {"E", false, false}, {"F", true, false}, {"Missing", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(settings.GetBool("Settings", row.key, row.fallback), row.read);
    }
    // Present but empty counts as absent.
    EXPECT_EQ(settings.GetString("Settings", "Name", "Document Type"), "Document Type");
    // Find keeps the difference that the Get functions hide: an empty entry gives an empty string,
    // a missing one gives nullopt.
    EXPECT_EQ(settings.Find("Settings", "Name"), "");
    EXPECT_EQ(settings.Find("Settings", "Missing"), std::nullopt);
}

TEST(Settings, ReadsWhatAPersonWritesAndSkipsWhatItCannot) {
    // The value alone is one byte longer than a line may be, so the line is over the limit
    // whatever key stands before it.
    const std::string overlong(UT_Settings::kMaxLineBytes + 1, 'x');
    const std::string text = "; made by hand\r\n"
                             "Orphan=before any section\n"
                             "[ settings ]\n"
                             "  home path =  /home/me/books  \n"
                             "Home Path=/second/copy/ignored\n"
                             "Quoted=\"  two\\tparts\\n\\\"q\\\" \\x01\"\n"
                             "Broken=\"no end\n"
                             "Escape=\"\\q\"\n"
                             "no equals sign\n"
                             "Long=" +
                             overlong +
                             "\n"
                             "=no key\n"
                             "[Broken\n"
                             "Lost=under a broken header\n"
                             "[Preferences]\n"
                             "Zoom Mode=3\n";
    const UT_Settings settings = UT_Settings::FromText(text);
    // Names match whatever their letter case and without the spaces around them. Of two entries
    // with the same name the first counts, so "/second/copy/ignored" is never returned.
    EXPECT_EQ(settings.Find("Settings", "Home Path"), "/home/me/books");
    EXPECT_EQ(settings.Find("SETTINGS", "HOME PATH"), "/home/me/books");
    // Quotes keep the two leading spaces, and the escapes inside them become single characters: a
    // tab, a newline, two quotation marks and the byte 1.
    EXPECT_EQ(settings.Find("Settings", "Quoted"), std::string("  two\tparts\n\"q\" \x01"));
    // Nothing else was taken: not the orphan, the broken quotes, the overlong line or the
    // entry under the broken header.
    const std::vector<UT_SettingsEntry> entries{
        {"settings", "home path", "/home/me/books"},
        {"settings", "Quoted", std::string("  two\tparts\n\"q\" \x01")},
        {"Preferences", "Zoom Mode", "3"},
    };
    // Entries report names as the file spells them, "settings" and "home path", although lookups
    // ignore letter case. The second "Home Path" is left out as well.
    EXPECT_EQ(settings.Entries(), entries);
    EXPECT_EQ(settings.GetInt("Preferences", "Zoom Mode", 0), 3);
    // Written again, every line stays as the person wrote it.
    EXPECT_EQ(settings.Text(), text);
}

TEST(Settings, ValuesComeBackAsTheExactStrings) {
    UT_Settings settings;
    // These values need care on a single line: edge spaces, quotes, separators, a newline, a
    // backslash. The length 8 is given for the one with a NUL because a plain C string would end
    // after "nul".
    const std::string values[] = {"",        " leading", "trailing\t",  "\"quoted\"",
                                  "a=b; #c", "x\ny",     "back\\slash", std::string("nul\0byte", 8),
                                  "ü ∑"};
    for (size_t i = 0; i < std::size(values); ++i) {
        ASSERT_TRUE(settings.SetString("Values", "Key" + std::to_string(i), values[i]));
    }
    const UT_Settings read = UT_Settings::FromText(settings.Text());
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Find("Values", "Key" + std::to_string(i)), values[i]);
    }
    // Names the file form cannot hold are refused, not written broken.
    for (const char* key : {"", " padded", "a=b", "[x", ";x", "#x", "two\nlines"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(settings.SetString("Values", key, "v"));
    }
    // The bracket inside the name would close the section header too early.
    EXPECT_FALSE(settings.SetString("a]b", "Key", "v"));
    EXPECT_FALSE(settings.SetString("", "Key", "v"));
}

TEST(Settings, ChangesKeepTheLayoutOfTheFile) {
    UT_Settings settings = UT_Settings::FromText("[Settings]\n"
                                                 "; the data folder\n"
                                                 "Home Path = /data\n"
                                                 "\n"
                                                 "[Preferences]\n"
                                                 "Zoom Mode=1\n"
                                                 "Zoom Mode=7\n");
    // The names differ from the file in letter case but the value is equal, so the line keeps its
    // spelling and the spaces around the equals sign.
    ASSERT_TRUE(settings.SetString("settings", "home path", "/data")); // unchanged: line kept
    // A new key goes behind the last entry of its section and before the empty line, so that the
    // gap to the next section remains.
    ASSERT_TRUE(settings.SetString("Settings", "Splash Path", "spl256.bmp"));
    ASSERT_TRUE(settings.SetInt("Preferences", "Zoom Mode", 2));
    // Both "Zoom Mode" lines must be gone afterwards. If the second stayed, its hidden 7 would
    // become the value the next reader finds.
    settings.Remove("Preferences", "Zoom Mode");
    // A section that does not exist yet is added at the end, after an empty line.
    ASSERT_TRUE(settings.SetBool("Print Options", "Show Print Help", false));
    EXPECT_EQ(settings.Text(), "[Settings]\n"
                               "; the data folder\n"
                               "Home Path = /data\n"
                               "Splash Path=spl256.bmp\n"
                               "\n"
                               "[Preferences]\n"
                               "\n"
                               "[Print Options]\n"
                               "Show Print Help=False\n");
}

TEST(Settings, PlacementsUnderAPrefix) {
    UT_Settings settings;
    const UT_WindowPlacement placement{{-12, 0, 1500, 1100}, false, false, true};
    // The prefix is put before each field name unchanged, so it has to bring its own " : ". One
    // section can then hold the placements of several windows.
    ASSERT_TRUE(settings.WritePlacement("Window Layout", "Main Window : ", placement));
    EXPECT_EQ(settings.Text(), "[Window Layout]\n"
                               "Main Window : Rectangle=-012, 0000, 1500, 1100\n"
                               "Main Window : Visible=False\n"
                               "Main Window : Icon=False\n"
                               "Main Window : Max=True\n");
    UT_WindowPlacement read;
    ASSERT_TRUE(settings.ReadPlacement("Window Layout", "Main Window : ", read));
    EXPECT_EQ(read, placement);

    // Only the rectangle is needed; the flags take their defaults.
    const UT_Settings bare =
        UT_Settings::FromText("[Window Layout]\nMain Window : Rectangle=1, 2, 3, 4\n");
    // `read` still holds the placement from above, so the defaults must really be written: the
    // first flag goes from false to true and the last from true to false.
    ASSERT_TRUE(bare.ReadPlacement("Window Layout", "Main Window : ", read));
    EXPECT_EQ(read, (UT_WindowPlacement{{1, 2, 3, 4}, true, false, false}));
    // No rectangle stands under this prefix, so there is no placement to read.
    EXPECT_FALSE(bare.ReadPlacement("Window Layout", "Design Browser : ", read));
}

// Gives each test a path two folders deep inside a temporary folder. folder_ must be declared
// before path_, because members are initialised in that order and path_ is built from it.
class SettingsFile : public ::testing::Test {
protected:
    test_support::TempFolder folder_{"qm-settings"};
    std::string path_ = folder_.Path() + "/config/quillmark/settings.ini";
};

TEST_F(SettingsFile, SavedAtomicallyAndReadBack) {
    UT_Settings settings;
    // A missing file is no error. Load also fixes the path that Save, which takes no argument,
    // writes to later.
    ASSERT_EQ(settings.Load(path_), UT_SettingsResult::Ok); // the first start: no file yet
    EXPECT_EQ(settings.Text(), "");
    ASSERT_TRUE(settings.SetString("Settings", "Home Path", "/srv/quillmark"));
    EXPECT_TRUE(settings.HasUnsavedChanges());
    // The folders above the file do not exist yet, so Save has to make them before it can write.
    ASSERT_EQ(settings.Save(), UT_SettingsResult::Ok);
    EXPECT_FALSE(settings.HasUnsavedChanges());
    EXPECT_EQ(ReadWhole(path_), "[Settings]\nHome Path=/srv/quillmark\n");

    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // A new file is readable and writable by its owner alone. The mask removes the file type bits
    // that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the file is left in its folder: the temporary took its name.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()),
                            fs::directory_iterator()),
              1);

    UT_Settings again;
    ASSERT_EQ(again.Load(path_), UT_SettingsResult::Ok);
    EXPECT_EQ(again.GetString("Settings", "Home Path"), "/srv/quillmark");

    // A file the person made readable to others stays so.
    ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
    ASSERT_TRUE(again.SetBool("Settings", "Must Use CD", true));
    ASSERT_EQ(again.Save(), UT_SettingsResult::Ok);
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    // The saved file takes the mode of the one it replaces; the 0600 of a new file would lock out
    // the readers the person had let in.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(SettingsFile, SavingKeepsWhatOthersWroteMeanwhile) {
    folder_.File("config/quillmark/settings.ini", "[Settings]\nHome Path=/old\nSplash Path=a\n");
    UT_Settings settings;
    ASSERT_EQ(settings.Load(path_), UT_SettingsResult::Ok);
    ASSERT_TRUE(settings.SetString("Settings", "Splash Path", "mine.bmp"));

    // The person edits the file while the program runs.
    folder_.File("config/quillmark/settings.ini",
                 "# edited\n[Settings]\nHome Path=/new\nSplash Path=theirs.bmp\n");
    ASSERT_EQ(settings.Save(), UT_SettingsResult::Ok);
    // Save reads the file again and lays just the entries changed here over it. The comment and
    // "/new" come from the edit, while "mine.bmp" wins over "theirs.bmp" because this object had
    // set that key.
    EXPECT_EQ(ReadWhole(path_), "# edited\n[Settings]\nHome Path=/new\nSplash Path=mine.bmp\n");
    // After saving, the object holds the merged state too, not the "/old" it had loaded.
    EXPECT_EQ(settings.GetString("Settings", "Home Path"), "/new");
}

TEST_F(SettingsFile, FilesThatCannotBeReadAreNeverOverwritten) {
    // Too large: refused whole, and the save that would replace it refuses too.
    std::string large = "[Settings]\n";
    // Together with the 11 bytes of the header line, this makes the file 11 bytes longer than the
    // limit.
    large.append(UT_Settings::kMaxFileBytes, ';');
    folder_.File("config/quillmark/settings.ini", large);
    UT_Settings settings;
    EXPECT_EQ(settings.Load(path_), UT_SettingsResult::TooLarge);
    EXPECT_EQ(settings.Text(), "");
    ASSERT_TRUE(settings.SetBool("Settings", "Must Use CD", true));
    // Saving means merging with what is in the file, so a file that cannot be read stops the save
    // with the same result as the load. Writing anyway would replace the person's text with a
    // single entry.
    EXPECT_EQ(settings.Save(), UT_SettingsResult::TooLarge);
    EXPECT_EQ(ReadWhole(path_), large);
    EXPECT_TRUE(settings.HasUnsavedChanges());

    // Not a file at all.
    fs::remove(path_);
    // A folder now has the file's name: the path exists, but there is no text in it to read.
    fs::create_directory(path_);
    EXPECT_EQ(settings.Load(path_), UT_SettingsResult::Unreadable);
    ASSERT_TRUE(settings.SetBool("Settings", "Must Use CD", true));
    EXPECT_EQ(settings.Save(), UT_SettingsResult::Unreadable);
    EXPECT_TRUE(fs::is_directory(path_));
}

TEST(SettingsSave, AFailedWriteIsReportedAndKeepsTheChanges) {
    // No one, not even root, makes folders in /proc.
    UT_Settings settings;
    // Loading succeeds because a missing file counts as a first start; the trouble shows only when
    // Save tries to create the folder.
    ASSERT_EQ(settings.Load("/proc/quillmark-test/settings.ini"), UT_SettingsResult::Ok);
    ASSERT_TRUE(settings.SetString("Settings", "Design Tab", "Brochures"));
    EXPECT_EQ(settings.Save(), UT_SettingsResult::WriteFailed);
    // The change stays marked as unsaved, so the caller can tell that it has not reached the disk.
    EXPECT_TRUE(settings.HasUnsavedChanges());
    EXPECT_EQ(settings.GetString("Settings", "Design Tab"), "Brochures");
}

TEST_F(SettingsFile, ALinkedFileStaysLinked) {
    const std::string kept = folder_.File("dotfiles/settings.ini", "[Settings]\n");
    fs::create_directories(fs::path(path_).parent_path());
    fs::create_symlink(kept, path_);
    UT_Settings settings;
    ASSERT_EQ(settings.Load(path_), UT_SettingsResult::Ok);
    ASSERT_TRUE(settings.SetString("Settings", "Design Tab", "Brochures"));
    ASSERT_EQ(settings.Save(), UT_SettingsResult::Ok);
    // Renaming a temporary onto path_ itself would replace the link with a plain file and leave
    // the linked one stale. The new text must therefore arrive at the link's target, as the next
    // check shows.
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadWhole(kept), "[Settings]\nDesign Tab=Brochures\n");
}

TEST(SettingsPath, FollowsTheBaseDirectoryRules) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the text getenv returned.
    // Afterwards the two pointers serve only to tell whether each variable was set.
    const std::string config = savedConfig ? savedConfig : "";
    const std::string home = savedHome ? savedHome : "";
    const struct {
        const char* config;
        const char* home;
        const char* path;
    } rows[] = {
        {"/xdg", "/home/me", "/xdg/quillmark/settings.ini"},
        {"relative", "/home/me", "/home/me/.config/quillmark/settings.ini"},
        {nullptr, "/home/me", "/home/me/.config/quillmark/settings.ini"},
        {nullptr, nullptr, ""},
    };
    // An absolute XDG_CONFIG_HOME is used as it stands. A relative one is passed over like an
    // unset one, and .config under HOME takes its place; with neither variable there is no path,
    // and the result is empty.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        row.config ? setenv("XDG_CONFIG_HOME", row.config, 1) : unsetenv("XDG_CONFIG_HOME");
        row.home ? setenv("HOME", row.home, 1) : unsetenv("HOME");
        EXPECT_EQ(UT_Settings::DefaultPath(), row.path);
    }
    // The environment belongs to the whole process, so both variables are put back, or unset
    // again, for the tests that follow.
    savedConfig ? setenv("XDG_CONFIG_HOME", config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

} // namespace
