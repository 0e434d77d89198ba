#pragma once

#include "Text/TextPosition.h"
#include "Utility/UT_NodePool.h"
#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Text;
class TypesetLine;

// The parameters of a word's letters along its line's baseline, one per letter in order.
// Stored form (version 0.0): a 32-bit count, then that many doubles. The count is never trusted
// ahead of the bytes: values are read one at a time until the stream ends.
//
// Stored only as a part of its word, so it reads and writes its version header itself rather
// than carrying a persistent object's table and fields in each of a layout's words.
class LetterParameters {
public:
    // The storage code of a list that ended before its count.
    static constexpr uint32_t kShortListCode = 4;

    LetterParameters() = default;
    LetterParameters(const LetterParameters&) = delete;
    LetterParameters& operator=(const LetterParameters&) = delete;
    LetterParameters(LetterParameters&& other) noexcept;
    LetterParameters& operator=(LetterParameters&& other) noexcept;
    ~LetterParameters();

    void Append(double parameter) {
        if (count_ == capacity_) {
            Reserve(capacity_ == 0 ? kFirstRoom : 2 * size_t{capacity_});
        }
        values_[count_++] = parameter;
    }
    void Append(std::span<const double> parameters);
    // Replaces the values with `count` doubles in their stored form (little-endian).
    void Assign(const unsigned char* stored, size_t count);
    // Room for that many values in all.
    void Reserve(size_t count);
    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // Throws std::out_of_range for an index outside the list.
    double At(size_t index) const;
    double Last() const { return values_[count_ - 1]; }
    // Index of the first entry exactly equal to the value, or -1.
    ptrdiff_t Find(double value) const;
    size_t CountOf(double value) const;
    void RemoveAt(size_t index);
    void RemoveAll(double value);
    std::span<const double> Values() const { return {values_, count_}; }

    // The version header, then the list; a stream that fails gives StreamFailed.
    UT_TypedError ReadVersioned(coll::BinaryInStream& in);
    UT_TypedError WriteVersioned(coll::BinaryOutStream& out);

private:
    static constexpr size_t kFirstRoom = 8;

    UT_TypedError Read(coll::BinaryInStream& in);

    // A row for each word of a text, most of a few letters: kept in the node pool, and as a
    // pointer and two counts, as there are as many of them as words.
    double* values_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
};

// One typeset word: the text position of its first letter, the parameter of every letter along
// the line's baseline, and the parameter where the word ends. Letter i stands on the character
// at the first position + i.
//
// A layout sets one word for every few characters, so a word it makes keeps its first position
// as a distance from its line's anchor (TypesetLine::Anchor) and takes a marker of its own only
// when someone asks for the position; the line keeps the distances right through edits. A word
// its line reads from a file keeps the stored serial of its first position in the same way, while
// the text keeps that serial's record unread (TypesetLine::StoredIn): the text tells where it
// stands, moves it through edits, and stores it again under the same serial.
//
// Stored form (version 1.0): the first position, the letter parameters with their version, the
// end parameter. A word stored below 1.0 has no end parameter: it ends at its last letter. Words
// are stored only inside their line, which keeps them in a row of its own, so a word reads and
// writes its version header itself rather than being a persistent object.
class TypesetWord {
public:
    TypesetWord() = default;
    TypesetWord(const TypesetWord&) = delete;
    TypesetWord& operator=(const TypesetWord&) = delete;
    TypesetWord(TypesetWord&& other) noexcept;
    TypesetWord& operator=(TypesetWord&& other) noexcept;

    // A copy with no owning line; for another text, the first position stands at the same
    // character index of that text.
    TypesetWord Copy(Text* text = nullptr) const;

    // Makes the word's own position when it still stands at a distance from its line's anchor.
    const TextPosition& FirstPosition() const;
    // Offset of the first letter in its text, or -1 while it stands on no character.
    int32_t StartOffset() const;
    // The text of the first position, without making the position.
    Text* GetText() const;
    void SetFirstPosition(const TextPosition& position);
    // The first letter stands this many characters after the line's anchor.
    void SetFirstFromAnchor(int32_t distance);
    // True while the first position is kept as a distance from the line's anchor.
    bool FromAnchor() const { return fromAnchor_ >= 0; }
    // True while the first position is kept as the stored serial its line read.
    bool FromStored() const { return stored_ != 0; }
    int32_t DistanceFromAnchor() const { return fromAnchor_; }
    // Appends a letter; the first letter's position becomes the word's first position.
    void AddLetter(const TextPosition& position, double parameter);

    const LetterParameters& Letters() const { return letters_; }
    LetterParameters& Letters() { return letters_; }
    size_t LetterCount() const { return letters_.Count(); }
    // The parameter of letter `index`; an index outside the word answers the end parameter, so
    // a walker that stands on a character the word lost still gets a place on the line.
    double ParameterAt(ptrdiff_t index) const;
    double EndParameter() const { return end_; }
    void SetEndParameter(double parameter) { end_ = parameter; }

    TypesetLine* Line() const { return line_; }
    void SetLine(TypesetLine* line) { line_ = line; }
    // Points the first position at the same index of the text (or binds a stored one to it).
    void BindToText(Text& text);

    // The version header, then the word; a word that fails to read is never kept. Read into a
    // text that is there already, the first position is that text's position of its serial at
    // once; else it keeps the serial until BindToText.
    UT_TypedError ReadVersioned(coll::BinaryInStream& in, Text* text = nullptr);
    UT_TypedError WriteVersioned(coll::BinaryOutStream& out);

private:
    friend class TypesetLine;

    static constexpr int16_t kMajor = 1;
    static constexpr int16_t kMinor = 0;

    // The letters and the end parameter into the copy.
    void CopyLettersInto(TypesetWord& copy) const;
    // As ReadVersioned into the text its line stands in, keeping the first position's serial
    // unread (the line is set already).
    UT_TypedError ReadKeepingSerial(coll::BinaryInStream& in);
    // The letters, then (from version 1.0) the end parameter.
    UT_TypedError ReadLetters(coll::BinaryInStream& in, int16_t major);
    // Gives the stored serial's reference back to the text, as a position taken and let go
    // would (the word stands nowhere then, until it is set again).
    void DropStored();

    mutable TextPosition first_;
    LetterParameters letters_;
    double end_ = 0.0;
    TypesetLine* line_ = nullptr;
    // The distance from the line's anchor, or -1 when first_ is the word's position.
    mutable int32_t fromAnchor_ = -1;
    // The stored serial of the first position while no marker is taken for it, or 0.
    mutable uint32_t stored_ = 0;
};
