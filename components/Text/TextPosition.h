#pragma once

#include "Text/TextMarker.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>

class Text;

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// A handle that names one character of a Text and keeps naming it while text is inserted and
// deleted around it. Handles share a counted TextMarker; moving a handle takes a new marker and
// leaves the old one (and every other handle on it) where it was. There is no valid position at
// the end of a text: a position moved past either end becomes invalid (offset -1).
//
// Attribute states follow a position object (Text::AttachState). Such a position may be moved
// from: the new object is followed in its place. When it is destroyed or bound to another text,
// its states stay where they stand and follow nothing more.
class TextPosition {
public:
    static constexpr uint32_t NoSerial = 0xFFFFFFFFu;

    TextPosition() = default;
    explicit TextPosition(TextMarker* marker);
    TextPosition(const TextPosition& other);
    TextPosition(TextPosition&& other) noexcept;
    ~TextPosition();

    // Assignment tells the text's listeners of this position object that it moved (by the
    // distance, when both positions were valid) or that it stands somewhere new.
    TextPosition& operator=(const TextPosition& other);
    // As the copy, without counting the marker up and down; the states that followed the other
    // object follow this one now and hear nothing, as it stands where the other stood.
    TextPosition& operator=(TextPosition&& other) noexcept;

    // Uses the other's marker without giving back a previous one: only for empty handles.
    void Share(const TextPosition& other);
    void Release();
    // Gives back the current marker and shares the other's; tells nobody.
    void Rebind(const TextPosition& other);

    bool IsEmpty() const { return Mark() == nullptr; }
    bool IsValid() const;
    TextMarker* Marker() const { return Mark(); }
    Text* GetText() const { return Mark() != nullptr ? Mark()->Owner() : nullptr; }
    Text* MarkerOwner() const { return GetText(); }
    // Binds the position to a text: resolves a position read from a stream by its serial, keeps
    // a valid position of that text, and gives any other an invalid marker of the text.
    void SetText(Text& text);

    int32_t Offset() const;
    uint32_t Serial() const;
    // The character at the position; only for positions standing on a character.
    char16_t* CharPtr();
    const char16_t* ConstCharPtr() const;

    void Next() { Move(1); }
    void Previous() { Move(-1); }
    void Advance(int32_t n) { Move(n); }
    void Retreat(int32_t n) { Move(-n); }
    TextPosition operator++(int);
    void Move(int32_t n);
    // Moves onto the character of `other`, which stands n characters on from here (a follower
    // keeping step with the position it follows): the same as Move(n), without looking for
    // that character again. Where `other` stands on no character of this text, Move(n).
    void MoveAlong(const TextPosition& other, int32_t n);

    int32_t Distance(const TextPosition& other) const { return Offset() - other.Offset(); }
    bool operator<(const TextPosition& other) const { return Offset() < other.Offset(); }
    bool operator<=(const TextPosition& other) const { return Offset() <= other.Offset(); }
    bool operator>(const TextPosition& other) const { return Offset() > other.Offset(); }
    bool operator>=(const TextPosition& other) const { return Offset() >= other.Offset(); }
    bool operator==(const TextPosition& other) const;
    bool operator!=(const TextPosition& other) const { return !(*this == other); }

    // Inserts the characters before this position's character and returns a position on the
    // first inserted one; this position keeps standing on the character it stood on.
    TextPosition InsertString(const char16_t* str);
    TextPosition InsertString(std::u16string_view str);
    // Deletes up to n characters from here (fewer when the text ends first, more when a named
    // range is cut) and returns a copy of this position, which then stands on the character
    // after the deleted stretch or is invalid.
    TextPosition Delete(int32_t n);
    // Deletes the characters between this position and the other one (the other's character
    // stays when it comes after); this position ends on the character after the stretch.
    TextPosition DeleteTo(const TextPosition& other);
    // Re-points the position to the marker of its text that carries the serial.
    void ResolveSerial(uint32_t serial);

private:
    friend class Text;
    friend class TextBlock;
    friend void ReadTextPosition(coll::BinaryInStream& in, TextPosition& position);

    static constexpr uintptr_t FollowedBit = 1;

    TextMarker* Mark() const { return reinterpret_cast<TextMarker*>(bits_ & ~FollowedBit); }
    bool IsFollowed() const { return (bits_ & FollowedBit) != 0; }
    void SetFollowed(bool followed) const {
        bits_ = followed ? bits_ | FollowedBit : bits_ & ~FollowedBit;
    }
    // Points the handle at the marker (not counting it); a followed position that leaves its
    // text leaves its states behind first.
    void SetMark(TextMarker* marker);
    // True when the marker stands on a character of a text.
    bool IsPlaced() const;
    // Gives back the current marker and takes over the other's without touching its count.
    void Take(TextPosition&& other);
    // The step to the other position that this object's states hear: none when they are told
    // of a new place instead.
    std::optional<int32_t> ShiftTo(const TextPosition& other) const;
    void TellShift(std::optional<int32_t> shift);
    static void ReleaseMarker(TextMarker* marker);
    // The serial read for this position: resolved at once in a text, else kept for SetText.
    void TakeStoredSerial(uint32_t serial);
    // Deletes count characters from here after asking the attribute lists.
    TextPosition DeleteStretch(Text& text, int32_t count);

    // The marker, with FollowedBit set while attribute states follow this position object.
    // Mutable: states may follow a position the caller holds as const.
    mutable uintptr_t bits_ = 0;
};

TextPosition operator+(const TextPosition& position, int32_t n);
TextPosition operator-(const TextPosition& position, int32_t n);

// Writes the decimal offset, or "NULL" for an empty or invalid position.
std::ostream& operator<<(std::ostream& out, const TextPosition& position);

// The stored form of a position: its marker's serial as a 32-bit number, NoSerial for an empty
// or invalid position. Reading 0 or NoSerial leaves the position as it is; a position of no text
// keeps the serial until TextPosition::SetText binds it.
void WriteTextPosition(coll::BinaryOutStream& out, const TextPosition& position);
void ReadTextPosition(coll::BinaryInStream& in, TextPosition& position);
