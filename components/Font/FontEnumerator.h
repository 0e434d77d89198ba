#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One installed face of a family, as the font choosers list it.
struct FontFaceInfo {
    std::string family;
    // The face's own style name ("Regular", "Bold Italic").
    std::string style;
    // 100 (thin) to 1000 (extra black); 400 is regular, 700 bold.
    int32_t weight = 400;
    int32_t italic = 0;
    // 1 for a face whose characters are all one width, 2 for a proportional face.
    uint16_t pitchAndFamily = 2;
};

// The scalable outline faces fontconfig knows, by family: what a person may choose a font from.
// Bitmap faces are never listed, as the typesetter cannot measure them.
namespace FontEnumerator {

// Every family with at least one outline face, each once, in name order without regard to case.
std::vector<std::string> Families();

// The outline faces of the family, by weight, then upright before slanted, then style name. A
// family that is not installed but that the configuration firmly stands another in for (the
// project's aliases: "Times New Roman" for Liberation Serif) lists that family's faces under the
// name asked for, so what is chosen from the list is stored under the name the book uses. None
// for an empty name or a family with no outline face.
std::vector<FontFaceInfo> Faces(std::string_view family);

} // namespace FontEnumerator
