/*
 * Measures characters into shapes from the font's metrics at its size, and gives letters their box
 * and their place in the text. LetterShapes keeps the shapes of ASCII codes for reuse. A place is
 * held either as a block and index or as a made position, never both: Position turns the first
 * form into the second, and each setter clears the other form.
 */
#include "Typesetter/BoxItem.h"

#include "Font/CharClass.h"
#include "Font/SizedFont.h"
#include "Text/TextBlock.h"

void BoxItem::SetBox(const RealRect& box) {
    box_ = box;
    const double width = box.max.x - box.min.x;
    SetWidths(width, width, width);
    SetWidth(width);
    extra_ = 0.0;
}

const TextPosition& BoxItem::Position() const {
    if (placeBlock_ != nullptr) {
        position_.emplace().Rebind(placeBlock_->MakePosition(placeIndex_));
        placeBlock_ = nullptr;
    } else if (!position_) {
        // A letter without a place gets an empty position, so the returned reference is valid but
        // the position may not be.
        position_.emplace();
    }
    return *position_;
}

int32_t BoxItem::Offset() const {
    if (placeBlock_ != nullptr) {
        return placeBlock_->StartOffset() + placeIndex_;
    }
    // Position may have left an empty position here, so its presence alone does not prove an
    // offset.
    return position_ && position_->IsValid() ? position_->Offset() : -1;
}

void BoxItem::SetPosition(const TextPosition& position) {
    placeBlock_ = nullptr;
    position_.emplace().Rebind(position);
}

void BoxItem::SetPlace(TextBlock* block, int32_t index) {
    position_.reset();
    placeBlock_ = block;
    placeIndex_ = index;
}

void BoxItem::SetHeightDepth(double height, double depth) {
    height_ = height;
    depth_ = depth;
}

LetterShape LetterShape::Of(char16_t code, const SizedFont& font, WritingMode mode) {
    char16_t shown = code;
    if (mode == WritingMode::Horizontal && font.GetCapitals()) {
        const char32_t upper = CharClass::ToUpper(code);
        // A capital outside the 16-bit range would need a pair; keep the letter as it is.
        if (upper <= 0xFFFF) {
            shown = static_cast<char16_t>(upper);
        }
    }
    // Measured from the character shown, so a letter set as a capital has the capital's width.
    const CharMetrics& metrics = font.GetCharMetrics(shown);
    return Measured(metrics, metrics.AdvanceAt(font.GetSize()), shown, font, mode);
}

LetterShape LetterShape::OfSurrogate(char16_t code, char16_t beside, const SizedFont& font,
                                     WritingMode mode) {
    using CharClass::IsLeadingSurrogate;
    using CharClass::IsTrailingSurrogate;
    if (IsLeadingSurrogate(code) && IsTrailingSurrogate(beside)) {
        const CharMetrics& metrics =
            font.GetCodePointMetrics(CharClass::FromSurrogates(code, beside));
        return Measured(metrics, metrics.AdvanceAt(font.GetSize()), code, font, mode);
    }
    // The leading unit already carries the pair's whole advance; a width here would count it
    // twice.
    if (IsTrailingSurrogate(code) && IsLeadingSurrogate(beside)) {
        return Measured(font.GetCharMetrics(code), 0.0, code, font, mode);
    }
    return Of(code, font, mode);
}

LetterShape LetterShape::Measured(const CharMetrics& metrics, double advance, char16_t shown,
                                  const SizedFont& font, WritingMode mode) {
    const double size = font.GetSize();
    const double height = metrics.AscentAt(size);
    const double depth = metrics.DescentAt(size);
    LetterShape shape;
    // With advance 6, ascent 8 and descent -2, the horizontal box is (0, -2) to (6, 8), 6 wide;
    // the vertical one is (-2, 0) to (8, 6), 10 wide.
    shape.box = mode == WritingMode::Horizontal ? RealRect(0.0, depth, advance, height)
                                                : RealRect(depth, 0.0, height, advance);
    shape.height = height;
    shape.depth = depth;
    shape.shown = shown;
    return shape;
}

bool LetterShapes::Holds(const SizedFont& font, WritingMode mode) const {
    return font_ && font_->IsSameAs(font) && mode_ == mode;
}

// The reference holds only until a later call: the next code from 128 up overwrites other_, and a
// change of font or mode lets table entries be remade.
const LetterShape& LetterShapes::Get(char16_t code, const SizedFont& font, WritingMode mode) {
    if (code >= kTableEnd) {
        other_ = LetterShape::Of(code, font, mode);
        return other_;
    }
    if (!Holds(font, mode)) {
        font_ = font;
        mode_ = mode;
        // Clearing the flags is enough, since a shape is read only after its flag is set.
        made_.fill(false);
    }
    if (!made_[code]) {
        shapes_[code] = LetterShape::Of(code, font, mode);
        made_[code] = true;
    }
    return shapes_[code];
}

LetterItem::LetterItem(char16_t code, const SizedFont& font, WritingMode mode)
    : BoxItem(LetterShape::Of(code, font, mode), nullptr, 0) {}
