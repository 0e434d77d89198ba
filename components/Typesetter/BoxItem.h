#pragma once

#include "GraphicSupport/RealRect.h"
#include "Text/TextPosition.h"
#include "Typesetter/TypesetItem.h"

class SizedFont;

// A rigid item with a box: the base of the letters. Its widths are the box's x extent; height
// and depth are its extent above and below the baseline (depth negative below it).
class BoxItem : public TypesetItem {
public:
    BoxItem() : TypesetItem(0.0, 0.0, 0.0, ItemOrder::Finite) {}

    int32_t CharacterCode() const override { return code_; }

    const RealRect& Box() const { return box_; }
    // Takes the box; every width becomes its x extent and the extra value 0.
    void SetBox(const RealRect& box);
    bool SameBox(const BoxItem& other) const { return box_ == other.box_; }
    double ExtraValue() const { return extra_; }
    void SetExtraValue(double value) { extra_ = value; }
    void SetHeightDepth(double height, double depth);
    double Height() const { return height_; }
    double Depth() const { return depth_; }

    void SetCharacterCode(int32_t code) { code_ = code; }
    const TextPosition& Position() const { return position_; }
    void SetPosition(const TextPosition& position) { position_.Rebind(position); }

private:
    RealRect box_;
    int32_t code_ = 0;
    double extra_ = 0.0;
    double height_ = 0.0;
    double depth_ = 0.0;
    TextPosition position_;
};

enum class WritingMode { Horizontal, Vertical };

// A letter of a font at its size: in horizontal writing the box runs from (0, descent) to
// (advance, ascent) and the character is set in capitals when the font asks for them; in
// vertical writing the box is turned, (descent, 0) to (ascent, advance).
class LetterItem : public BoxItem {
public:
    LetterItem(char16_t code, const SizedFont& font, WritingMode mode);
};
