#include "Text/Text.h"
#include "Text/SerialOrder.h"

#include "Utility/UT_Touch.h"
#include "Utility/UT_Utf8.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <fstream>
#include <limits>

namespace {

constexpr size_t ChunkBlocks = textstore::BlockChunk::MaxBlocks;

// The entries of the offset tree past the last chunk: no offset reaches them.
constexpr int64_t PastTheChunks = std::numeric_limits<int64_t>::max();

// Nodes of the offset tree over n chunks (1-based, with room for every node its descent reads).
size_t TreeSize(size_t n) {
    return 2 * std::bit_floor(n);
}

} // namespace

Text::Text() {
    auto chunk = std::make_unique<textstore::BlockChunk>();
    auto block = std::make_unique<TextBlock>(*this);
    block->chunk_ = chunk.get();
    chunk->arrays.push_back(block->Arrays());
    chunk->blocks.push_back(std::move(block));
    chunk->lengths.push_back(0);
    chunk->starts.push_back(0);
    chunks_.push_back(std::move(chunk));
    index_.assign(TreeSize(1), 0);
}

Text::Text(const char16_t* str) : Text() {
    Append(str);
}

Text::Text(std::u16string_view str) : Text() {
    Append(str);
}

Text::Text(const Text& other) : Text() {
    source_ = other.source_;
    const TextBlock* from = other.FirstBlockPtr();
    FirstBlockPtr()->InsertChars(from->Chars(), from->Length(), 0);
    for (from = from->Next(); from != nullptr; from = from->Next()) {
        auto block = std::make_unique<TextBlock>(*this);
        std::copy(from->chars_.begin(), from->chars_.begin() + from->length_,
                  block->chars_.begin());
        block->length_ = from->length_;
        LinkAfter(*LastBlockPtr(), std::move(block));
    }
    for (const auto& list : other.lists_.Items()) {
        list->CopyInto(*this);
    }
    for (const auto& item : other.named_) {
        const TextRange& range = item->Range();
        AddNamedItem(item->Name(), TextRange(PositionAt(range.Start().Offset()),
                                             PositionAt(range.End().Offset())));
    }
}

Text::~Text() {
    // Everything that holds positions goes first, so that their markers return to the pool.
    named_.clear();
    std::vector<std::unique_ptr<AttributeState>> states;
    for (auto& [position, entry] : listeners_) {
        if (position != nullptr) {
            position->SetFollowed(false);
        }
        for (Listener& listener : entry) {
            states.push_back(std::move(listener.state));
        }
    }
    listeners_.clear();
    ListenersChanged();
    states.clear();
    // The lists' words that kept stored serials unread need give nothing back now.
    unread_.Clear();
    lists_.Items().clear();
    // Markers still held by positions outside are cut loose: they then belong to no text and go
    // with the last position that lets them go.
    for (TextMarker* marker : markers_) {
        if (marker->refs_ > 0) {
            marker->text_ = nullptr;
            marker->block_ = nullptr;
            marker->index_ = -1;
            marker->storedRefs_ = 0;
        } else {
            delete marker;
        }
    }
}

// Characters ---------------------------------------------------------------------------------

TextPosition Text::PositionAt(int64_t i) {
    if (i < 0 || i >= length_) {
        return TextPosition(AcquireMarker());
    }
    TextBlock* block = nullptr;
    uint32_t index = 0;
    Locate(i, block, index);
    TextMarker* marker = AcquireMarker();
    marker->block_ = block;
    marker->index_ = static_cast<int32_t>(index);
    block->InsertMarker(marker);
    return TextPosition(marker);
}

void Text::MakePosition(TextPosition& result, int64_t i) {
    result.Take(PositionAt(i));
}

void Text::Append(const char16_t* str) {
    if (str != nullptr) {
        Append(std::u16string_view(str));
    }
}

