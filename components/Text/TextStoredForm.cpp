// The stored form of a Text.
#include "Text/Text.h"

#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Text/TextError.h"
#include "Utility/UT_StreamHelpers.h"
#include "Utility/UT_Utf8.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

// Stored size of one marker record: serial, offset, reference count.
struct MarkerRecord {
    uint32_t serial;
    uint32_t offset;
    uint32_t references;
};
static_assert(sizeof(MarkerRecord) == 12);

// About how many bytes of characters or marker records go to the stream in one write.
constexpr size_t kWriteBatchBytes = size_t{64} << 10;

UT_TypedError Ok() {
    return UT_TypedError::Ok();
}

} // namespace

void Text::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = VersionMajor;
    minor = VersionMinor;
}

UT_TypedError Text::Write(coll::BinaryOutStream& out, bool inPlace) {
    places_.BeginAsking(changes_);
    for (const auto& list : lists_.Items()) {
        list->BeforeStore();
    }
    places_.EndAsking();
    out.Put(serialCounter_).Put(length_);
    WriteCharacters(out);
    WriteMarkers(out);
    UT_TypedError status = WriteListsAndNames(out, inPlace);
    places_.EndWrite();
    return status;
}

// The characters in their stream form, gathered from the blocks into pieces of about
// kWriteBatchBytes, so that the stream takes a few large writes rather than one for each block.
void Text::WriteCharacters(coll::BinaryOutStream& out) const {
    std::string bytes;
    bytes.reserve(kWriteBatchBytes + 3 * TextBlock::MaxLength);
    for (const TextBlock* block = FirstBlockPtr(); block != nullptr; block = block->Next()) {
        UT_AppendStreamUtf8(bytes, std::u16string_view(block->Chars(), block->Length()));
        if (bytes.size() >= kWriteBatchBytes || block->Next() == nullptr) {
            (void)out.WriteBytes(bytes.data(), bytes.size());
            bytes.clear();
        }
    }
}

uint32_t Text::StorePlace(int32_t offset) {
    return places_.Ask(offset, [this] { return NextSerial(); });
}

void Text::LeaveUnstored(const TextPosition& position) {
    if (position.Mark() != nullptr && position.Mark()->text_ == this) {
        places_.LeaveUnstored(position.Mark());
    }
}

