#include "Text/TextBlock.h"

#include "Text/Text.h"
#include "Text/TextMarker.h"
#include "Text/TextPosition.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace {

// Markers stand in the block by index and, on the same character, by serial: the order of their
// keys.
uint64_t KeyOf(int64_t index, uint32_t serial) {
    return (static_cast<uint64_t>(index) << 32) | serial;
}

uint64_t KeyOf(const TextMarker& marker) {
    return KeyOf(marker.Index(), marker.Serial());
}

// How many keys come before `key` (strictly, or also those equal to it). A block holds few
// markers, and counting them all reads its keys with independent loads, which a cold block
// fetches in parallel where a binary search waits for one cache line after another.
size_t CountBefore(const std::vector<uint64_t>& keys, uint64_t key, bool equalToo) {
    size_t count = 0;
    if (equalToo) {
        for (const uint64_t k : keys) {
            count += k <= key ? 1 : 0;
        }
    } else {
        for (const uint64_t k : keys) {
            count += k < key ? 1 : 0;
        }
    }
    return count;
}

// Place of the first marker whose index is at least i.
size_t FirstAtOrAfter(const std::vector<uint64_t>& keys, int64_t i) {
    return CountBefore(keys, KeyOf(i, 0), false);
}

} // namespace

TextBlock::TextBlock(Text& text) : text_(&text) {}

TextBlock::~TextBlock() = default;

TextBlock* TextBlock::Next() const {
    if (slot_ + 1 < chunk_->blocks.size()) {
        return chunk_->blocks[slot_ + 1].get();
    }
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
    const uint64_t key = KeyOf(*marker);
    const size_t at = CountBefore(keys_, key, true);
    // The few markers after it shift by hand: cheaper than a library move for so short a run.
    markers_.push_back(marker);
    keys_.push_back(key);
    TextMarker** markers = markers_.data();
    uint64_t* keys = keys_.data();
    for (size_t m = markers_.size() - 1; m > at; --m) {
        markers[m] = markers[m - 1];
        keys[m] = keys[m - 1];
    }
    markers[at] = marker;
    keys[at] = key;
    if (chunk_ != nullptr) {
        chunk_->arrays[slot_] = Arrays();
    }
    text_->serialsFresh_ = false;
}

textstore::BlockArrays TextBlock::Arrays() const {
    return {keys_.data(), markers_.data()};
}

size_t TextBlock::SlotOf(const TextMarker* marker) const {
    // Serials read from a file may repeat, so the key finds the first candidate only.
    size_t slot = CountBefore(keys_, KeyOf(*marker), false);
    while (slot < markers_.size() && markers_[slot] != marker) {
        ++slot;
    }
    assert(slot < markers_.size());
    return slot;
}

void TextBlock::RemoveMarker(TextMarker* marker) {
    const size_t slot = SlotOf(marker);
    if (slot < markers_.size()) {
        TextMarker** markers = markers_.data();
        uint64_t* keys = keys_.data();
        for (size_t m = slot + 1; m < markers_.size(); ++m) {
            markers[m - 1] = markers[m];
            keys[m - 1] = keys[m];
        }
        markers_.pop_back();
        keys_.pop_back();
    }
    text_->serialsFresh_ = false;
}

void TextBlock::MoveMarker(TextMarker* marker, int32_t index, uint32_t serial) {
    size_t slot = SlotOf(marker);
    if (slot == markers_.size()) {
        return;
    }
    marker->index_ = index;
    marker->serial_ = serial;
    const uint64_t key = KeyOf(index, serial);
    uint64_t* keys = keys_.data();
    TextMarker** markers = markers_.data();
    const size_t count = keys_.size();
    if (key >= keys[slot]) {
        for (; slot + 1 < count && keys[slot + 1] <= key; ++slot) {
            keys[slot] = keys[slot + 1];
            markers[slot] = markers[slot + 1];
        }
    } else {
        for (; slot > 0 && keys[slot - 1] > key; --slot) {
            keys[slot] = keys[slot - 1];
            markers[slot] = markers[slot - 1];
        }
    }
    keys[slot] = key;
    markers[slot] = marker;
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
    block->length_ = moved;
    const size_t first = FirstAtOrAfter(keys_, i);
    for (size_t m = first; m < markers_.size(); ++m) {
        markers_[m]->block_ = block.get();
        markers_[m]->index_ -= static_cast<int32_t>(i);
        block->keys_.push_back(keys_[m] - KeyOf(i, 0));
    }
    block->markers_.assign(markers_.begin() + static_cast<ptrdiff_t>(first), markers_.end());
    markers_.resize(first);
    keys_.resize(first);
    SetLength(i);
    text_->LinkAfter(*this, std::move(block));
}

void TextBlock::ShiftMarkers(uint32_t at, int32_t delta) {
    if (delta == 0) {
        return;
    }
    const size_t it = FirstAtOrAfter(keys_, at);
    // On a deletion the markers on [at + delta, at) go; find them before anything shifts.
    const size_t gone = delta < 0 ? FirstAtOrAfter(keys_, int64_t{at} + delta) : it;
    const uint64_t shift = static_cast<uint64_t>(static_cast<int64_t>(delta)) << 32;
    for (size_t m = it; m < markers_.size(); ++m) {
        markers_[m]->index_ += delta;
        keys_[m] += shift;
    }
    if (gone == it) {
        return;
    }
    const auto from = static_cast<ptrdiff_t>(gone);
    const auto to = static_cast<ptrdiff_t>(it);
    std::vector<TextMarker*> detached(markers_.begin() + from, markers_.begin() + to);
    markers_.erase(markers_.begin() + from, markers_.begin() + to);
    keys_.erase(keys_.begin() + from, keys_.begin() + to);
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