void Text::Append(std::u16string_view str) {
    if (str.empty()) {
        return;
    }
    const uint32_t at = length_;
    const uint64_t before = changes_;
    TextBlock& last = *LastBlockPtr();
    last.InsertString(str.data(), static_cast<uint32_t>(str.size()), last.length_);
    RecordShift(before, at, static_cast<int64_t>(str.size()));
    if (lists_.Count() != 0) {
        NotifyInserted(PositionAt(at), static_cast<int32_t>(str.size()));
    }
}

void Text::AppendChar(char16_t c) {
    Append(std::u16string_view(&c, 1));
}

uint32_t Text::CopyChars(char16_t* buffer, uint32_t n, uint32_t from) const {
    uint32_t copied = 0;
    if (from < length_) {
        TextBlock* block = nullptr;
        uint32_t index = 0;
        Locate(from, block, index);
        for (; copied < n && block != nullptr; block = block->Next(), index = 0) {
            const TextBlock& b = *block;
            const uint32_t take = std::min(n - copied, b.length_ - index);
            std::copy(b.chars_.begin() + index, b.chars_.begin() + index + take, buffer + copied);
            copied += take;
        }
    }
    if (copied < n) {
        buffer[copied] = 0;
    }
    return copied;
}

std::u16string Text::ToString() const {
    std::u16string out;
    out.reserve(length_);
    for (const TextBlock* block = FirstBlockPtr(); block != nullptr; block = block->Next()) {
        out.append(block->Chars(), block->Length());
    }
    return out;
}

bool Text::ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    source_.clear();
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c >= 1 && c <= 127) {
            source_.push_back(static_cast<char>(c));
        }
    }
    return !in.bad();
}

// Block chain -------------------------------------------------------------------------------

TextBlock* Text::FirstBlockPtr() const {
    return chunks_.front()->blocks.front().get();
}

TextBlock* Text::LastBlockPtr() const {
    return chunks_.back()->blocks.back().get();
}

const TextBlock& Text::BlockAt(size_t i) const {
    for (const auto& chunk : chunks_) {
        if (i < chunk->blocks.size()) {
            return *chunk->blocks[i];
        }
        i -= chunk->blocks.size();
    }
    return *LastBlockPtr();
}

namespace {

// Reads the block's length and its first key, and asks for the next lines of its keys and of its
// markers (the second by address: the buffer may hold fewer). The two loads wait together, where
// the marker's insertion would wait for the block and then for the keys.
void FetchBlock(const TextBlock* block, const textstore::BlockArrays& arrays) {
    constexpr uintptr_t Line = 64;
    const auto at = reinterpret_cast<uintptr_t>(arrays.buffer);
    UT_Touch(block->Length());
    UT_Touch(*reinterpret_cast<const uint64_t*>(at));
    __builtin_prefetch(reinterpret_cast<const void*>(at + Line));
    __builtin_prefetch(reinterpret_cast<const void*>(at + arrays.bytes / 2));
    __builtin_prefetch(reinterpret_cast<const void*>(at + arrays.bytes / 2 + Line));
}

// Asks for the chunk's head and starts, and for the entries of block `guess`, where blocks of the
// text's mean length would hold the offset (blocks are mostly near full). No address waits for a
// field of the chunk.
void FetchHead(const textstore::BlockChunk& chunk, int64_t guess) {
    constexpr uintptr_t Line = 64;
    const auto head = reinterpret_cast<uintptr_t>(&chunk);
    const auto end = reinterpret_cast<uintptr_t>(chunk.starts.data() + chunk.starts.capacity());
    for (uintptr_t line = head; line < end; line += Line) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
    const auto s = std::min(static_cast<size_t>(guess), textstore::BlockChunk::MaxBlocks);
    __builtin_prefetch(chunk.arrays.data() + s);
    __builtin_prefetch(chunk.blocks.data() + s);
}

} // namespace

