#pragma once

#include "Text/AttributeState.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

class BaselinePath;
class TypesetLine;
class TypesetWord;
class TypesettingAttributes;

// A walker over the typeset lines of one list: the current line and word, the current character
// offset, and whether that character lies between words (or after the last one). The list may
// change under it; every look-up checks its indexes, so a stale cursor finds nothing rather
// than something freed.
class TypesetCursor {
public:
    // What changed in a move, in the order the owner hears of them.
    enum Change : uint32_t { LineChanged = 0, WordChanged = 1, PositionChanged = 2 };

    explicit TypesetCursor(const TypesettingAttributes& list);

    // The owner hears of changes; attaching tells it of all three.
    void Attach(AttributeState* owner);
    // Moves to the offset; false when the cursor has no valid position to move from.
    bool MoveTo(int32_t offset);
    bool MoveForward(int32_t n);
    bool MoveBack(int32_t n);
    bool ToLineStart();
    bool ToLineEnd();
    bool MoveLines(int32_t n);
    bool ToLastLine();

    int32_t Position() const { return position_; }
    bool BetweenWords() const { return between_; }
    const TypesetLine* CurrentLine() const;
    const TypesetWord* CurrentWord() const;
    // The current line's baseline, or none.
    const BaselinePath* CurrentBaseline() const;
    // 0 without a current word; its end between words; else the parameter of the letter at the
    // position (the end parameter when the word no longer has that letter).
    double DistanceAlong() const;
    void Dump(std::ostream& out) const;

private:
    bool StepWord(int direction);
    void Settle(bool forward);
    void Notify();

    const TypesettingAttributes& list_;
    AttributeState* owner_ = nullptr;
    size_t line_ = 0;
    size_t word_ = 0;
    bool hasWord_ = false;
    bool between_ = true;
    int32_t position_ = -1;
    int32_t first_ = -1;
    bool marks_[3] = {false, false, false};
};

// The attribute state over a text's typesetting list: follows a text position and tells its
// owner when the line, the word or the place in the word changes.
class TypesetAttributesState : public AttributeState {
public:
    explicit TypesetAttributesState(const TypesettingAttributes& list);
    ~TypesetAttributesState() override;

    void Reset(const TextPosition& position) override;
    void Moved(int32_t n) override;
    void Dump(std::ostream& out) const override;

    const BaselinePath* CurrentBaseline() const { return cursor_.CurrentBaseline(); }
    double DistanceAlong() const { return cursor_.DistanceAlong(); }
    const TypesetCursor& Cursor() const { return cursor_; }

private:
    TypesetCursor cursor_;
};