// The markers, the stored places and the records read but not yet taken, merged in text order as
// the markers of a block stand (by index, then serial): the records a marker for each place and
// record would give. A marker whose only handles are ones its lists do not store is left out, as
// it would have been let go.
void Text::WriteMarkers(coll::BinaryOutStream& out) {
    using Place = textstore::StoredPlaces::Place;
    using Unread = textstore::UnreadMarkers::Record;
    const std::span<const Place> places = places_.Places();
    const std::span<const Unread> unread = unread_.Records();
    // A marker's stored count, or nothing when only handles its lists do not store hold it.
    const auto stored = [&](const TextMarker* marker) -> std::optional<uint32_t> {
        const uint32_t held = static_cast<uint32_t>(marker->refs_) + marker->storedRefs_;
        const uint32_t unstored = places_.UnstoredHandles(marker);
        if (unstored == 0) {
            return held;
        }
        return held > unstored ? std::optional(held - unstored) : std::nullopt;
    };
    const auto inText = [&](const Place& place) {
        return place.offset >= 0 && static_cast<uint32_t>(place.offset) < length_;
    };
    const auto untaken = [](const Unread& record) { return record.references > 0; };
    uint32_t markerCount = static_cast<uint32_t>(std::ranges::count_if(places, inText) +
                                                 std::ranges::count_if(unread, untaken));
    for (const TextBlock* block = FirstBlockPtr(); block != nullptr; block = block->Next()) {
        for (const TextMarker* marker : block->Markers()) {
            markerCount += stored(marker).has_value() ? 1 : 0;
        }
    }
    out.Put(markerCount);
    // Records are gathered and handed to the stream a batch at a time.
    constexpr size_t kBatchValues = kWriteBatchBytes / sizeof(uint32_t) / 3 * 3;
    std::vector<uint32_t> batch(kBatchValues);
    uint32_t* next = batch.data();
    const auto put = [&](uint32_t serial, int32_t offset, uint32_t references) {
        const MarkerRecord record{serial, static_cast<uint32_t>(offset), references};
        next[0] = record.serial;
        next[1] = record.offset;
        next[2] = record.references;
        next += 3;
        if (next == batch.data() + kBatchValues) {
            out.Put(batch.data(), kBatchValues);
            next = batch.data();
        }
    };
    size_t nextPlace = 0;
    size_t nextUnread = 0;
    const auto before = [](int32_t offset, uint32_t serial, int32_t limit, uint32_t limitSerial) {
        return offset < limit || (offset == limit && serial < limitSerial);
    };
    const auto putUnread = [&] {
        const Unread& record = unread[nextUnread++];
        if (untaken(record)) {
            put(record.serial, record.offset, record.references);
        }
    };
    const auto recordBefore = [&](int32_t offset, uint32_t serial) {
        return nextUnread < unread.size() &&
               before(unread[nextUnread].offset, unread[nextUnread].serial, offset, serial);
    };
    // Every place and unread record before (offset, serial), in order.
    const auto putBefore = [&](int32_t offset, uint32_t serial) {
        while (nextPlace < places.size() &&
               before(places[nextPlace].offset, places[nextPlace].serial, offset, serial)) {
            const Place& place = places[nextPlace];
            // A record not after the place goes first (it is before the limit too).
            if (nextUnread < unread.size() &&
                !before(place.offset, place.serial, unread[nextUnread].offset,
                        unread[nextUnread].serial)) {
                putUnread();
                continue;
            }
            if (inText(place)) {
                put(place.serial, place.offset, 1);
            }
            ++nextPlace;
        }
        // No place comes first: the records before the limit go as they stand.
        while (recordBefore(offset, serial)) {
            putUnread();
        }
    };
    int32_t blockStart = 0;
    for (const TextBlock* block = FirstBlockPtr(); block != nullptr; block = block->Next()) {
        for (const TextMarker* marker : block->Markers()) {
            const int32_t offset = blockStart + marker->index_;
            putBefore(offset, marker->serial_);
            if (const std::optional<uint32_t> references = stored(marker)) {
                put(marker->serial_, offset, *references);
            }
        }
        blockStart += static_cast<int32_t>(block->Length());
    }
    putBefore(INT32_MAX, UINT32_MAX);
    out.Put(batch.data(), static_cast<size_t>(next - batch.data()));
}

UT_TypedError Text::WriteListsAndNames(coll::BinaryOutStream& out, bool inPlace) {
    // A stream that stopped taking bytes, in the lists or before them, is the write's failure
    // whatever the lists answer.
    const UT_TypedError status = lists_.WriteVersioned(out, inPlace);
    if (!out.Good()) {
        return TextError(TextError::WriteFailed);
    }
    if (!status.IsOk()) {
        return status;
    }

    WriteCounted(out, source_);
    out.Put(static_cast<uint32_t>(named_.size()));
    for (const auto& item : named_) {
        WriteString(out, item->Name());
        WriteTextRange(out, item->Range());
    }
    return out.Good() ? Ok() : TextError(TextError::WriteFailed);
}

UT_TypedError Text::Read(coll::BinaryInStream& in) {
    if (length_ != 0) {
        return TextError(TextError::NotEmpty);
    }
    uint32_t counter = 0;
    uint32_t length = 0;
    in.Get(counter).Get(length);
    if (!in.Good()) {
        return TextError(TextError::ReadFailed);
    }
    serialCounter_ = counter;
    const UT_TypedError status = ReadParts(in, length);
    KeepStoredCounter(counter);
    return status;
}

// Each marker read takes a serial before its stored one replaces it. The counter goes back to
// the stored value, so that a text read and written again stores what it was read from; where a
// marker standing in the text holds a serial past it (a damaged file), to that serial, which a
// later marker must not take again.
void Text::KeepStoredCounter(uint32_t counter) {
    uint32_t highest = std::max(counter, unread_.HighestSerial());
    for (const TextMarker* marker : markers_) {
        if (marker->block_ != nullptr) {
            highest = std::max(highest, marker->serial_);
        }
    }
    serialCounter_ = highest;
}

UT_TypedError Text::ReadParts(coll::BinaryInStream& in, uint32_t length) {
    UT_TypedError status = ReadCharacters(in, length);
    if (status.IsOk()) {
        status = ReadMarkers(in);
    }
    if (!status.IsOk() || !VersionAtLeast(1, 0)) {
        return status;
    }
    status = ReadAttributeLists(in);
    // The source and the named ranges are read even after a list failed to read.
    if (VersionAtLeast(1, 1)) {
        ReadCounted(in, source_);
    } else {
        ReadString(in, source_);
    }
    if (VersionAtLeast(1, 2)) {
        const UT_TypedError named = ReadNamedItems(in);
        if (status.IsOk()) {
            status = named;
        }
    }
    if (status.IsOk() && !in.Good()) {
        status = TextError(TextError::ReadFailed);
    }
    return status;
}