void Text::Locate(int64_t offset, TextBlock*& block, uint32_t& index) const {
    // Down the tree to the chunk, then through the chunk's block starts to the block. Offsets
    // looked for come in no order, so both searches choose without branching.
    const size_t n = chunks_.size();
    const int64_t* tree = index_.data();
    size_t pos = 0;
    int64_t rest = offset;
    for (size_t step = std::bit_floor(n); step != 0; step >>= 1) {
        const int64_t sum = tree[pos + step];
        // All ones when the offset lies beyond the node's chunks.
        const int64_t beyond = -static_cast<int64_t>(sum <= rest);
        pos += step & static_cast<size_t>(beyond);
        rest -= sum & beyond;
    }
    if (pos < n) {
        const textstore::BlockChunk& chunk = *chunks_[pos];
        const uint32_t* starts = chunk.starts.data();
        FetchHead(chunk, rest * static_cast<int64_t>(blockCount_) / (int64_t{length_} + 1));
        const size_t count = chunk.starts.size();
        // The last block starting at or before the offset (the first starts at 0) holds it,
        // unless the chunk ends first.
        const uint32_t* at = starts;
        for (size_t left = count; left > 1;) {
            const size_t half = left / 2;
            at = at[half] <= rest ? at + half : at;
            left -= half;
        }
        const auto s = static_cast<size_t>(at - starts);
        // Where the block ends: the next one's start, read with this one's.
        const int64_t end = s + 1 < count ? int64_t{starts[s + 1]} : chunk.length;
        if (rest < end) {
            // The block and its markers are read next: fetch them together.
            block = chunk.blocks[s].get();
            FetchBlock(block, chunk.arrays[s]);
            index = static_cast<uint32_t>(rest - *at);
            return;
        }
    }
    block = LastBlockPtr();
    index = block->length_;
}

int32_t Text::BlockStart(const TextBlock& block) const {
    const textstore::BlockChunk& chunk = *block.chunk_;
    int64_t sum = 0;
    for (size_t j = chunk.order; j > 0; j &= j - 1) {
        sum += index_[j];
    }
    return static_cast<int32_t>(sum + chunk.starts[block.slot_]);
}

void Text::BlockLengthChanged(const TextBlock& block, int64_t delta) {
    length_ = static_cast<uint32_t>(length_ + delta);
    textstore::BlockChunk& chunk = *block.chunk_;
    chunk.lengths[block.slot_] = block.length_;
    for (size_t s = block.slot_ + 1; s < chunk.starts.size(); ++s) {
        chunk.starts[s] = static_cast<uint32_t>(chunk.starts[s] + delta);
    }
    chunk.length += delta;
    ++changes_;
    for (size_t j = chunk.order + 1; j <= chunks_.size(); j += j & (~j + 1)) {
        index_[j] += delta;
    }
}

void Text::LinkAfter(const TextBlock& previous, std::unique_ptr<TextBlock> block) {
    textstore::BlockChunk& chunk = *previous.chunk_;
    const size_t slot = previous.slot_ + 1;
    const bool appending = slot == chunk.blocks.size() && chunk.order + 1 == chunks_.size();
    const uint32_t length = block->length_;
    const textstore::BlockArrays arrays = block->Arrays();
    block->chunk_ = &chunk;
    chunk.blocks.insert(chunk.blocks.begin() + static_cast<std::ptrdiff_t>(slot), std::move(block));
    chunk.lengths.insert(chunk.lengths.begin() + static_cast<std::ptrdiff_t>(slot), length);
    chunk.arrays.insert(chunk.arrays.begin() + static_cast<std::ptrdiff_t>(slot), arrays);
    // The new block starts where the previous one ends; the length change below moves the rest.
    chunk.starts.insert(chunk.starts.begin() + static_cast<std::ptrdiff_t>(slot),
                        chunk.starts[slot - 1] + chunk.lengths[slot - 1]);
    for (size_t s = slot; s < chunk.blocks.size(); ++s) {
        chunk.blocks[s]->slot_ = s;
    }
    ++blockCount_;
    serialsFresh_ = false;
    BlockLengthChanged(*chunk.blocks[slot], length);
    if (chunk.blocks.size() > ChunkBlocks) {
        // A text built by appending keeps full chunks; edits in the middle halve them.
        SplitChunk(chunk, appending ? chunk.blocks.size() - 1 : chunk.blocks.size() / 2);
    }
}

