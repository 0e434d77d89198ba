#pragma once

#include "Utility/UT_NodePool.h"

#include <cstdint>
#include <memory>

class BoxItem;
class WordItem;

// Lengths of the typesetter are micrometres; two lengths within this count as equal.
inline constexpr double kLengthTolerance = 0.1;

// How far an item gives: rigid items keep their width, words and finite glue stretch to their
// maximum, fills of orders 3 to 5 stretch without bound, a higher order before a lower one.
enum class ItemOrder : int32_t {
    Rigid = 0,
    Word = 1,
    Finite = 2,
    Fill = 3,
    AlignmentFill = 4, // alignment fills and tab sections
    LastLineFill = 5,  // after the last line of a paragraph
};
inline constexpr int32_t kOrderCount = 6;

// The stretchability that stands for a fill's "without bound".
inline constexpr double kFillStretch = 1'000'000'000.0;

enum class Direction { Stretch, Shrink };

// The common part of everything that sits on a line: letters, words, glue and lists of them.
// An item has a minimum, natural and maximum width, an order, the width it is set to, and the
// shares of its stretch and shrink that the badness computation put in use.
class TypesetItem {
public:
    static constexpr int32_t kSpaceCode = 32;
    // Items live for a line or less and are made for every letter and space.
    UT_POOLED_ALLOCATION

    TypesetItem() = default;
    TypesetItem(double minimum, double natural, double maximum, ItemOrder order)
        : minimum_(minimum), order_(static_cast<int32_t>(order)), maximum_(maximum),
          natural_(natural), current_(natural) {}
    TypesetItem(const TypesetItem&) = delete;
    TypesetItem& operator=(const TypesetItem&) = delete;
    virtual ~TypesetItem() = default;

    // Sets the share of the direction in use; a word passes it on to its letters and spacing.
    void SetRatio(Direction direction, float ratio) {
        (direction == Direction::Shrink ? shrinkRatio_ : stretchRatio_) = ratio;
        if (passesRatio_) {
            PassRatio(direction, ratio);
        }
    }
    virtual int32_t CharacterCode() const { return kSpaceCode; }
    // Glue, and only glue, is discardable. Asked for every item of every line, so answered
    // without a virtual call.
    bool IsDiscardable() const { return glue_; }
    bool IsGlue() const { return glue_; }
    // The item as a letter or a word, or null: asked for every item of every line laid out,
    // where a cast would look the classes up each time.
    virtual BoxItem* AsLetter() { return nullptr; }
    const BoxItem* AsLetter() const { return const_cast<TypesetItem*>(this)->AsLetter(); }
    virtual WordItem* AsWord() { return nullptr; }
    const WordItem* AsWord() const { return const_cast<TypesetItem*>(this)->AsWord(); }

    double Minimum() const { return minimum_; }
    double Natural() const { return natural_; }
    double Maximum() const { return maximum_; }
    double Current() const { return current_; }
    int32_t Order() const { return order_; }
    float Ratio(Direction direction) const {
        return direction == Direction::Shrink ? shrinkRatio_ : stretchRatio_;
    }

    // How much the item can give in that direction.
    double Stretchability(Direction direction) const {
        if (direction == Direction::Shrink) {
            return natural_ - minimum_;
        }
        return order_ < static_cast<int32_t>(ItemOrder::Fill) ? maximum_ - natural_ : kFillStretch;
    }
    // The width at the ratio of that direction.
    double WidthAt(Direction direction) const {
        if (direction == Direction::Shrink) {
            return natural_ - shrinkRatio_ * (natural_ - minimum_);
        }
        return natural_ + stretchRatio_ * Stretchability(Direction::Stretch);
    }
    // Setting a maximum makes rigid glue and fills finite glue.
    void SetMaximum(double maximum);
    // The width, kept above the minimum and, for words and finite glue, below the maximum.
    void SetWidth(double width) {
        const bool bounded = order_ == static_cast<int32_t>(ItemOrder::Word) ||
                             order_ == static_cast<int32_t>(ItemOrder::Finite);
        if (width < minimum_ - kLengthTolerance) {
            current_ = minimum_;
        } else if (bounded && width > maximum_ + kLengthTolerance) {
            current_ = maximum_;
        } else {
            current_ = width;
        }
    }

protected:
    void SetWidths(double minimum, double natural, double maximum) {
        minimum_ = minimum;
        natural_ = natural;
        maximum_ = maximum;
    }
    void SetOrder(int32_t order) { order_ = order; }
    void MarkGlue() { glue_ = true; }
    // For an item whose parts take its ratios too: PassRatio hands them each ratio it is given.
    void PassRatios() { passesRatio_ = true; }
    virtual void PassRatio(Direction direction, float ratio) {
        (void)direction;
        (void)ratio;
    }

private:
    double minimum_ = 0.0;
    int32_t order_ = static_cast<int32_t>(ItemOrder::Rigid);
    bool passesRatio_ = false;
    bool glue_ = false;
    double maximum_ = 0.0;
    double natural_ = 0.0;
    double current_ = 0.0;
    float stretchRatio_ = 0.0F;
    float shrinkRatio_ = 0.0F;
};

// Space between and around words: fixed (indents, kerning), stretchable (word spaces) or a fill
// (alignment, tab sections, the end of a paragraph).
class GlueItem : public TypesetItem {
public:
    static std::unique_ptr<GlueItem> Fixed(double width);
    static std::unique_ptr<GlueItem> Stretchable(double minimum, double natural, double maximum);
    static std::unique_ptr<GlueItem> Fill(double minimum, double natural, ItemOrder order);

    GlueItem(double minimum, double natural, double maximum, ItemOrder order)
        : TypesetItem(minimum, natural, maximum, order) {
        MarkGlue();
    }

    // How far the current width is from the natural one, in per mille of the room it had.
    int32_t DeviationPerMille() const;
};
