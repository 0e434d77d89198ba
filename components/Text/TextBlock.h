#pragma once

#include "Text/MarkerSlots.h"
#include "Utility/UT_NodePool.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class Text;
class TextMarker;
class TextPosition;

namespace textstore {
struct BlockChunk;
} // namespace textstore

// One link of a text's chain of characters: at most MaxLength UTF-16 units, zero-terminated, and
// the valid markers standing on them, sorted by index and then by serial. Keeping blocks short
// keeps every edit local: only one block's characters move and only its markers shift.
class TextBlock {
public:
    static constexpr uint32_t MaxLength = 128;

    // A long story holds tens of thousands of blocks, made one after another as it is read.
    UT_POOLED_ALLOCATION

    explicit TextBlock(Text& text);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    uint32_t Length() const { return length_; }
    const char16_t* Chars() const { return chars_.data(); }
    std::span<TextMarker* const> Markers() const { return markers_.MarkerSpan(); }
    Text& Owner() const { return *text_; }
    TextBlock* Next() const;
    TextBlock* Previous() const;
    // Characters in all blocks before this one.
    int32_t StartOffset() const;

    // A position on a marker taken from the text's pool and set to character i of this block;
    // i = -1 gives an invalid position of the text.
    TextPosition MakePosition(int32_t i);

private:
    friend class Text;
    friend class TextPosition;

    // Inserts len characters at i, splitting this block and filling new ones so that no block
    // grows beyond MaxLength.
    void InsertString(const char16_t* str, uint32_t len, uint32_t i);
    // Inserts n characters at i; the block must have room for them.
    void InsertChars(const char16_t* str, uint32_t n, uint32_t i);
    // Removes the characters from a up to b (both clamped to the length); returns how many.
    uint32_t DeleteRange(uint32_t a, uint32_t b);
    // Moves the characters from i on, with their markers, into a new block linked after this one.
    void SplitAt(uint32_t i);
    // Markers at or after `at` move by delta; on a deletion (delta < 0) the markers on the
    // deleted stretch [at + delta, at) become invalid markers of the text.
    void ShiftMarkers(uint32_t at, int32_t delta);

    void InsertMarker(TextMarker* marker);
    void RemoveMarker(TextMarker* marker);
    // Gives a marker of this block another index here and the serial, and puts it where
    // removing and inserting it would: after the markers with a key not above its new one. The
    // markers it passes close up behind it; nothing else in the block moves.
    void MoveMarker(TextMarker* marker, int32_t index, uint32_t serial);
    // Where markers_ keeps its entries, for the chunk.
    textstore::BlockArrays Arrays() const { return markers_.Arrays(); }
    // The place of the marker in markers_.
    size_t SlotOf(const TextMarker* marker) const;
    void SetLength(uint32_t length);

    Text* text_;
    // Place of the block in its text's chain: its chunk and its place there.
    textstore::BlockChunk* chunk_ = nullptr;
    size_t slot_ = 0;
    uint32_t length_ = 0;
    // Ahead of the characters, so that the fields an edit touches share the block's first lines.
    // Each marker beside its index and serial as one number, so that finding a place among the
    // markers reads no marker.
    textstore::MarkerSlots markers_;
    std::array<char16_t, MaxLength + 1> chars_{};
};