UT_TypedError Text::ReadCharacters(coll::BinaryInStream& in, uint32_t length) {
    // Blocks are made only as characters arrive, so a length the data does not hold costs
    // nothing beyond the data.
    uint32_t remaining = length;
    TextBlock* block = FirstBlockPtr();
    while (remaining > 0) {
        const uint32_t want = std::min(remaining, TextBlock::MaxLength);
        if (block->length_ != 0) {
            auto next = std::make_unique<TextBlock>(*this);
            const size_t got = ReadUtf8(in, next->chars_.data(), want);
            if (got == 0) {
                break;
            }
            next->length_ = static_cast<uint32_t>(got);
            block = next.get();
            LinkAfter(*LastBlockPtr(), std::move(next));
        } else {
            const size_t got = ReadUtf8(in, block->chars_.data(), want);
            block->SetLength(static_cast<uint32_t>(got));
        }
        if (block->length_ < want) {
            break;
        }
        remaining -= want;
    }
    return length_ == length ? Ok() : TextError(TextError::ReadFailed);
}

// The records are kept as they are (textstore::UnreadMarkers) until a position takes one; a file
// whose records are out of the order a writer gives has their markers made at once.
UT_TypedError Text::ReadMarkers(coll::BinaryInStream& in) {
    uint32_t count = 0;
    in.Get(count);
    // A long story holds hundreds of thousands of records: they are read a few hundred at a time,
    // into room asked for once (at most a million records' worth, which a count the data does
    // not hold only reserves: memory is used as records arrive).
    constexpr uint32_t kAtOnce = 256;
    constexpr uint32_t kMostReserved = uint32_t{1} << 20;
    unread_.Reserve(std::min(count, kMostReserved));
    unsigned char bytes[kAtOnce * sizeof(MarkerRecord)];
    for (uint32_t done = 0; done < count && in.Good();) {
        const uint32_t n = std::min(kAtOnce, count - done);
        if (!in.ReadBytes(bytes, n * sizeof(MarkerRecord))) {
            break;
        }
        for (const unsigned char* at = bytes; at < bytes + n * sizeof(MarkerRecord);
             at += sizeof(MarkerRecord)) {
            const MarkerRecord record{coll::detail::DecodeLittleEndian<uint32_t>(at),
                                      coll::detail::DecodeLittleEndian<uint32_t>(at + 4),
                                      coll::detail::DecodeLittleEndian<uint32_t>(at + 8)};
            // A marker must stand on a character; an offset at or past the end names none, so
            // the marker is invalid and the positions stored with its serial read back invalid.
            if (record.offset < length_ && record.references > 0) {
                unread_.Add(
                    {record.serial, static_cast<int32_t>(record.offset), record.references});
            }
        }
        done += n;
    }
    if (!unread_.EndReading()) {
        MakeUnreadMarkers();
    }
    return in.Good() ? Ok() : TextError(TextError::ReadFailed);
}

// Markers are made in text order: the block of the one before, or the next block, mostly holds
// the next one, and only the others are looked for.
void Text::MakeUnreadMarkers() {
    TextBlock* near = nullptr;
    uint32_t nearStart = 0;
    const uint32_t counter = serialCounter_;
    for (const textstore::UnreadMarkers::Record& record : unread_.TakeAll()) {
        const auto offset = static_cast<uint32_t>(record.offset);
        if (near != nullptr && offset >= nearStart + near->Length() && near->Next() != nullptr &&
            offset < nearStart + near->Length() + near->Next()->Length()) {
            nearStart += near->Length();
            near = near->Next();
        }
        TextBlock* block = near;
        uint32_t index = offset - nearStart;
        if (near == nullptr || offset < nearStart || index >= near->Length()) {
            Locate(offset, block, index);
            near = block;
            nearStart = offset - index;
        }
        PlaceReadMarker(record, *block, index);
    }
    serialCounter_ = counter;
}

