/*
 * Resolves font requests to shared metrics and keeps them by request. Lookup returns the stored
 * entry or has Make try one face after another, ending with metrics that have no face. Whether an
 * entry is idle is read from its shared pointer's use count, and a clock advanced by each lookup
 * decides which idle entries TrimTo drops first. The list of replaced faces is separate from the
 * entries, so it can be reset while they stay cached.
 */
#include "Font/FontCache.h"

#include "Font/FontMatcher.h"
#include "Utility/UT_MessageFormat.h"
#include "Utility/UT_Messages.h"

#include <algorithm>
#include <array>
#include <vector>

FontCache::FontCache() : library_(std::make_shared<font_detail::FreeTypeLibrary>()) {}

FontCache::~FontCache() = default;

FontCache& FontCache::Shared() {
    static FontCache cache;
    return cache;
}

std::shared_ptr<const FontMetrics> FontCache::Lookup(const FontSpec& spec) {
    const FontRequest request = FontRequest::From(spec);
    auto it = entries_.find(request);
    if (it != entries_.end()) {
        it->second.lastUse = ++clock_;
    } else {
        // Room is made first: the new entry counts as idle once the caller lets go of it.
        TrimTo(kIdleLimit - 1);
        Entry entry;
        entry.metrics = Make(request, entry.substituted);
        entry.lastUse = ++clock_;
        it = entries_.emplace(request, std::move(entry)).first;
    }
    // Checked on hits as well: after ResetSubstitutes a cached substitute has to be told again.
    // ReportSubstitute ignores repeats.
    if (it->second.substituted)
        ReportSubstitute(request.face, *it->second.metrics);
    return it->second.metrics;
}

std::shared_ptr<const FontMetrics> FontCache::Make(const FontRequest& request, bool& substituted) {
    if (auto choice = FontMatcher::Choose(request, FaceMatch::Requested))
        if (auto metrics = FontMetrics::Open(*choice, request, library_))
            return metrics;

    // Set before the fallbacks are tried, so faceless metrics count as a substitution too.
    substituted = true;
    // The face this machine's configuration puts in place of the missing family, so a document
    // looks as the person's other programs would show it.
    if (auto choice = FontMatcher::Choose(request, FaceMatch::Closest))
        if (auto metrics = FontMetrics::Open(*choice, request, library_))
            return metrics;
    // Only the choice of file uses the substitute name; the metrics are still opened with the
    // original request.
    FontRequest substitute = request;
    substitute.face = kSubstituteFace;
    if (auto choice = FontMatcher::Choose(substitute, FaceMatch::Closest))
        if (auto metrics = FontMetrics::Open(*choice, request, library_))
            return metrics;
    return FontMetrics::Faceless(request);
}

void FontCache::ReportSubstitute(const std::string& face, const FontMetrics& used) {
    if (!reportedFaces_.insert(face).second)
        return;
    substitutes_.push_back({face, used.GetFamilyName()});
    (void)SetStatusPaneText(kFontSubstitutesPane, FontSubstitutesText(substitutes_));
}

void FontCache::ResetSubstitutes() {
    // The pane is cleared only if this cache has listed a face in it.
    if (!substitutes_.empty()) {
        (void)SetStatusPaneText(kFontSubstitutesPane, "");
    }
    reportedFaces_.clear();
    substitutes_.clear();
}

void FontCache::Trim() {
    TrimTo(kIdleLimit);
}

void FontCache::TrimTo(size_t idleLimit) {
    std::vector<std::map<FontRequest, Entry>::iterator> idle;
    // A use count of 1 means that only the map holds the metrics, so no caller loses them.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.metrics.use_count() == 1)
            idle.push_back(it);
    if (idle.size() <= idleLimit)
        return;
    std::sort(idle.begin(), idle.end(),
              [](const auto& x, const auto& y) { return x->second.lastUse < y->second.lastUse; });
    // With 7 idle entries and a limit of 5, the two oldest go. Erasing from a map leaves the other
    // stored iterators valid.
    for (size_t i = 0; i + idleLimit < idle.size(); ++i)
        entries_.erase(idle[i]);
}

void FontCache::Clear() {
    entries_.clear();
    ResetSubstitutes();
}

void ClearFontCache() {
    FontCache::Shared().Clear();
}

std::string FontSubstitutesText(const std::vector<FontSubstitute>& substitutes) {
    if (substitutes.empty())
        return {};
    std::string text = kFontSubstitutesPrefix;
    for (size_t i = 0; i < substitutes.size(); ++i) {
        const std::array<UT_FormatArg, 2> args{UT_FormatArg(substitutes[i].requested),
                                               UT_FormatArg(substitutes[i].used)};
        // Two faces give "`A' shown as `B', `C' shown as `D'" after the prefix.
        text += (i == 0 ? "" : ", ") + UT_FormatMessage(kFontSubstituteFormat, args);
    }
    return text;
}
