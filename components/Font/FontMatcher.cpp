#include "Font/FontMatcher.h"

#include "Font/FontHandles.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef QM_FONT_ALIAS_SOURCE
#define QM_FONT_ALIAS_SOURCE ""
#endif

namespace {

using font_detail::PatternHandle;

const FcChar8* Bytes(const std::string& text) {
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Builds the pattern exactly as the engine's font loader does for "family[:bold][:italic]", so
// both sides reach the same face for the same name.
PatternHandle MakePattern(const std::string& family, bool bold, bool italic) {
    PatternHandle pattern(FcPatternCreate());
    if (!pattern)
        return pattern;
    if (!family.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, Bytes(family));
    if (bold)
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    if (italic)
        FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ITALIC);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

PatternHandle Match(const FcPattern* pattern) {
    FcResult result = FcResultNoMatch;
    return PatternHandle(FcFontMatch(nullptr, const_cast<FcPattern*>(pattern), &result));
}

bool IsOutlineFont(const FcPattern* font) {
    FcBool scalable = FcFalse;
    FcBool outline = FcFalse;
    return FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable &&
           FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

std::vector<std::string> Strings(const FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.emplace_back(reinterpret_cast<const char*>(value));
    return values;
}

// The families a request accepts: the one asked for and those the configuration binds to it
// firmly (aliases). Families added weakly, such as the generic fallbacks, do not count.
std::vector<std::string> AcceptedFamilies(const FcPattern* pattern) {
    std::vector<std::string> families;
    FcValue value;
    FcValueBinding binding = FcValueBindingWeak;
    for (int i = 0;
         FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        if (value.type == FcTypeString && binding != FcValueBindingWeak)
            families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
    return families;
}

// Family names compare as fontconfig compares them: blanks and ASCII case do not count.
bool SameFamily(std::string_view x, std::string_view y) {
    auto next = [](std::string_view& s) -> int {
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        if (s.empty())
            return -1;
        const unsigned char c = static_cast<unsigned char>(s.front());
        s.remove_prefix(1);
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    };
    for (;;) {
        const int a = next(x);
        const int b = next(y);
        if (a != b)
            return false;
        if (a < 0)
            return true;
    }
}

bool HasAcceptedFamily(const FcPattern* font, const std::vector<std::string>& accepted) {
    for (const std::string& family : Strings(font, FC_FAMILY))
        for (const std::string& wanted : accepted)
            if (SameFamily(family, wanted))
                return true;
    return false;
}

// The first family of the face that the engine's name form can carry (it splits at ':').
std::optional<std::string> EngineFamily(const FcPattern* font) {
    for (const std::string& family : Strings(font, FC_FAMILY))
        if (!family.empty() && family.find(':') == std::string::npos)
            return family;
    return std::nullopt;
}

std::string EngineName(const std::string& family, bool bold, bool italic) {
    std::string name = family;
    if (bold)
        name += ":bold";
    if (italic)
        name += ":italic";
    return name;
}

std::filesystem::path InstalledAliasFile() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return program.parent_path().parent_path() / "share" / "quillmark" / "fonts.conf";
}

} // namespace

namespace FontMatcher {

std::string AliasFile() {
    std::error_code error;
    for (const std::filesystem::path& candidate :
         {InstalledAliasFile(), std::filesystem::path(QM_FONT_ALIAS_SOURCE)}) {
        if (!candidate.empty() && std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return {};
}

bool LoadAliases() {
    static const bool loaded = [] {
        const std::string file = AliasFile();
        FcConfig* config = FcConfigGetCurrent();
        return !file.empty() && config && FcConfigParseAndLoad(config, Bytes(file), FcTrue);
    }();
    return loaded;
}

std::optional<FontChoice> Choose(const FontRequest& request, FaceMatch match) {
    LoadAliases();
    const bool bold = request.IsBold();
    const PatternHandle pattern = MakePattern(request.face, bold, request.italic);
    if (!pattern)
        return std::nullopt;
    const PatternHandle first = Match(pattern.get());
    if (!first || !IsOutlineFont(first.get()))
        return std::nullopt;
    if (match == FaceMatch::Requested &&
        !HasAcceptedFamily(first.get(), AcceptedFamilies(pattern.get())))
        return std::nullopt;
    const std::optional<std::string> family = EngineFamily(first.get());
    if (!family)
        return std::nullopt;

    // The face is taken from the engine's own name for it, so that the engine, given that name,
    // draws with the face measured here.
    const PatternHandle enginePattern = MakePattern(*family, bold, request.italic);
    if (!enginePattern)
        return std::nullopt;
    const PatternHandle chosen = Match(enginePattern.get());
    FcChar8* file = nullptr;
    if (!chosen || !IsOutlineFont(chosen.get()) ||
        FcPatternGetString(chosen.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt;
    FontChoice choice;
    choice.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(chosen.get(), FC_INDEX, 0, &choice.index) != FcResultMatch)
        choice.index = 0;
    choice.family = *family;
    choice.engineName = EngineName(*family, bold, request.italic);
    return choice;
}

} // namespace FontMatcher

// fontconfig keeps a few blocks of its parsed configuration unreachable for the life of the
// process; under LeakSanitizer that would fail every program that chooses a font. The engine
// carries the same hook; this one is weak, so a program linking both takes one of them.
#if defined(QM_ADDRESS_SANITIZER)
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
