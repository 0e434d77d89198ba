#pragma once

#include "GraphicSupport/RealPoint.h"
#include "PersistentStorage/Persistent.h"
#include "Shape/ShapeOutline.h"
#include "Typesetter/Baseline.h"
#include "Typesetter/TypesetWord.h"
#include "Utility/UT_NodePool.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class BoxItem;
class Text;

// The baseline a typeset line keeps: a copy of its segment's baseline as the shape library's
// path outline (start, direction, bounds and length), which is also the form it is stored in.
// Every baseline a layout sets letters on is straight, and a curve outline has no stored form,
// so the line holds a path, by value.
class LineBaseline : public BaselinePath {
public:
    explicit LineBaseline(const PathOutline& path) : path_(path) {}
    LineBaseline(RealPoint start, RealPoint end) : path_(start, end) {}
    // The path from any baseline's point at parameter 0 to its point at parameter 1.
    static LineBaseline From(const BaselinePath& path);

    double Length() const override { return path_.Length(); }
    RealPoint PointAt(double parameter) const override { return path_.PointAt(parameter); }
    const RealPoint& Start() const { return path_.Segment().Start(); }
    const RealVector& Direction() const { return path_.GetDirection(); }
    RealPoint End() const { return path_.Segment().End(); }
    const PathOutline& Outline() const { return path_; }
    void Move(const RealVector& by) { path_.Move(by.dx, by.dy); }

    // "Line((x, y), (x, y)) " with the coordinates as lengths.
    void Dump(std::ostream& out) const;

private:
    PathOutline path_;
};

// One typeset line: its baseline (or none), its words in order along it, and its top and bottom
// (micrometres; the highest letter above the baseline and the lowest depth below it).
//
// Stored form (version 1.2): a 32-bit baseline flag; with a baseline, its outline's kind
// (16-bit) and the outline's own stored form; top and bottom; the words as a persistent list
// (version 0.0, a 32-bit count, each word with its version). Version 1.1 has no top and bottom
// (both 0); version 1.0 stores the kind and then always a path in its oldest form, in tens of
// micrometres (PathOutline::ReadScaled).
//
// Books written before the baseline was stored as an outline hold, under the same version 1.2,
// the kind and just the start and end points (four doubles). A reader tells the two apart by
// the path's own values (IsPathForm): the earlier form is taken only where the nine values
// disagree and what would be the earlier form's word list begins there; a path that disagrees
// with itself otherwise is refused.
class TypesetLine : public PersistentObject {
public:
    UT_POOLED_ALLOCATION

    TypesetLine() = default;
    explicit TypesetLine(const BaselinePath& baseline) : baseline_(LineBaseline::From(baseline)) {}
    TypesetLine(const TypesetLine&) = delete;
    TypesetLine& operator=(const TypesetLine&) = delete;
    // The words that kept their stored serials give their references back to the text.
    ~TypesetLine() override;

    // A copy with copies of its words; for another text, their first positions stand at the
    // same character indexes of that text.
    std::unique_ptr<TypesetLine> Copy(Text* text = nullptr) const;

    const LineBaseline* Baseline() const { return baseline_ ? &*baseline_ : nullptr; }
    double Top() const { return top_; }
    double Bottom() const { return bottom_; }
    void SetExtents(double top, double bottom) {
        top_ = top;
        bottom_ = bottom;
    }

    size_t WordCount() const { return words_.size(); }
    TypesetWord& WordAt(size_t index) { return words_[index]; }
    const TypesetWord& WordAt(size_t index) const { return words_[index]; }
    TypesetWord& AddWord();
    void ReserveWords(size_t count) { words_.reserve(count); }
    void RemoveWordAt(size_t index);
    // The offset of the first word's first letter, or -1 when the line has no placed word.
    int32_t StartOffset() const;

    // Where the word's first letter stands (the line's first placed letter becomes the anchor,
    // and the words after it keep their distance from it).
    void PlaceWordAt(TypesetWord& word, const BoxItem& letter);
    // The position the line's words measure their distances from (empty when none does).
    const TextPosition& Anchor() const { return anchor_; }
    int32_t AnchorOffset() const { return anchor_.IsValid() ? anchor_.Offset() : -1; }
    // The text the words read with their stored serials kept stand in (TypesetWord::FromStored).
    Text* StoredIn() const { return storedIn_; }
    // Gives every word counted from the anchor its own position and drops the anchor.
    void MakeWordPositions();
    // Before the text is stored: the words counted from the anchor ask the text for the places
    // they are stored at, and the anchor, which is not stored, is left out of its marker's
    // count; the stored form is the one MakeWordPositions would give, with no marker made.
    void StoreWordPlaces();
    // Keeps the distances right after `count` characters were inserted at `at`.
    void Inserted(int32_t at, int32_t count);
    // True when deleting the characters from..to (inclusive) would change a distance.
    bool DeletionMovesWords(int32_t from, int32_t to) const;

    // Moves the baseline; the letter parameters stay as they are.
    void Move(const RealVector& by);
    void BindToText(Text& text);
    void Dump(std::ostream& out, const std::string& indent) const;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    void CurrentVersion(int16_t& major, int16_t& minor) const override;
    // Reads the line with its version header into a text that is there already: its words
    // stand on that text's characters at once (no BindToText needed).
    UT_TypedError ReadVersionedInto(coll::BinaryInStream& in, Text& text);
    // A line whose word list was cut keeps the words read before the damage.
    bool ReadInPart() const { return !words_.empty(); }
    // Reads a fresh line from the whole of `bytes` when they hold the form a layout's lines are
    // stored in (version 1.2, its words 1.0 each on a serial, in a list 0.0, their letters 0.0),
    // as ReadVersionedInto would: straight from the bytes, a value at a time without a stream.
    // False (and the line left empty) for any other bytes, which the caller reads with a stream.
    bool ReadStoredForm(std::span<const unsigned char> bytes, Text& text);

    // Whether the nine values stored after a baseline's kind agree with one another as a path
    // outline's do: bounds those of its start and end, length that of its direction. Read as
    // nine values, the earlier form's start, end, top, bottom and word-list head never agree,
    // but for a baseline at the origin with no length, which no layout makes.
    static bool IsPathForm(const double (&values)[9]);

private:
    // What a baseline of the earlier form has read past its end: the head of the word list.
    static constexpr size_t kEarlierOverread = 24;
    // The baseline after its flag: its kind and its outline, by version and form. A baseline of
    // the earlier form sets top and bottom too, and hands back the bytes it read past them.
    UT_TypedError ReadBaseline(coll::BinaryInStream& in,
                               unsigned char (&overread)[kEarlierOverread], bool& earlier);
    UT_TypedError ReadWords(coll::BinaryInStream& in, Text* text);
    // Whether the words read into the text keep their serials (and the line now stands in it).
    bool KeepSerialsOf(Text* text);
    // Drops every word, giving back the references of those that kept their serials.
    void DropWords();
    UT_TypedError WriteWords(coll::BinaryOutStream& out);

    std::optional<LineBaseline> baseline_;
    // Read into a text that keeps its marker records unread, the words keep their serials and
    // take no marker each (reading every line of a long story made one for each of its words).
    Text* storedIn_ = nullptr;
    // The words in place: a layout makes a line for every few words.
    std::vector<TypesetWord, UT_PoolAllocator<TypesetWord>> words_;
    // The character the words' distances count from.
    TextPosition anchor_;
    double top_ = 0.0;
    double bottom_ = 0.0;
};
