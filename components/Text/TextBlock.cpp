/*
 * Edits one link of the character chain: inserts, deletes and splits its characters and carries
 * the markers standing on them along. Length changes of a linked block go through SetLength, which
 * passes the difference to the text's offset index; ShiftMarkers then brings indexes and keys up
 * to date. A marker's index_ and serial_ must agree with its key in markers_, because the key is
 * how the marker is found again.
 */
#include "Text/TextBlock.h"

#include "Text/Text.h"
#include "Text/TextMarker.h"
#include "Text/TextPosition.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

namespace {

// Markers stand in the block by index and, on the same character, by serial: the order of their
// keys.
uint64_t KeyOf(int64_t index, uint32_t serial) {
    // The index fills the upper half, so it decides before the serial: index 3 with serial 7 gives
    // 0x0000000300000007.
    return (static_cast<uint64_t>(index) << 32) | serial;
}

uint64_t KeyOf(const TextMarker& marker) {
    return KeyOf(marker.Index(), marker.Serial());
}

// Place of the first marker whose index is at least i.
size_t FirstAtOrAfter(const textstore::MarkerSlots& slots, int64_t i) {
    // Serial 0 gives the lowest key of index i, so markers on i itself are not counted, whatever
    // their serial.
    return slots.CountBefore(KeyOf(i, 0), false);
}

} // namespace

TextBlock::TextBlock(Text& text) : text_(&text) {}

TextBlock::~TextBlock() = default;

TextBlock* TextBlock::Next() const {
    if (slot_ + 1 < chunk_->blocks.size()) {
        return chunk_->blocks[slot_ + 1].get();
    }
    // The next chunk's first block follows; front() relies on no chunk being empty.
    const auto& chunks = text_->chunks_;
    return chunk_->order + 1 < chunks.size() ? chunks[chunk_->order + 1]->blocks.front().get()
                                             : nullptr;
}

TextBlock* TextBlock::Previous() const {
    if (slot_ > 0) {
        return chunk_->blocks[slot_ - 1].get();
    }
    return chunk_->order > 0 ? text_->chunks_[chunk_->order - 1]->blocks.back().get() : nullptr;
}

int32_t TextBlock::StartOffset() const {
    return text_->BlockStart(*this);
}

TextPosition TextBlock::MakePosition(int32_t i) {
    TextMarker* marker = text_->AcquireMarker();
    if (i >= 0 && static_cast<uint32_t>(i) < length_) {
        marker->block_ = this;
        marker->index_ = i;
        InsertMarker(marker);
    }
    return TextPosition(marker);
}

void TextBlock::InsertMarker(TextMarker* marker) {
    markers_.Insert(KeyOf(*marker), marker);
    if (chunk_ != nullptr) {
        chunk_->arrays[slot_] = Arrays();
    }
    text_->serialsFresh_ = false;
}

size_t TextBlock::SlotOf(const TextMarker* marker) const {
    const size_t slot = markers_.SlotOf(marker, KeyOf(*marker));
    assert(slot < markers_.Size());
    return slot;
}

void TextBlock::RemoveMarker(TextMarker* marker) {
    const size_t slot = SlotOf(marker);
    if (slot < markers_.Size()) {
        markers_.Erase(slot, slot + 1);
    }
    text_->serialsFresh_ = false;
}

void TextBlock::MoveMarker(TextMarker* marker, int32_t index, uint32_t serial) {
    // Looked up while index_ and serial_ still match the old key; after the two writes below the
    // marker could not be found.
    const size_t slot = SlotOf(marker);
    if (slot == markers_.Size()) {
        return;
    }
    marker->index_ = index;
    marker->serial_ = serial;
    markers_.Rekey(slot, KeyOf(index, serial));
    text_->serialsFresh_ = false;
}

void TextBlock::SetLength(uint32_t length) {
    const int64_t delta = int64_t{length} - int64_t{length_};
    length_ = length;
    chars_[length_] = 0;
    text_->BlockLengthChanged(*this, delta);
}

