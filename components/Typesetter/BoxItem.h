#pragma once

#include "Font/SizedFont.h"
#include "GraphicSupport/RealRect.h"
#include "Text/TextPosition.h"
#include "Typesetter/TypesetItem.h"

#include <array>
#include <optional>

class TextBlock;

enum class WritingMode { Horizontal, Vertical };

// What a letter of a font at its size looks like: the character it shows (a capital when the
// font asks for them), its box, and its height and depth. Letters of the same shape are alike
// but for their place in the text.
struct LetterShape {
    RealRect box;
    double height = 0.0;
    double depth = 0.0;
    char16_t shown = 0;

    static LetterShape Of(char16_t code, const SizedFont& font, WritingMode mode);
    // A unit of a surrogate pair, with the other unit beside it (the next unit for a leading
    // surrogate, the previous one for a trailing one): the pair is one character, which the
    // leading unit shows with its width while the trailing one takes no room. A lone surrogate
    // is the face's .notdef, as Of gives it.
    static LetterShape OfSurrogate(char16_t code, char16_t beside, const SizedFont& font,
                                   WritingMode mode);

private:
    static LetterShape Measured(const CharMetrics& metrics, double advance, char16_t shown,
                                const SizedFont& font, WritingMode mode);
};

// The shapes of the ASCII letters of one font, size and writing mode, each made when first
// asked for: a layout makes a letter for nearly every character it reads, mostly of a few
// dozen codes in the same font. Another font, size or mode starts the table afresh. The table
// holds the font it answers for, so the cache cannot let it go and give its place to another.
class LetterShapes {
public:
    const LetterShape& Get(char16_t code, const SizedFont& font, WritingMode mode);

private:
    static constexpr char16_t kTableEnd = 128;

    bool Holds(const SizedFont& font, WritingMode mode) const;

    std::optional<SizedFont> font_;
    WritingMode mode_ = WritingMode::Horizontal;
    std::array<bool, kTableEnd> made_{};
    std::array<LetterShape, kTableEnd> shapes_;
    // The last shape made beyond the table.
    LetterShape other_;
};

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

protected:
    // A box taking the shape whole, as SetBox, SetCharacterCode and SetHeightDepth would, at
    // the place SetPlace would give it.
    BoxItem(const LetterShape& shape, TextBlock* block, int32_t index)
        : TypesetItem(shape.box.max.x - shape.box.min.x, shape.box.max.x - shape.box.min.x,
                      shape.box.max.x - shape.box.min.x, ItemOrder::Finite),
          box_(shape.box), code_(shape.shown), placeIndex_(index), height_(shape.height),
          depth_(shape.depth), placeBlock_(block) {}

private:
    RealRect box_;
    int32_t code_ = 0;
    int32_t placeIndex_ = 0;
    double extra_ = 0.0;
    double height_ = 0.0;
    double depth_ = 0.0;
    mutable TextBlock* placeBlock_ = nullptr;
    // Made only when a position is asked for or given, which few letters need: most die without
    // one, and an empty position would still cost its destructor.
    mutable std::optional<TextPosition> position_;
};

// A letter of a font at its size: in horizontal writing the box runs from (0, descent) to
// (advance, ascent) and the character is set in capitals when the font asks for them; in
// vertical writing the box is turned, (descent, 0) to (ascent, advance).
class LetterItem : public BoxItem {
public:
    LetterItem(char16_t code, const SizedFont& font, WritingMode mode);
    // A letter of that shape on the character at the index of the block (see SetPlace).
    LetterItem(const LetterShape& shape, TextBlock* block, int32_t index)
        : BoxItem(shape, block, index) {}
};
