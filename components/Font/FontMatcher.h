#pragma once

#include "Font/FontSpec.h"

#include <optional>
#include <string>

// The face fontconfig chooses for a request.
struct FontChoice {
    std::string file;
    int index = 0;
    // The chosen face's family.
    std::string family;
    // The name that makes the engine's font loader choose this same face: the family, then
    // ":bold" and ":italic" as the request asks.
    std::string engineName;
};

// How closely a choice must follow the requested face.
enum class FaceMatch {
    // The face itself or a face the configuration names as standing in for it.
    Requested,
    // Whatever outline font fontconfig holds closest (the last resort of a substitute).
    Closest,
};

// Chooses faces through fontconfig's current configuration, the one the engine uses too, so
// that widths typeset here and glyphs drawn there come from the same face. Only scalable outline
// faces are chosen.
namespace FontMatcher {

// Loads the project's face aliases (fonts.conf) into the current configuration, once per
// process; later calls do nothing. False when no alias file could be read.
bool LoadAliases();
// The alias file in use: beside the installed program (share/quillmark/fonts.conf), else the
// one in the source tree; empty when neither exists.
std::string AliasFile();

// The face for the request, or nothing when there is none under `match`.
std::optional<FontChoice> Choose(const FontRequest& request, FaceMatch match);

} // namespace FontMatcher
