#pragma once

#include "GraphicSupport/RealRect.h"
#include "Text/TextPosition.h"
#include "Typesetter/TypesetItem.h"

class SizedFont;
class TextBlock;

// A rigid item with a box: the base of the letters. Its widths are the box's x extent; height
// and depth are its extent above and below the baseline (depth negative below it).
class BoxItem : public TypesetItem {
public:
    BoxItem() : TypesetItem(0.0, 0.0, 0.0, ItemOrder::Finite) {}

    int32_t CharacterCode() const override { return code_; }
    BoxItem* AsLetter() override { return this; }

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
    const TextPosition& Position() const;
    // The offset of the letter's character, without making a position; -1 when it has none.
    int32_t Offset() const;
    void SetPosition(const TextPosition& position);
    // The letter's character as a block and an index: the position is made only when asked for,
    // which during a layout is for the first letter of each word and the last of each line. The
    // characters must not change while the letter holds such a place.
    void SetPlace(TextBlock* block, int32_t index);

private:
    RealRect box_;
    int32_t code_ = 0;
    int32_t placeIndex_ = 0;
    double extra_ = 0.0;
    double height_ = 0.0;
    double depth_ = 0.0;
    mutable TextBlock* placeBlock_ = nullptr;
    mutable TextPosition position_;
};

enum class WritingMode { Horizontal, Vertical };

// A letter of a font at its size: in horizontal writing the box runs from (0, descent) to
// (advance, ascent) and the character is set in capitals when the font asks for them; in
// vertical writing the box is turned, (descent, 0) to (ascent, advance).
class LetterItem : public BoxItem {
public:
    LetterItem(char16_t code, const SizedFont& font, WritingMode mode);
};