void TextBlock::InsertString(const char16_t* str, uint32_t len, uint32_t i) {
    TextBlock* block = this;
    i = std::min(i, length_);
    // Each pass splits the tail off at i, fills this block to MaxLength and goes on at index 0 of
    // the tail. For 300 characters put at index 100 of a block of 120, 28 go in here, two full
    // blocks of 128 follow, and the last 16 stand before the old tail of 20.
    while (block->length_ + len > MaxLength) {
        block->SplitAt(i);
        const uint32_t room = MaxLength - i;
        if (room >= len) {
            break;
        }
        block->InsertChars(str, room, i);
        str += room;
        len -= room;
        block = block->Next();
        i = 0;
    }
    block->InsertChars(str, len, i);
}

void TextBlock::InsertChars(const char16_t* str, uint32_t n, uint32_t i) {
    if (n == 0) {
        return;
    }
    assert(length_ + n <= MaxLength);
    i = std::min(i, length_);
    std::copy_backward(chars_.begin() + i, chars_.begin() + length_, chars_.begin() + length_ + n);
    std::copy(str, str + n, chars_.begin() + i);
    SetLength(length_ + n);
    ShiftMarkers(i, static_cast<int32_t>(n));
}

uint32_t TextBlock::DeleteRange(uint32_t a, uint32_t b) {
    a = std::min(a, length_);
    b = std::min(b, length_);
    if (b < a) {
        std::swap(a, b);
    }
    if (a == b) {
        return 0;
    }
    std::copy(chars_.begin() + b, chars_.begin() + length_, chars_.begin() + a);
    SetLength(length_ - (b - a));
    ShiftMarkers(b, -static_cast<int32_t>(b - a));
    return b - a;
}

void TextBlock::SplitAt(uint32_t i) {
    i = std::min(i, length_);
    auto block = std::make_unique<TextBlock>(*text_);
    const uint32_t moved = length_ - i;
    std::copy(chars_.begin() + i, chars_.begin() + length_, block->chars_.begin());
    // Set directly: the new block has no chunk yet, and SetLength would report to the offset
    // index.
    block->length_ = moved;
    const size_t first = FirstAtOrAfter(markers_, i);
    const uint64_t* keys = markers_.Keys();
    TextMarker* const* markers = markers_.Markers();
    for (size_t m = first; m < markers_.Size(); ++m) {
        markers[m]->block_ = block.get();
        markers[m]->index_ -= static_cast<int32_t>(i);
        block->markers_.Append(keys[m] - KeyOf(i, 0), markers[m]);
    }
    // The moved markers keep their serials and their block order, so serialsFresh_ need not be
    // cleared.
    markers_.Truncate(first);
    SetLength(i);
    text_->LinkAfter(*this, std::move(block));
}

void TextBlock::ShiftMarkers(uint32_t at, int32_t delta) {
    if (delta == 0) {
        return;
    }
    // DeleteRange(2, 5) arrives here as at 5 and delta -3: markers from 5 on move to 2 and up,
    // those on 2 to 4 are detached.
    const size_t it = FirstAtOrAfter(markers_, at);
    // On a deletion the markers on [at + delta, at) go; find them before anything shifts.
    const size_t gone = delta < 0 ? FirstAtOrAfter(markers_, int64_t{at} + delta) : it;
    // Unsigned wraparound does the subtraction: delta -3 gives 0xFFFFFFFD00000000, which turns
    // index 10 into 7 and leaves the serial alone.
    const uint64_t shift = static_cast<uint64_t>(static_cast<int64_t>(delta)) << 32;
    uint64_t* keys = markers_.Keys();
    TextMarker** markers = markers_.Markers();
    for (size_t m = it; m < markers_.Size(); ++m) {
        markers[m]->index_ += delta;
        keys[m] += shift;
    }
    if (gone == it) {
        return;
    }
    // Copied out first, because Erase closes the gap these pointers stand in.
    const std::vector<TextMarker*> detached(markers + gone, markers + it);
    markers_.Erase(gone, it);
    text_->serialsFresh_ = false;
    for (TextMarker* marker : detached) {
        marker->block_ = nullptr;
        marker->index_ = -1;
        if (marker->refs_ == 0) {
            // Nobody holds it (a marker read from a file whose positions never came).
            text_->ReleaseMarker(marker);
        }
    }
}