void Text::SplitChunk(textstore::BlockChunk& chunk, size_t from) {
    auto next = std::make_unique<textstore::BlockChunk>();
    for (size_t s = from; s < chunk.blocks.size(); ++s) {
        TextBlock& block = *chunk.blocks[s];
        block.chunk_ = next.get();
        block.slot_ = s - from;
        next->lengths.push_back(chunk.lengths[s]);
        next->starts.push_back(static_cast<uint32_t>(next->length));
        next->arrays.push_back(chunk.arrays[s]);
        next->length += chunk.lengths[s];
        next->blocks.push_back(std::move(chunk.blocks[s]));
    }
    chunk.blocks.resize(from);
    chunk.lengths.resize(from);
    chunk.starts.resize(from);
    chunk.arrays.resize(from);
    chunk.length -= next->length;
    const size_t order = chunk.order + 1;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(order), std::move(next));
    RenumberChunks(order);
}

void Text::RemoveBlock(TextBlock& block) {
    assert(&block != FirstBlockPtr() && block.length_ == 0 && block.markers_.Empty());
    textstore::BlockChunk& chunk = *block.chunk_;
    const size_t slot = block.slot_;
    chunk.blocks.erase(chunk.blocks.begin() + static_cast<std::ptrdiff_t>(slot));
    chunk.lengths.erase(chunk.lengths.begin() + static_cast<std::ptrdiff_t>(slot));
    // An empty block: the starts after it stay as they are.
    chunk.starts.erase(chunk.starts.begin() + static_cast<std::ptrdiff_t>(slot));
    chunk.arrays.erase(chunk.arrays.begin() + static_cast<std::ptrdiff_t>(slot));
    for (size_t s = slot; s < chunk.blocks.size(); ++s) {
        chunk.blocks[s]->slot_ = s;
    }
    --blockCount_;
    if (chunk.blocks.empty()) {
        // Never the first chunk: it holds the first block.
        const size_t order = chunk.order;
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(order));
        RenumberChunks(order);
    }
}

void Text::RenumberChunks(size_t from) {
    for (size_t i = from; i < chunks_.size(); ++i) {
        chunks_[i]->order = i;
    }
    const size_t n = chunks_.size();
    index_.assign(TreeSize(n), PastTheChunks);
    index_[0] = 0;
    std::fill(index_.begin() + 1, index_.begin() + static_cast<std::ptrdiff_t>(n) + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        index_[i] += chunks_[i - 1]->length;
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n) {
            index_[parent] += index_[i];
        }
    }
}

void Text::DeleteChars(int64_t offset, int64_t count) {
    if (offset < 0 || offset >= length_) {
        return;
    }
    const uint64_t before = changes_;
    const int64_t length = length_;
    TextBlock* block = nullptr;
    uint32_t index = 0;
    Locate(offset, block, index);
    while (count > 0 && block != nullptr) {
        const int64_t before = block->length_;
        const int64_t end = std::min<int64_t>(index + count, TextBlock::MaxLength);
        const uint32_t deleted = block->DeleteRange(index, static_cast<uint32_t>(end));
        if (index + count < before) {
            break;
        }
        count -= deleted;
        index = 0;
        TextBlock* next = block->Next();
        // Only the first block may stay empty.
        if (block->length_ == 0 && block != FirstBlockPtr()) {
            RemoveBlock(*block);
        }
        block = next;
    }
    RecordShift(before, offset, int64_t{length_} - length);
    const auto& lists = lists_.Items();
    for (size_t i = 0; i < lists.size(); ++i) {
        lists[i]->Deleted(static_cast<int32_t>(offset), static_cast<int32_t>(length - length_));
    }
}

