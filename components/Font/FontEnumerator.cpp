#include "Font/FontEnumerator.h"

#include "Font/FontHandles.h"
#include "Font/FontMatcher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <strings.h>

namespace {

using font_detail::PatternHandle;
using FontSetHandle = std::unique_ptr<FcFontSet, font_detail::Releaser<FcFontSetDestroy>>;
using ObjectSetHandle = std::unique_ptr<FcObjectSet, font_detail::Releaser<FcObjectSetDestroy>>;

// Takes the first value only; a missing one gives an empty string.
std::string StringOf(const FcPattern* font, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, 0, &value) != FcResultMatch || value == nullptr)
        return {};
    return reinterpret_cast<const char*>(value);
}

// The outline faces matching `pattern` (every face when it is empty).
FontSetHandle ListOutlineFaces(FcPattern* pattern) {
    // Adds its conditions to the caller's pattern, which is changed by the call.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    const ObjectSetHandle objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT,
                                                   FC_SPACING, static_cast<char*>(nullptr)));
    if (!objects)
        return nullptr;
    return FontSetHandle(FcFontList(nullptr, pattern, objects.get()));
}

bool LessWithoutCase(const std::string& a, const std::string& b) {
    const int order = strcasecmp(a.c_str(), b.c_str());
    // Names differing only in case fall back to a byte comparison, so their order is fixed:
    // "ARIAL" comes before "Arial".
    return order != 0 ? order < 0 : a < b;
}

std::vector<FontFaceInfo> FacesOfInstalled(const std::string& family, std::string_view listedAs) {
    PatternHandle pattern(FcPatternCreate());
    if (!pattern)
        return {};
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const FontSetHandle set = ListOutlineFaces(pattern.get());
    std::vector<FontFaceInfo> faces;
    for (int i = 0; set && i < set->nfont; ++i) {
        const FcPattern* font = set->fonts[i];
        FontFaceInfo face;
        face.family = std::string(listedAs);
        face.style = StringOf(font, FC_STYLE);
        // A weight that can be read neither as a double nor as an integer counts as regular.
        double weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) != FcResultMatch) {
            int whole = FC_WEIGHT_REGULAR;
            weight = FcPatternGetInteger(font, FC_WEIGHT, 0, &whole) == FcResultMatch
                         ? whole
                         : FC_WEIGHT_REGULAR;
        }
        // Converts fontconfig's scale to the OpenType one: FC_WEIGHT_BOLD, 200, becomes 700.
        face.weight = static_cast<int32_t>(std::lround(FcWeightToOpenTypeDouble(weight)));
        int slant = FC_SLANT_ROMAN;
        (void)FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        // Oblique faces count as italic too; a face without a slant value stays upright.
        face.italic = slant != FC_SLANT_ROMAN ? 1 : 0;
        int spacing = FC_PROPORTIONAL;
        (void)FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        face.pitchAndFamily = spacing == FC_MONO ? 1 : 2;
        faces.push_back(std::move(face));
    }
    std::sort(faces.begin(), faces.end(), [](const FontFaceInfo& a, const FontFaceInfo& b) {
        if (a.weight != b.weight)
            return a.weight < b.weight;
        if (a.italic != b.italic)
            return a.italic < b.italic;
        return a.style < b.style;
    });
    return faces;
}

} // namespace

namespace FontEnumerator {

std::vector<std::string> Families() {
    FontMatcher::LoadAliases();
    PatternHandle pattern(FcPatternCreate());
    if (!pattern)
        return {};
    const FontSetHandle set = ListOutlineFaces(pattern.get());
    std::vector<std::string> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        std::string family = StringOf(set->fonts[i], FC_FAMILY);
        if (!family.empty())
            families.push_back(std::move(family));
    }
    std::sort(families.begin(), families.end(), LessWithoutCase);
    // Relies on the sort above, which puts names equal but for case side by side; the first
    // spelling of each is kept.
    families.erase(std::unique(families.begin(), families.end(),
                               [](const std::string& a, const std::string& b) {
                                   return strcasecmp(a.c_str(), b.c_str()) == 0;
                               }),
                   families.end());
    return families;
}

std::vector<FontFaceInfo> Faces(std::string_view family) {
    if (family.empty())
        return {};
    FontMatcher::LoadAliases();
    const std::string name(family);
    std::vector<FontFaceInfo> faces = FacesOfInstalled(name, family);
    if (!faces.empty())
        return faces;
    FontRequest request;
    request.face = name;
    // FaceMatch::Requested refuses families bound only weakly, so a generic fallback is not listed
    // as if it were the family.
    const std::optional<FontChoice> standIn = FontMatcher::Choose(request, FaceMatch::Requested);
    if (!standIn || strcasecmp(standIn->family.c_str(), name.c_str()) == 0)
        return {};
    return FacesOfInstalled(standIn->family, family);
}

} // namespace FontEnumerator
