#pragma once

#include "Font/FontMetrics.h"
#include "Font/FontSpec.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The face a missing face is replaced by when fontconfig has no outline face for its name.
inline constexpr const char* kSubstituteFace = "Times New Roman";
// The main window's status pane that names the replaced faces: the second, which nothing else
// writes, so the line stays while the book is open.
inline constexpr int kFontSubstitutesPane = 1;
// The line naming every face replaced since the substitutions were last reset.
inline constexpr const char* kFontSubstitutesPrefix = "Fonts not on this computer: ";
// One replaced face in that line: the face asked for, then the face used.
inline constexpr const char* kFontSubstituteFormat = "`%s' shown as `%s'";

// A face a document names that this machine lacks, and the face used in its place.
struct FontSubstitute {
    std::string requested;
    std::string used;
    bool operator==(const FontSubstitute&) const = default;
};

// The fonts of the process by request (face, weight, italic, underline, strikeout). A request
// is resolved once: a missing face is replaced by fontconfig's match for its name, and later
// requests for it find the entry. Every replaced face is told in one line in the status pane,
// never in a box, once until ResetSubstitutes (a book opened) starts the list anew. Entries in use
// (held by a SizedFont) stay; of the others the least recently asked for go once more than
// kIdleLimit are idle, so the cache stays bounded while fonts are in use.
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
    // Starts a new list of replaced faces: those a document asks for next are told again.
    void ResetSubstitutes();
    // The faces replaced since the list was last started, in the order they were first asked.
    const std::vector<FontSubstitute>& Substitutes() const { return substitutes_; }
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const FontMetrics> metrics;
        uint64_t lastUse = 0;
        bool substituted = false;
    };

    std::shared_ptr<const FontMetrics> Make(const FontRequest& request, bool& substituted);
    void TrimTo(size_t idleLimit);
    void ReportSubstitute(const std::string& face, const FontMetrics& used);

    std::shared_ptr<font_detail::FreeTypeLibrary> library_;
    std::map<FontRequest, Entry> entries_;
    std::set<std::string> reportedFaces_;
    std::vector<FontSubstitute> substitutes_;
    uint64_t clock_ = 0;
};

// Clears the process's font cache.
void ClearFontCache();
// The status pane's line for the replaced faces; empty when there are none.
std::string FontSubstitutesText(const std::vector<FontSubstitute>& substitutes);