void Text::RecordShift(uint64_t before, int64_t at, int64_t delta) {
    lastShift_ = Shift{before, changes_, static_cast<int32_t>(at), static_cast<int32_t>(delta)};
    unread_.Shift(static_cast<int32_t>(at), static_cast<int32_t>(delta));
}

// Markers ------------------------------------------------------------------------------------

TextMarker* Text::AcquireMarker() {
    TextMarker* marker = nullptr;
    if (!pool_.empty()) {
        marker = pool_.back();
        pool_.pop_back();
    } else {
        marker = new TextMarker;
        marker->text_ = this;
        markers_.push_back(marker);
    }
    marker->serial_ = NextSerial();
    marker->index_ = -1;
    marker->block_ = nullptr;
    marker->storedRefs_ = 0;
    return marker;
}

uint32_t Text::NextSerial() {
    ++serialCounter_;
    while (serialCounter_ == 0 || serialCounter_ == TextPosition::NoSerial) {
        ++serialCounter_;
    }
    return serialCounter_;
}

void Text::ReleaseMarker(TextMarker* marker) {
    assert(marker->text_ == this);
    if (marker->block_ != nullptr) {
        marker->block_->RemoveMarker(marker);
    }
    marker->block_ = nullptr;
    marker->index_ = -1;
    marker->storedRefs_ = 0;
    pool_.push_back(marker);
}

void Text::AdoptMarker(TextMarker* marker) {
    marker->text_ = this;
    marker->block_ = nullptr;
    markers_.push_back(marker);
}

void Text::MoveMarker(TextMarker& marker, int64_t i) {
    if (i < 0 || i >= length_) {
        MoveMarker(marker, nullptr, -1);
        return;
    }
    TextBlock* block = nullptr;
    uint32_t index = 0;
    Locate(i, block, index);
    MoveMarker(marker, block, static_cast<int32_t>(index));
}

void Text::MoveMarker(TextMarker& marker, TextBlock* block, int32_t index) {
    if (block != nullptr && marker.block_ == block) {
        block->MoveMarker(&marker, index, NextSerial());
        return;
    }
    if (marker.block_ != nullptr) {
        marker.block_->RemoveMarker(&marker);
    }
    marker.serial_ = NextSerial();
    marker.block_ = block;
    marker.index_ = block != nullptr ? index : -1;
    if (block != nullptr) {
        block->InsertMarker(&marker);
    }
}

// The table is the markers in block order, sorted by serial keeping that order among equal
// serials (serials read from a file may repeat; the first marker wins). It is built from the
// blocks' keys, which hold the serials beside the markers, so no marker is visited; markers a
// text makes, and files we write, have their serials rising along the text nearly everywhere,
// so the sort has little to do. A layout read back looks its words up in text order, each
// close to the one before.
size_t Text::SerialIndex(uint32_t serial) {
    if (!serialsFresh_) {
        size_t count = 0;
        for (const TextBlock* block = FirstBlockPtr(); block != nullptr; block = block->Next()) {
            count += block->markers_.Size();
        }
        serials_.clear();
        serials_.reserve(count);
        for (const TextBlock* block = FirstBlockPtr(); block != nullptr; block = block->Next()) {
            const uint64_t* keys = block->markers_.Keys();
            TextMarker* const* markers = block->markers_.Markers();
            for (size_t m = 0; m < block->markers_.Size(); ++m) {
                serials_.emplace_back(static_cast<uint32_t>(keys[m]), markers[m]);
            }
        }
        textstore::SortBySerialKeepingOrder(serials_);
        serialsFresh_ = true;
        serialHint_ = 0;
    }
    const auto it = std::ranges::lower_bound(serials_, serial, {},
                                             [](const auto& entry) { return entry.first; });
    return static_cast<size_t>(it - serials_.begin());
}

