/*
 * Gives the application's named settings typed access with defaults, over a UT_Settings object it
 * only refers to. Search paths take the longest route: the count decides how many numbered entries
 * are read, UsableSearchRoots filters them, and the result becomes the process-wide list of roots.
 * Writing filters in the same way before it stores the count. Values that a person may have
 * mistyped are checked here, and each reader decides whether to fall back or to report an error.
 */
#include "ui/kit/UI_Profile.h"

#include "FileStorage/FileName.h"
#include "FileStorage/SearchRoots.h"
#include "Utility/UT_SettingsValues.h"

#include <algorithm>
#include <charconv>
#include <system_error>

using namespace ui_profile;

namespace {

// Numbers start at 1 and follow without a space, so 1 gives "Search Path1".
std::string SearchPathKey(int32_t number) {
    return std::string(kSearchPath) + UT_FormatSettingsInt(number);
}

} // namespace

UI_Profile::UI_Profile() : settings_(UT_ApplicationSettings()) {}

bool UI_Profile::GetProfileBool(std::string_view section, std::string_view key,
                                bool fallback) const {
    return settings_.GetBool(section, key, fallback);
}

// Const although it writes: the member is a reference, and constness of the profile does not
// extend to the settings behind it.
void UI_Profile::WriteProfileBool(std::string_view section, std::string_view key,
                                  bool value) const {
    static_cast<void>(settings_.SetBool(section, key, value));
}

bool UI_Profile::SearchPathCountUnreadable(std::string_view section) const {
    const std::optional<std::string> count = settings_.Find(section, kNumberOfSearchPaths);
    // A missing or empty count is not called unreadable, so SearchPathCount takes the default 0
    // and does not go looking for entries.
    if (!count || count->empty()) {
        return false;
    }
    const std::optional<int32_t> number = UT_ParseSettingsInt(*count);
    return !number || *number < 0;
}

int32_t UI_Profile::SearchPathCount(std::string_view section) const {
    if (!SearchPathCountUnreadable(section)) {
        // A count of 5000 gives 1024. A negative one cannot get here, since it counts as
        // unreadable.
        return std::min(settings_.GetInt(section, kNumberOfSearchPaths, 0), kMaxSearchPaths);
    }
    // A count that is no number (cut short, or too long to be one) says nothing of how many
    // entries there are: the entries written there are read, up to the first one missing.
    int32_t present = 0;
    // With entries 1, 2 and 4 present the result is 2, because the gap at 3 ends the search. The
    // limit also bounds this loop.
    while (present < kMaxSearchPaths && settings_.Find(section, SearchPathKey(present + 1))) {
        ++present;
    }
    return present;
}

UT_StringList UI_Profile::ReadSearchPaths(std::string_view section,
                                          std::vector<RefusedSearchRoot>* refused) const {
    const int32_t count = SearchPathCount(section);
    UT_StringList entries;
    // Unlike the search for an unreadable count, a gap does not end this loop: with a count of 3
    // and no entry 2, entry 3 is still read.
    for (int32_t i = 1; i <= count; ++i) {
        static_cast<void>(entries.Append(settings_.GetString(section, SearchPathKey(i))));
    }
    return UsableSearchRoots(entries, refused);
}

void UI_Profile::WriteSearchPaths(const UT_StringList& list, std::string_view section) const {
    // Filtered before counting so that the count and the numbering agree: three paths with one
    // refused give a count of 2 and entries 1 and 2, with no gap.
    const UT_StringList roots = UsableSearchRoots(list);
    static_cast<void>(
        settings_.SetInt(section, kNumberOfSearchPaths, static_cast<int32_t>(roots.Count())));
    int32_t number = 0;
    for (const std::string& root : roots) {
        static_cast<void>(settings_.SetString(section, SearchPathKey(++number), root));
    }
}

void UI_Profile::LoadSearchPaths() const {
    // Replaces the whole list of roots; it does not add to it.
    SetSearchRoots(ReadSearchPaths(kPreferences));
}

std::string UI_Profile::GetString(std::string_view section, std::string_view key,
                                  std::string_view fallback) const {
    return settings_.GetString(section, key, fallback);
}

bool UI_Profile::MustUseCd() const {
    return GetProfileBool(kSettings, kMustUseCd, false);
}

std::string UI_Profile::CdPath() const {
    return GetString(kSettings, kCdPath);
}

std::string UI_Profile::CdDrive() const {
    return GetString(kSettings, kCdDrive);
}

std::string UI_Profile::IndexCdName(std::string_view fallback) const {
    return GetString(kSettings, kIndexCdName, fallback);
}

std::string UI_Profile::HomePath() const {
    return GetString(kSettings, kHomePath);
}

std::string UI_Profile::SplashPath() const {
    return GetString(kSettings, kSplashPath, kDefaultSplashPath);
}

std::string UI_Profile::ThumbnailPath() const {
    return GetString(kSettings, kThumbnailPath);
}

std::string UI_Profile::DesignAttribute() const {
    return GetString(kSettings, kDesignAttribute, kDefaultDesignAttribute);
}

std::string UI_Profile::DesignTab() const {
    return GetString(kSettings, kDesignTab);
}

void UI_Profile::WriteDesignAttribute(std::string_view attribute) const {
    static_cast<void>(settings_.SetString(kSettings, kDesignAttribute, attribute));
}

void UI_Profile::WriteDesignTab(std::string_view tab) const {
    static_cast<void>(settings_.SetString(kSettings, kDesignTab, tab));
}

uint64_t UI_Profile::LowMemoryThreshold(uint64_t fallback) const {
    const std::string text = GetString(kSettings, kLowMemoryThreshold);
    uint64_t bytes = 0;
    const char* end = text.data() + text.size();
    // For "64 MB" the parse stops at the space, so `at` falls short of the end. Empty text, a
    // minus sign or a number too large for 64 bits sets `error` instead.
    const auto [at, error] = std::from_chars(text.data(), end, bytes);
    // A person's edit: anything but a whole positive number leaves the switch its own value.
    if (error != std::errc() || at != end || bytes == 0) {
        return fallback;
    }
    return bytes;
}

bool UI_Profile::UseMemBuffer() const {
    return GetProfileBool(kPreferences, kUseMemBuffer, false);
}

void UI_Profile::WriteUseMemBuffer(bool use) const {
    WriteProfileBool(kPreferences, kUseMemBuffer, use);
}

std::optional<OdbcServer> UI_Profile::ContentServer(std::string& error) const {
    // Emptied first, so that after an empty result the caller can tell "no server named" from
    // "settings unusable" by this text alone.
    error.clear();
    OdbcServer server;
    server.database = GetString(kContentDatabase, kServerDatabase);
    // The database name is the switch for the whole section: without it the other keys are not
    // looked at, and a bad port goes unreported.
    if (server.database.empty()) {
        return std::nullopt;
    }
    server.host = GetString(kContentDatabase, kServerHost);
    server.user = GetString(kContentDatabase, kServerUser);
    server.readerUser = GetString(kContentDatabase, kServerReader);
    // Without a port entry the block is skipped and the server keeps the port OdbcServer starts
    // with.
    if (const std::string port = GetString(kContentDatabase, kServerPort); !port.empty()) {
        int value = 0;
        const auto [end, code] = std::from_chars(port.data(), port.data() + port.size(), value);
        // "5432x" fails because the parse ends early; "0" and "70000" parse in full but fail the
        // range.
        if (code != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            error = "the port \"" + port + "\" of the content database's settings is not a port";
            return std::nullopt;
        }
        server.port = value;
    }
    return server;
}
