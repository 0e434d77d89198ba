#include "Font/FontCache.h"

#include "Font/FontMatcher.h"
#include "Utility/UT_MessageFormat.h"
#include "WindowsUtility/WU_Messages.h"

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
    if (auto it = entries_.find(request); it != entries_.end()) {
        it->second.lastUse = ++clock_;
        return it->second.metrics;
    }
    // Room is made first: the new entry counts as idle once the caller lets go of it.
    TrimTo(kIdleLimit - 1);
    std::shared_ptr<const FontMetrics> metrics = Make(request);
    entries_[request] = Entry{metrics, ++clock_};
    return metrics;
}

std::shared_ptr<const FontMetrics> FontCache::Make(const FontRequest& request) {
    if (auto choice = FontMatcher::Choose(request, FaceMatch::Requested))
        if (auto metrics = FontMetrics::Open(*choice, request, library_))
            return metrics;

    ReportSubstitute(request.face);
    FontRequest substitute = request;
    substitute.face = kSubstituteFace;
    if (auto choice = FontMatcher::Choose(substitute, FaceMatch::Closest))
        if (auto metrics = FontMetrics::Open(*choice, request, library_))
            return metrics;
    return FontMetrics::Faceless(request);
}

void FontCache::ReportSubstitute(const std::string& face) {
    if (!reportedFaces_.insert(face).second)
        return;
    const std::array<UT_FormatArg, 2> args{UT_FormatArg(face), UT_FormatArg(kSubstituteFace)};
    WU_ShowProblem(UT_FormatMessage(kFontProblemFormat, args));
}

void FontCache::Trim() {
    TrimTo(kIdleLimit);
}

void FontCache::TrimTo(size_t idleLimit) {
    std::vector<std::map<FontRequest, Entry>::iterator> idle;
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.metrics.use_count() == 1)
            idle.push_back(it);
    if (idle.size() <= idleLimit)
        return;
    std::sort(idle.begin(), idle.end(),
              [](const auto& x, const auto& y) { return x->second.lastUse < y->second.lastUse; });
    for (size_t i = 0; i + idleLimit < idle.size(); ++i)
        entries_.erase(idle[i]);
}

void FontCache::Clear() {
    entries_.clear();
    reportedFaces_.clear();
}

void ClearFontCache() {
    FontCache::Shared().Clear();
}