TextPosition Text::FindMarker(uint32_t serial) {
    if (TextMarker* unread = TakeUnread(serial)) {
        return TextPosition(unread);
    }
    const size_t at = SerialIndex(serial);
    if (at == serials_.size() || serials_[at].first != serial) {
        return TextPosition(AcquireMarker());
    }
    return TextPosition(serials_[at].second);
}

// A layout's words are read in text order with their serials rising, so the serial asked for
// mostly lies a little after the one found last (the next entry, or a line's words further on):
// it is looked for from there in steps that double, before a search of the whole table.
TextPosition Text::TakeStoredReference(uint32_t serial) {
    if (TextMarker* unread = TakeUnread(serial)) {
        TextPosition position(unread);
        if (unread->storedRefs_ > 0) {
            --unread->storedRefs_;
        }
        return position;
    }
    size_t at = serials_.size();
    const auto serialOf = [](const auto& entry) { return entry.first; };
    if (serialsFresh_ && serialHint_ < serials_.size() && serials_[serialHint_].first <= serial &&
        (serialHint_ == 0 || serials_[serialHint_ - 1].first < serial)) {
        size_t low = serialHint_;
        size_t step = 1;
        while (low + step < serials_.size() && serials_[low + step].first < serial) {
            low += step;
            step *= 2;
        }
        const auto from = serials_.begin() + static_cast<ptrdiff_t>(low);
        const auto to =
            serials_.begin() + static_cast<ptrdiff_t>(std::min(low + step + 1, serials_.size()));
        at = static_cast<size_t>(std::ranges::lower_bound(from, to, serial, {}, serialOf) -
                                 serials_.begin());
    } else {
        at = SerialIndex(serial);
    }
    TextPosition position;
    if (at < serials_.size() && serials_[at].first == serial) {
        position = TextPosition(serials_[at].second);
        serialHint_ = at + 1;
    } else {
        // No marker carries the serial: an invalid one, whose serial is never stored.
        const uint32_t counter = serialCounter_;
        position = TextPosition(AcquireMarker());
        serialCounter_ = counter;
    }
    if (position.Mark()->storedRefs_ > 0) {
        --position.Mark()->storedRefs_;
    }
    return position;
}

// Attribute lists ----------------------------------------------------------------------------

AttributeList* Text::FindAttributeList(uint32_t kind, uint32_t sub) const {
    for (const auto& list : lists_.Items()) {
        if (list->KindId() == kind && list->SubKind() == sub) {
            return list.get();
        }
    }
    return nullptr;
}

AttributeList* Text::GetAttributeList(uint32_t kind, uint32_t sub) {
    if (AttributeList* list = FindAttributeList(kind, sub)) {
        return list;
    }
    std::unique_ptr<AttributeList> list = CreateAttributeList(kind);
    if (list == nullptr) {
        return nullptr;
    }
    list->SetSubKind(sub);
    auto& lists = lists_.Items();
    lists.insert(lists.begin(), std::move(list));
    return lists.front().get();
}

void Text::RemoveAttributeList(uint32_t kind, uint32_t sub) {
    auto& lists = lists_.Items();
    const auto it = std::find_if(lists.begin(), lists.end(), [&](const auto& list) {
        return list->KindId() == kind && list->SubKind() == sub;
    });
    if (it == lists.end()) {
        return;
    }
    // The states walking the list would be left walking nothing.
    ForgetStates(it->get());
    std::unique_ptr<AttributeList> gone = std::move(*it);
    lists.erase(it);
}

void Text::AddAttributeList(std::unique_ptr<AttributeList> list) {
    if (list != nullptr) {
        lists_.Items().push_back(std::move(list));
    }
}

bool Text::AllowDelete(const TextRange& range) {
    const auto& lists = lists_.Items();
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!lists[i]->AllowDelete(range)) {
            return false;
        }
    }
    return true;
}