TextMarker* Text::PlaceReadMarker(const textstore::UnreadMarkers::Record& record, TextBlock& block,
                                  uint32_t index) {
    TextMarker* marker = AcquireMarker();
    marker->serial_ = record.serial;
    marker->storedRefs_ = record.references;
    marker->block_ = &block;
    marker->index_ = static_cast<int32_t>(index);
    block.InsertMarker(marker);
    return marker;
}

// The marker of a record of the serial: made now from an untaken one, or the one a record taken
// before became while it still stands in the text with that serial; none otherwise (the caller
// then looks among the markers).
TextMarker* Text::TakeUnread(uint32_t serial) {
    const size_t at = unread_.Find(serial);
    if (at == textstore::UnreadMarkers::None) {
        return nullptr;
    }
    if (unread_.Taken(at)) {
        TextMarker* made = unread_.MadeFor(at);
        const bool standing = made != nullptr && made->text_ == this && made->block_ != nullptr &&
                              made->serial_ == serial;
        return standing ? made : nullptr;
    }
    const uint32_t counter = serialCounter_;
    TextMarker* marker = AcquireMarker();
    serialCounter_ = counter;
    const textstore::UnreadMarkers::Record record = unread_.Take(at, marker);
    // A layout's words are taken in text order: the block of the one before, or the next, mostly
    // holds the next one.
    TextBlock* block = nullptr;
    uint32_t index = 0;
    const auto offset = static_cast<uint32_t>(record.offset);
    TakenNear& near = takenNear_;
    if (near.block != nullptr && near.changes == changes_ && near.block->Next() != nullptr &&
        offset >= near.start + near.block->Length() &&
        offset < near.start + near.block->Length() + near.block->Next()->Length()) {
        near.start += near.block->Length();
        near.block = near.block->Next();
    }
    if (near.block != nullptr && near.changes == changes_ && offset >= near.start &&
        offset - near.start < near.block->Length()) {
        block = near.block;
        index = offset - near.start;
    } else {
        Locate(record.offset, block, index);
        near = {block, offset - index, changes_};
    }
    marker->serial_ = record.serial;
    marker->storedRefs_ = record.references;
    marker->block_ = block;
    marker->index_ = static_cast<int32_t>(index);
    block->InsertMarker(marker);
    return marker;
}

int32_t Text::UnreadOffset(uint32_t serial) {
    const size_t at = unread_.Find(serial);
    if (at == textstore::UnreadMarkers::None) {
        return -1;
    }
    if (!unread_.Taken(at)) {
        return unread_.Records()[at].offset;
    }
    const TextMarker* made = unread_.MadeFor(at);
    const bool standing = made != nullptr && made->text_ == this && made->block_ != nullptr &&
                          made->serial_ == serial;
    return standing ? static_cast<int32_t>(made->Offset()) : -1;
}

void Text::DropStoredReference(uint32_t serial) {
    const size_t at = unread_.Find(serial);
    if (at == textstore::UnreadMarkers::None) {
        return;
    }
    if (!unread_.Taken(at)) {
        unread_.DropReference(at);
        return;
    }
    TextMarker* made = unread_.MadeFor(at);
    const bool standing = made != nullptr && made->text_ == this && made->block_ != nullptr &&
                          made->serial_ == serial;
    if (standing && made->storedRefs_ > 0 && --made->storedRefs_ == 0 && made->refs_ == 0) {
        ReleaseMarker(made);
    }
}

UT_TypedError Text::ReadAttributeLists(coll::BinaryInStream& in) {
    UT_TypedError status = lists_.ReadVersioned(in);
    // The stream ending inside the lists is the text's read failing, as anywhere else in it.
    if (status == PersistentStorageError(PersistentStorageError::StreamFailed)) {
        status = TextError(TextError::ReadFailed);
    }
    for (const auto& list : lists_.Items()) {
        list->AttachText(*this);
    }
    return status;
}

UT_TypedError Text::ReadNamedItems(coll::BinaryInStream& in) {
    uint32_t count = 0;
    in.Get(count);
    for (uint32_t i = 0; i < count && in.Good(); ++i) {
        auto item = std::make_unique<NamedTextRange>();
        item->Range().Start().SetText(*this);
        item->Range().End().SetText(*this);
        std::string name;
        ReadString(in, name);
        item->SetName(std::move(name));
        ReadTextRange(in, item->Range());
        if (in.Good()) {
            named_.push_back(std::move(item));
        }
    }
    return in.Good() ? Ok() : TextError(TextError::ReadFailed);
}
