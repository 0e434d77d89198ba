#include "Text/TextBlock.h"

#include "Text/Text.h"
#include "Text/TextMarker.h"
#include "Text/TextPosition.h"

#include <algorithm>
#include <cassert>
#include <memory>

namespace {

static_assert(TextBlock::MaxLength <= 256, "a marker's index in its block fits in a byte");

// How many markers stand before index i, the indices being sorted. Without branches on the
// comparisons, which would go either way as often as not.
size_t CountBefore(const std::vector<uint8_t>& indices, int64_t i) {
    if (indices.empty() || i <= 0) {
        return 0;
    }
    if (i > 255) {
        return indices.size();
    }
    const auto index = static_cast<uint8_t>(i);
    const uint8_t* base = indices.data();
    for (size_t count = indices.size(); count > 1;) {
        const size_t half = count / 2;
        base = base[half] < index ? base + half : base;
        count -= half;
    }
    return static_cast<size_t>(base - indices.data()) + (*base < index ? 1 : 0);
}

// First place whose index is at least i.
size_t FirstAtOrAfter(const std::vector<uint8_t>& indices, int64_t i) {
    return CountBefore(indices, i);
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
    // Markers stand by index and, on the same character, by serial.
    const auto index = static_cast<uint8_t>(marker->index_);
    size_t place = CountBefore(indices_, int64_t{index} + 1);
    while (place > 0 && indices_[place - 1] == index &&
           markers_[place - 1]->Serial() > marker->Serial()) {
        --place;
    }
    markers_.insert(markers_.begin() + static_cast<ptrdiff_t>(place), marker);
    indices_.insert(indices_.begin() + static_cast<ptrdiff_t>(place), index);
    text_->serialsFresh_ = false;
}

void TextBlock::RemoveMarker(TextMarker* marker) {
    size_t place = FirstAtOrAfter(indices_, marker->index_);
    while (place < markers_.size() && markers_[place] != marker) {
        ++place;
    }
    assert(place < markers_.size());
    if (place < markers_.size()) {
        markers_.erase(markers_.begin() + static_cast<ptrdiff_t>(place));
        indices_.erase(indices_.begin() + static_cast<ptrdiff_t>(place));
    }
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
    const auto first = static_cast<ptrdiff_t>(FirstAtOrAfter(indices_, i));
    for (auto it = markers_.begin() + first; it != markers_.end(); ++it) {
        (*it)->block_ = block.get();
        (*it)->index_ -= static_cast<int32_t>(i);
        block->indices_.push_back(static_cast<uint8_t>((*it)->index_));
    }
    block->markers_.assign(markers_.begin() + first, markers_.end());
    markers_.erase(markers_.begin() + first, markers_.end());
    indices_.erase(indices_.begin() + first, indices_.end());
    SetLength(i);
    text_->LinkAfter(*this, std::move(block));
}

void TextBlock::ShiftMarkers(uint32_t at, int32_t delta) {
    if (delta == 0) {
        return;
    }
    const auto it = static_cast<ptrdiff_t>(FirstAtOrAfter(indices_, at));
    // On a deletion the markers on [at + delta, at) go; find them before anything shifts.
    const auto gone =
        delta < 0 ? static_cast<ptrdiff_t>(FirstAtOrAfter(indices_, int64_t{at} + delta)) : it;
    for (auto shift = static_cast<size_t>(it); shift < markers_.size(); ++shift) {
        markers_[shift]->index_ += delta;
        indices_[shift] = static_cast<uint8_t>(indices_[shift] + delta);
    }
    if (gone == it) {
        return;
    }
    std::vector<TextMarker*> detached(markers_.begin() + gone, markers_.begin() + it);
    markers_.erase(markers_.begin() + gone, markers_.begin() + it);
    indices_.erase(indices_.begin() + gone, indices_.begin() + it);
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