void Text::NotifyInserted(const TextPosition& first, int32_t count) {
    const auto& lists = lists_.Items();
    if (lists.empty()) {
        return;
    }
    const TextRange range(first, count == 1 ? first : first + (count - 1));
    for (size_t i = 0; i < lists.size(); ++i) {
        lists[i]->Inserted(range);
    }
}

// Attribute states ---------------------------------------------------------------------------

AttributeState* Text::AttachState(const TextPosition& position, uint32_t kind,
                                  AttributeStateSet* set, uint32_t sub) {
    AttributeList* list = FindAttributeList(kind, sub);
    if (list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<AttributeState> state = list->CreateState();
    if (state == nullptr) {
        return nullptr;
    }
    AttributeState* raw = state.get();
    raw->SetOwner(set);
    raw->Reset(position);
    // Only a position of this text is followed here; the others' states follow nothing.
    const TextPosition* key = position.GetText() == this ? &position : nullptr;
    listeners_[key].push_back(Listener{std::move(state), list});
    ListenersChanged();
    if (key != nullptr) {
        key->SetFollowed(true);
    }
    return raw;
}

void Text::DetachState(AttributeState* state) {
    for (auto entry = listeners_.begin(); entry != listeners_.end(); ++entry) {
        auto& states = entry->second;
        const auto it = std::find_if(states.begin(), states.end(),
                                     [&](const Listener& l) { return l.state.get() == state; });
        if (it == states.end()) {
            continue;
        }
        std::unique_ptr<AttributeState> gone = std::move(it->state);
        states.erase(it);
        if (states.empty()) {
            if (entry->first != nullptr) {
                entry->first->SetFollowed(false);
            }
            listeners_.erase(entry);
        }
        ListenersChanged();
        return;
    }
}

void Text::ForgetStates(const AttributeList* list) {
    std::vector<std::unique_ptr<AttributeState>> gone;
    for (auto entry = listeners_.begin(); entry != listeners_.end();) {
        auto& states = entry->second;
        for (auto it = states.begin(); it != states.end();) {
            if (it->list == list) {
                gone.push_back(std::move(it->state));
                it = states.erase(it);
            } else {
                ++it;
            }
        }
        if (states.empty() && entry->first != nullptr) {
            entry->first->SetFollowed(false);
        }
        entry = states.empty() ? listeners_.erase(entry) : std::next(entry);
    }
    ListenersChanged();
}

void Text::RefollowPosition(const TextPosition& from, const TextPosition& to) {
    const auto entry = listeners_.find(&from);
    if (entry == listeners_.end()) {
        to.SetFollowed(listeners_.contains(&to));
        return;
    }
    std::vector<Listener> states = std::move(entry->second);
    listeners_.erase(entry);
    // A position assigned to keeps the states it had and takes the other's after them.
    auto& kept = listeners_[&to];
    for (Listener& listener : states) {
        kept.push_back(std::move(listener));
    }
    ListenersChanged();
    from.SetFollowed(false);
    to.SetFollowed(true);
}

void Text::UnfollowPosition(const TextPosition& position) {
    position.SetFollowed(false);
    const auto entry = listeners_.find(&position);
    if (entry == listeners_.end()) {
        return;
    }
    std::vector<Listener> states = std::move(entry->second);
    listeners_.erase(entry);
    auto& loose = listeners_[nullptr];
    for (Listener& listener : states) {
        loose.push_back(std::move(listener));
    }
    ListenersChanged();
}

std::vector<Text::Listener>* Text::ListenersOf(const TextPosition& position) {
    if (lastFollowed_ != &position) {
        const auto entry = listeners_.find(&position);
        if (entry == listeners_.end()) {
            return nullptr;
        }
        lastFollowed_ = &position;
        lastListeners_ = &entry->second;
    }
    return lastListeners_;
}

void Text::NotifyMoved(const TextPosition& position, int32_t n) {
    // By index and looked up again on every step: a state's owner may detach states meanwhile.
    for (size_t i = 0;; ++i) {
        const std::vector<Listener>* states = ListenersOf(position);
        if (states == nullptr || i >= states->size()) {
            return;
        }
        (*states)[i].state->MovedTo(position, n);
    }
}

void Text::NotifyReset(const TextPosition& position) {
    for (size_t i = 0;; ++i) {
        const std::vector<Listener>* states = ListenersOf(position);
        if (states == nullptr || i >= states->size()) {
            return;
        }
        (*states)[i].state->Reset(position);
    }
}

// Named ranges -------------------------------------------------------------------------------

void Text::AddNamedItem(std::string name, const TextRange& range) {
    named_.push_back(std::make_unique<NamedTextRange>(std::move(name), range));
}

NamedTextRange* Text::FindNamedItem(const TextPosition& position) const {
    for (const auto& item : named_) {
        if (item->Range().Contains(position)) {
            return item.get();
        }
    }
    return nullptr;
}

void Text::PurgeNamedItems() {
    std::vector<std::unique_ptr<NamedTextRange>> gone;
    for (auto it = named_.begin(); it != named_.end();) {
        if (!(*it)->refreshing_ && !(*it)->Range().Start().IsValid()) {
            gone.push_back(std::move(*it));
            it = named_.erase(it);
        } else {
            ++it;
        }
    }
}

std::string Text::NamedItemValue(const NamedTextRange& item) const {
    const AttributeList* styles = FindAttributeList(1, 0);
    return styles != nullptr ? styles->NamedItemValue(item.Name()) : std::string();
}

bool Text::RefreshNamedItems(std::string_view name) {
    bool any = false;
    for (size_t i = 0; i < named_.size(); ++i) {
        NamedTextRange* item = named_[i].get();
        if (item->Name() != name) {
            continue;
        }
        any = true;
        TextRange& range = item->Range();
        // A range without a start has no place to show a value; the next deletion drops it.
        if (!range.Start().IsPlaced()) {
            continue;
        }
        item->refreshing_ = true;
        // The old characters go whole, the end character too, so that refreshing twice
        // leaves nothing of the first value behind.
        TextPosition at(range.Start());
        if (range.End().IsPlaced() && range.End() >= range.Start()) {
            at.Delete(range.End().Offset() - at.Offset() + 1);
        }
        const int32_t offset = at.IsPlaced() ? at.Offset() : static_cast<int32_t>(length_);
        const std::u16string value = UT_Utf16FromUtf8(NamedItemValue(*item));
        TextPosition first;
        if (value.empty()) {
            first = PositionAt(offset);
        } else if (at.IsPlaced()) {
            first = at.InsertString(value);
        } else {
            Append(value);
            first = PositionAt(offset);
        }
        range.Start() = first;
        range.End() = first + (static_cast<int32_t>(value.size()) - 1);
        item->refreshing_ = false;
        // Deleting may have dropped ranges before this one.
        i = static_cast<size_t>(std::find_if(named_.begin(), named_.end(),
                                             [&](const auto& p) { return p.get() == item; }) -
                                named_.begin());
    }
    return any;
}

bool Text::DeleteNamedItems(std::string_view name) {
    bool any = false;
    for (;;) {
        const auto it = std::find_if(named_.begin(), named_.end(),
                                     [&](const auto& item) { return item->Name() == name; });
        if (it == named_.end()) {
            return any;
        }
        any = true;
        std::unique_ptr<NamedTextRange> item = std::move(*it);
        named_.erase(it);
        const TextRange& range = item->Range();
        if (range.Start().IsPlaced() && range.End().IsPlaced() && range.Start() <= range.End()) {
            TextPosition at(range.Start());
            at.Delete(range.End().Offset() - at.Offset() + 1);
        }
    }
}

bool Text::ReleaseNamedItems(std::string_view name) {
    const size_t before = named_.size();
    std::erase_if(named_, [&](const auto& item) { return item->Name() == name; });
    return named_.size() != before;
}
