#pragma once

#include "FileStorage/SearchRoots.h"
#include "Odbc/OdbcDrivers.h"
#include "Utility/UT_Settings.h"
#include "Utility/UT_StringList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The application's profile: the sections and keys the application object reads and writes,
// over the program's settings (UT_Settings). Every window that keeps something in the profile
// reads and writes through the same settings; this is where the application's own keys are
// named.
namespace ui_profile {

inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kPreferences = "Preferences";
inline constexpr std::string_view kWindowLayout = "Window Layout";
inline constexpr std::string_view kPrintOptions = "Print Options";
inline constexpr std::string_view kContentDatabase = "Content Database";

// "Settings"
inline constexpr std::string_view kMustUseCd = "Must Use CD";
inline constexpr std::string_view kCdPath = "CD Path";
inline constexpr std::string_view kCdDrive = "CD Drive";
inline constexpr std::string_view kIndexCdName = "Index CD Name";
inline constexpr std::string_view kHomePath = "Home Path";
inline constexpr std::string_view kSplashPath = "Splash Path";
inline constexpr std::string_view kThumbnailPath = "Thumbnail Path";
inline constexpr std::string_view kDesignAttribute = "Design Attribute";
inline constexpr std::string_view kDesignTab = "Design Tab";
// Bytes: the physical-memory threshold the switch "-LOMEM" sets, in place of its own.
inline constexpr std::string_view kLowMemoryThreshold = "Low Memory Threshold";

// "Preferences"
inline constexpr std::string_view kUseMemBuffer = "Use MemBuffer for Rendara";
inline constexpr std::string_view kNumberOfSearchPaths = "Number of Search Paths";
inline constexpr std::string_view kSearchPath = "Search Path"; // followed by 1, 2, ...

// "Content Database": a shared PostgreSQL server in place of the database on this computer.
// The server's own rules decide who may connect (no password is kept in the settings); the
// reader is the role of people who are not authoring, which may only read.
inline constexpr std::string_view kServerHost = "Server"; // a host, or a socket folder
inline constexpr std::string_view kServerPort = "Port";
inline constexpr std::string_view kServerDatabase = "Database";
inline constexpr std::string_view kServerUser = "User";
inline constexpr std::string_view kServerReader = "Reader";

inline constexpr std::string_view kDefaultSplashPath = "spl256.bmp";
inline constexpr std::string_view kDefaultDesignAttribute = "Document Type";

// A count of search paths above this is read as this many: the count comes from a file a
// person may edit, and every root below it is held in memory.
inline constexpr int32_t kMaxSearchPaths = 1024;

} // namespace ui_profile

class UI_Profile {
public:
    // Over the program's settings, or over the given ones (tests).
    UI_Profile();
    explicit UI_Profile(UT_Settings& settings) : settings_(settings) {}

    UT_Settings& Settings() const { return settings_; }

    // The default when the entry is missing or empty, else whether it is "True" in any case.
    bool GetProfileBool(std::string_view section, std::string_view key, bool fallback) const;
    // Writes "True" or "False".
    void WriteProfileBool(std::string_view section, std::string_view key, bool value) const;

    // The search roots kept under `section`: of the "Number of Search Paths" entries "Search
    // Path1", "Search Path2", ..., in order, those that can be roots (UsableSearchRoots): a
    // missing, empty, relative or repeated entry is dropped, so it is not written back either.
    // Each entry dropped is added to `refused` when it is given. A count that is not a number
    // from 0 up is read as the entries present (SearchPathCount).
    UT_StringList ReadSearchPaths(std::string_view section = ui_profile::kPreferences,
                                  std::vector<RefusedSearchRoot>* refused = nullptr) const;
    // How many "Search Path" entries are read: the count, at most kMaxSearchPaths; when the
    // count is unreadable, the entries numbered from 1 up to the first one missing.
    int32_t SearchPathCount(std::string_view section = ui_profile::kPreferences) const;
    // Whether "Number of Search Paths" is there but no number from 0 up.
    bool SearchPathCountUnreadable(std::string_view section = ui_profile::kPreferences) const;
    // Writes the count and then each root that can be one (as read); entries numbered beyond
    // the count stay and are not read again.
    void WriteSearchPaths(const UT_StringList& roots,
                          std::string_view section = ui_profile::kPreferences) const;
    // Reads the search roots of "Preferences" and makes them the search roots of file names.
    void LoadSearchPaths() const;

    // The application's own keys of "Settings" and "Preferences", with their defaults.
    bool MustUseCd() const;
    std::string CdPath() const;
    std::string CdDrive() const;
    // The default is the resources' name of the content CD, which the caller loads.
    std::string IndexCdName(std::string_view fallback) const;
    std::string HomePath() const;
    std::string SplashPath() const;
    std::string ThumbnailPath() const;
    std::string DesignAttribute() const;
    std::string DesignTab() const;
    void WriteDesignAttribute(std::string_view attribute) const;
    void WriteDesignTab(std::string_view tab) const;
    // The shared content server the settings name ("Content Database"), nothing when they name
    // no database (the one on this computer is used). Settings that name a database but are not
    // usable (a port that is no number from 1 to 65535) give nothing too, with `error` saying
    // why; otherwise `error` is emptied.
    std::optional<OdbcServer> ContentServer(std::string& error) const;
    // The threshold "-LOMEM" sets: "Low Memory Threshold" when it is a whole number of bytes
    // above 0, else `fallback`.
    uint64_t LowMemoryThreshold(uint64_t fallback) const;
    bool UseMemBuffer() const;
    void WriteUseMemBuffer(bool use) const;

private:
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback = {}) const;

    UT_Settings& settings_;
};
