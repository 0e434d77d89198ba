/*
 * Substitutes the defaults at construction, so equality compares the fonts actually requested.
 */
#include "WindowsUtility/WU_Font.h"

WU_Font::WU_Font(std::string_view face, int32_t height, int32_t weight)
    : face_(face.empty() ? DefaultFace : face), height_(height == 0 ? DefaultHeight : height),
      weight_(weight) {}
