#pragma once

#include "Font/FontMetrics.h"
#include "Font/FontSpec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

// The face every missing or unusable face is replaced by.
inline constexpr const char* kSubstituteFace = "Times New Roman";
// The message shown, once per missing face and run: the face asked for, then the substitute.
inline constexpr const char* kFontProblemFormat = "Problem with font `%s' - using `%s' instead";

// The fonts of the process by request (face, weight, italic, underline, strikeout). A request
// is resolved once: a missing face is replaced by the substitute and reported once, and later
// requests for it find the entry. Entries in use (held by a SizedFont) stay; of the others the
// least recently asked for go once more than kIdleLimit are idle, so the cache stays bounded
// while fonts are in use.
class FontCache {
public:
    static constexpr size_t kIdleLimit = 5;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The cache of the process.
    static FontCache& Shared();

    std::shared_ptr<const FontMetrics> Lookup(const FontSpec& spec);
    // Drops the idle entries beyond kIdleLimit, least recently asked for first.
    void Trim();
    // Drops every entry and forgets which faces were reported (application exit, tests).
    void Clear();
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const FontMetrics> metrics;
        uint64_t lastUse = 0;
    };

    std::shared_ptr<const FontMetrics> Make(const FontRequest& request);
    void TrimTo(size_t idleLimit);
    void ReportSubstitute(const std::string& face);

    std::shared_ptr<font_detail::FreeTypeLibrary> library_;
    std::map<FontRequest, Entry> entries_;
    std::set<std::string> reportedFaces_;
    uint64_t clock_ = 0;
};

// Clears the process's font cache.
void ClearFontCache();
