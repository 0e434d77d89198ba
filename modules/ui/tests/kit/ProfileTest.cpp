// The application's profile: its booleans, its search paths and its own keys.

#include "ui/kit/UI_Profile.h"

#include "FileStorage/FileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Copies the list into a vector, so that a whole list can be compared in one check and printed
// when it differs.
std::vector<std::string> Texts(const UT_StringList& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(Profile, BooleansReadTrueInAnyCaseAndNothingElse) {
    UT_Settings settings = UT_Settings::FromText("[Settings]\nMust Use CD=tRUE\n[Preferences]\n"
                                                 "Use MemBuffer for Rendara=Yes\n");
    UI_Profile profile(settings);
    EXPECT_TRUE(profile.MustUseCd());
    EXPECT_FALSE(profile.UseMemBuffer()); // "Yes" is not "True"
    // The last argument is the answer for a key that is not there. A key that is present with some
    // other word, such as "Yes" above, reads as false.
    EXPECT_TRUE(profile.GetProfileBool("Settings", "Missing", true));

    profile.WriteUseMemBuffer(true);
    profile.WriteProfileBool("Settings", "Must Use CD", false);
    // Writes through the profile land in the settings object it was made from, and always as
    // "True" or "False", whatever spelling stood there before.
    EXPECT_EQ(settings.Find("Preferences", "Use MemBuffer for Rendara"), "True");
    EXPECT_EQ(settings.Find("Settings", "Must Use CD"), "False");
}

TEST(Profile, TheApplicationKeysAndTheirDefaults) {
    UT_Settings empty;
    const UI_Profile defaults(empty);
    EXPECT_FALSE(defaults.MustUseCd());
    EXPECT_EQ(defaults.SplashPath(), "spl256.bmp");
    EXPECT_EQ(defaults.DesignAttribute(), "Document Type");
    // The caller passes the name to use when the settings hold none, so the same text comes back
    // here.
    EXPECT_EQ(defaults.IndexCdName("Content CD"), "Content CD");
    EXPECT_EQ(defaults.HomePath(), "");

    UT_Settings settings = UT_Settings::FromText("[Settings]\n"
                                                 "Design Attribute=\n" // present but empty
                                                 "Home Path=/srv/qm\n"
                                                 "Thumbnail Path=/srv/qm/thumbs\n"
                                                 "CD Path=/media/cd\n"
                                                 "CD Drive=/media/cd\n"
                                                 "Index CD Name=Index 2\n"
                                                 "Splash Path=/srv/qm/splash.png\n");
    const UI_Profile profile(settings);
    // An entry that is present but empty counts as missing and gives the default.
    EXPECT_EQ(profile.DesignAttribute(), "Document Type");
    EXPECT_EQ(profile.HomePath(), "/srv/qm");
    EXPECT_EQ(profile.ThumbnailPath(), "/srv/qm/thumbs");
    EXPECT_EQ(profile.CdPath(), "/media/cd");
    EXPECT_EQ(profile.CdDrive(), "/media/cd");
    EXPECT_EQ(profile.IndexCdName("Content CD"), "Index 2");
    EXPECT_EQ(profile.SplashPath(), "/srv/qm/splash.png");

    // The profile is const and still writes: what changes is the settings behind it, and the
    // getters read the new values straight away.
    profile.WriteDesignAttribute("Season");
    profile.WriteDesignTab("Brochures");
    EXPECT_EQ(profile.DesignAttribute(), "Season");
    EXPECT_EQ(profile.DesignTab(), "Brochures");
}

TEST(Profile, TheContentServer) {
    // ContentServer has three outcomes: a server; nothing and no error when no database is named;
    // nothing with an error when the port is bad. The port defaults to 5432 and must lie from 1 to
    // 65535, so 65535 passes and 65536 does not. "54x" is refused as a whole, not read as 54.
    const struct {
        const char* settings;
        std::optional<OdbcServer> server;
        bool error;
    } rows[] = {
        {"", std::nullopt, false},
        // Without a database the server's other keys mean nothing.
        {"Server=/run/postgresql\nPort=5433\n", std::nullopt, false},
        {"Database=content\n", OdbcServer{"", 5432, "content", "", ""}, false},
        {"Server=/run/postgresql\nPort=5433\nDatabase=content\nUser=ann\nReader=readers\n",
         OdbcServer{"/run/postgresql", 5433, "content", "ann", "readers"}, false},
        {"Database=content\nPort=65535\n", OdbcServer{"", 65535, "content", "", ""}, false},
        {"Database=content\nPort=0\n", std::nullopt, true},
        {"Database=content\nPort=65536\n", std::nullopt, true},
        {"Database=content\nPort=54x\n", std::nullopt, true},
        {"Database=content\nPort=-1\n", std::nullopt, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        UT_Settings settings =
            UT_Settings::FromText(std::string("[Content Database]\n") + row.settings);
        // Starts filled, so the rows without an error pass only if the call empties the text.
        std::string error = "left from before";
        const std::optional<OdbcServer> server = UI_Profile(settings).ContentServer(error);
        EXPECT_EQ(!error.empty(), row.error) << error;
        // Must stop the test on a mismatch, because the block below reads row.server whenever
        // server is set.
        ASSERT_EQ(server.has_value(), row.server.has_value());
        if (server) {
            EXPECT_EQ(server->host, row.server->host);
            EXPECT_EQ(server->port, row.server->port);
            EXPECT_EQ(server->database, row.server->database);
            EXPECT_EQ(server->user, row.server->user);
            EXPECT_EQ(server->readerUser, row.server->readerUser);
        }
    }
}

TEST(Profile, SearchPaths) {
    // With a usable count, each number up to it is tried and gaps are skipped: count 3 with
    // entries 1 and 3 gives both. With a negative or overlong count, reading runs from the first
    // entry to the first gap, so "/d" at 4 is lost when 3 is missing. A count of 0 is obeyed and
    // reads nothing. "/a/" and "/a" are the same root, and the first spelling stays.
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> roots;
    } rows[] = {
        {"a missing entry is dropped",
         "[Preferences]\nNumber of Search Paths=3\nSearch Path1=/a\nSearch Path3=/c\n",
         {"/a", "/c"}},
        {"empty, relative and repeated entries are dropped",
         "[Preferences]\nNumber of Search Paths=6\nSearch Path1=\nSearch Path2=/a\n"
         "Search Path3=pictures\nSearch Path4=/a/\nSearch Path5=/b\nSearch Path6=/a\n",
         {"/a", "/b"}},
        {"the file system's root and an empty entry under a huge count",
         "[Preferences]\nNumber of Search Paths=2147483647\nSearch Path1=/\nSearch Path2=\n",
         {}},
        {"entries beyond the count are not read",
         "[Preferences]\nNumber of Search Paths=1\nSearch Path1=/a\nSearch Path2=/b\n",
         {"/a"}},
        {"no count", "[Preferences]\nSearch Path1=/a\n", {}},
        {"a negative count", "[Preferences]\nNumber of Search Paths=-4\n", {}},
        // A count that is no number says nothing of the entries: those there are read, from
        // the first up to the first one missing.
        {"a count too long to be a number",
         "[Preferences]\nNumber of Search Paths=99999999999999999999\nSearch Path1=/a\n"
         "Search Path2=/b\nSearch Path4=/d\n",
         {"/a", "/b"}},
        {"a negative count beside an entry",
         "[Preferences]\nNumber of Search Paths=-4\nSearch Path1=/a\n",
         {"/a"}},
        {"a count of 0 beside an entry",
         "[Preferences]\nNumber of Search Paths=0\nSearch Path1=/a\n",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        UT_Settings settings = UT_Settings::FromText(row.text);
        EXPECT_EQ(Texts(UI_Profile(settings).ReadSearchPaths()), row.roots);
    }

    // A count a person made huge is held to the limit instead of filling memory; the entries
    // it counts are read up to the limit and no further.
    std::string text = "[Preferences]\nNumber of Search Paths=2147483647\n";
    // Writes one entry more than the limit. All are absolute and different, so none is dropped for
    // another reason and the count below shows the limit alone.
    for (int32_t i = 1; i <= ui_profile::kMaxSearchPaths + 1; ++i) {
        text += "Search Path" + std::to_string(i) + "=/r" + std::to_string(i) + "\n";
    }
    UT_Settings huge = UT_Settings::FromText(text);
    EXPECT_EQ(UI_Profile(huge).ReadSearchPaths().Count(), size_t(ui_profile::kMaxSearchPaths));
}

// A settings file with a count of 1024 and one real root once came back with 1023 empty
// entries written after it; read and written again it keeps the one root.
TEST(Profile, EmptySearchPathsAreNotWrittenBack) {
    UT_Settings settings = UT_Settings::FromText(
        "[Preferences]\nNumber of Search Paths=1024\nSearch Path1=\nSearch Path2=/only\n");
    const UI_Profile profile(settings);
    // Loading replaces the search roots of the whole process, so they are kept here and put back
    // before the checks.
    const UT_StringList before = SearchRoots();
    profile.LoadSearchPaths();
    profile.WriteSearchPaths(SearchRoots());
    SetSearchRoots(before);
    // Loading drops the empty first entry and leaves one root, "/only", which is written as entry
    // 1. The "/only" in entry 2 is the old line, untouched and beyond the count.
    const std::string once = "[Preferences]\n"
                             "Number of Search Paths=1\n"
                             "Search Path1=/only\n"
                             "Search Path2=/only\n";
    EXPECT_EQ(settings.Text(), once);

    // Nor what the search-path dialog may leave in the list.
    UT_StringList edited;
    // Writing filters as reading does: the empty and the relative entry go, and "/only" repeats
    // "/only/". One root is left, written with the slash it came with.
    for (const char* entry : {"", "/only/", "/only", "relative"}) {
        ASSERT_TRUE(edited.Append(entry).IsOk());
    }
    profile.WriteSearchPaths(edited);
    EXPECT_EQ(settings.Find("Preferences", "Number of Search Paths"), "1");
    EXPECT_EQ(settings.Find("Preferences", "Search Path1"), "/only/");
}

TEST(Profile, SearchPathsWrittenShorterLeaveTheOldEntries) {
    UT_Settings settings;
    const UI_Profile profile(settings);
    UT_StringList two;
    ASSERT_TRUE(two.Append("/a").IsOk());
    ASSERT_TRUE(two.Append("/b").IsOk());
    profile.WriteSearchPaths(two);
    UT_StringList one;
    ASSERT_TRUE(one.Append("/z").IsOk());
    profile.WriteSearchPaths(one);
    // The second write replaces the count and entry 1 only. "/b" stays in the text, but the count
    // of 1 keeps it from being read.
    EXPECT_EQ(settings.Text(), "[Preferences]\n"
                               "Number of Search Paths=1\n"
                               "Search Path1=/z\n"
                               "Search Path2=/b\n");
    EXPECT_EQ(Texts(profile.ReadSearchPaths()), std::vector<std::string>{"/z"});

    // Loading hands them to file names, replacing the roots before.
    const UT_StringList before = SearchRoots();
    profile.LoadSearchPaths();
    // An exact match, so roots held before the load are gone and not merely added to.
    EXPECT_EQ(Texts(SearchRoots()), std::vector<std::string>{"/z"});
    SetSearchRoots(before);
}

TEST(Profile, TheApplicationSettingsByDefault) {
    UT_ResetApplicationSettings();
    // Without an argument the profile works on the shared application settings. This temporary
    // object is gone after the line, yet the value can be read through UT_ApplicationSettings.
    UI_Profile().WriteProfileBool("Settings", "Must Use CD", true);
    EXPECT_TRUE(UT_ApplicationSettings().GetBool("Settings", "Must Use CD", false));
    // Drops the value written above, which a new profile then no longer sees, and keeps it from
    // reaching later tests.
    UT_ResetApplicationSettings();
    EXPECT_FALSE(UI_Profile().MustUseCd());
}

} // namespace
