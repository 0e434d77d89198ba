#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A font as the program asks for it: face, height and weight, upright, without underline or
// strike-out, in the default character set, pitch and quality. The face names the program
// uses ("MS Sans Serif", "Arial", ...) are resolved to installed fonts by the font
// configuration, not here.
class WU_Font {
public:
    static constexpr std::string_view DefaultFace = "MS Sans Serif";
    static constexpr int32_t DefaultHeight = 8;
    static constexpr int32_t NormalWeight = 400;
    static constexpr int32_t BoldWeight = 700;

    // An empty face asks for DefaultFace, a height of 0 for DefaultHeight.
    explicit WU_Font(std::string_view face = {}, int32_t height = 0, int32_t weight = NormalWeight);

    const std::string& Face() const { return face_; }
    // In logical units of the device the font is used on.
    int32_t Height() const { return height_; }
    int32_t Weight() const { return weight_; }
    // The rest of the request, fixed for every font the program makes.
    int32_t Width() const { return 0; }
    int32_t Escapement() const { return 0; }
    int32_t Orientation() const { return 0; }
    bool Italic() const { return false; }
    bool Underline() const { return false; }
    bool StrikeOut() const { return false; }

    friend bool operator==(const WU_Font&, const WU_Font&) = default;

private:
    std::string face_;
    int32_t height_ = DefaultHeight;
    int32_t weight_ = NormalWeight;
};
