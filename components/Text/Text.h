#pragma once

#include "PersistentStorage/Persistent.h"
#include "Text/AttributeList.h"
#include "Text/AttributeListStore.h"
#include "Text/AttributeState.h"
#include "Text/FixedList.h"
#include "Text/StoredPlaces.h"
#include "Text/TextBlock.h"
#include "Text/TextMarker.h"
#include "Text/TextPosition.h"
#include "Text/TextRange.h"
#include "Text/UnreadMarkers.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace textstore {

// A run of consecutive blocks. The offset index is kept over chunks, not blocks, so a block split
// off in the middle of a long text renumbers only the blocks of its chunk. The lists lie inside
// the chunk, the starts right behind its head: locating a character asks for the head, the starts
// and the entries of the likely block at once, all at addresses known from the chunk's own.
struct BlockChunk {
    // The most blocks a chunk holds; a fuller one is halved (or, when appending, a new chunk
    // begins), so it holds one more for a moment.
    static constexpr size_t MaxBlocks = 128;
    template <typename T>
    using List = FixedList<T, MaxBlocks + 1>;

    int64_t length = 0;
    size_t order = 0;
    // The characters in the chunk's blocks before each block.
    List<uint32_t> starts;
    // Where each block keeps its markers and their keys, so that locating a character fetches
    // them along with the block rather than after it. Every block entering the chunk or moving
    // its arrays updates its entry.
    List<BlockArrays> arrays;
    List<std::unique_ptr<TextBlock>> blocks;
    List<uint32_t> lengths;
};
} // namespace textstore

// The store of an article's text: UTF-16 characters in a chain of short TextBlocks, the markers
// behind every TextPosition, the attribute lists riding on the characters, the attribute states
// that follow position objects, the raw source the text was imported from, and named ranges.
//
// Blocks are grouped in chunks of at most 128 blocks, and a Fenwick tree over the chunk lengths
// finds offsets: locating a character and measuring a position cost O(log chunks + 128) rather
// than a walk along the whole chain.
class Text : public PersistentObject {
public:
    static constexpr int16_t VersionMajor = 1;
    static constexpr int16_t VersionMinor = 2;

    Text();
    explicit Text(const char16_t* str);
    explicit Text(std::u16string_view str);
    // Copies the characters, asks each attribute list to copy itself, and copies the named
    // ranges by offset. Markers, serials and listeners are not copied.
    Text(const Text& other);
    Text& operator=(const Text&) = delete;
    // Positions that outlive the text are harmless: their markers are cut loose and go with the
    // last position that holds them.
    virtual ~Text();

    // Stored form: the characters, the markers with their serials, offsets and reference counts,
    // the attribute lists, the raw source and the named ranges. The caller writes and reads the
    // version (WriteVersioned/ReadVersioned); reading needs a text without characters. A stream
    // that ends inside the text's fields gives TextError::ReadFailed (inside its version header,
    // the persistent model's StreamFailed).
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    void CurrentVersion(int16_t& major, int16_t& minor) const override;

    // Characters.
    uint32_t Length() const { return length_; }
    // A position on character i, or an invalid position of the text when i is at or beyond the
    // length (or negative).
    TextPosition PositionAt(int64_t i);
    void MakePosition(TextPosition& result, int64_t i);
    void Append(const char16_t* str);
    void Append(std::u16string_view str);
    void AppendChar(char16_t c);
    // Copies up to n characters from offset `from`; adds a terminating zero only when fewer than
    // n were copied. Returns the number copied.
    uint32_t CopyChars(char16_t* buffer, uint32_t n, uint32_t from) const;
    std::u16string ToString() const;
    // Replaces the raw source with the bytes 1..127 of the file; false when it cannot be opened
    // or a read fails.
    bool ReadFile(const std::string& path);
    const std::string& Source() const { return source_; }
    void SetSource(std::string source) { source_ = std::move(source); }

    // Blocks.
    size_t BlockCount() const { return blockCount_; }
    // The i-th block (a walk over the chunks).
    const TextBlock& BlockAt(size_t i) const;
    TextBlock& FirstBlock() { return *FirstBlockPtr(); }
    const TextBlock& FirstBlock() const { return *FirstBlockPtr(); }

    // Markers.
    TextMarker* AcquireMarker();
    void ReleaseMarker(TextMarker* marker);
    // A position on the first marker with the serial in block order, or an invalid position.
    TextPosition FindMarker(uint32_t serial);
    // The position a stored serial names, read after the text itself: FindMarker, and the
    // marker's stored count gives up the reference the position stands for (as a position read
    // with the text and bound to it). A serial no marker carries gives an invalid position and
    // leaves the serial counter as it was, so a text read and written again stores its counter.
    TextPosition TakeStoredReference(uint32_t serial);
    // The offset of the character a stored serial names while its record is still unread (or
    // the marker its record became still stands with it), with no marker made: -1 otherwise.
    // For a list that keeps stored serials it has not read yet and needs only where they are.
    int32_t UnreadOffset(uint32_t serial);
    // Gives back one stored reference to the serial that a list kept without taking it: the
    // record's count, or that of the marker it became, goes down by one, as a position taken
    // with TakeStoredReference and let go would leave it.
    void DropStoredReference(uint32_t serial);
    // Whether marker records read are still kept unread (none when the markers were made at
    // once, for a file whose records were out of order).
    bool KeepsUnreadRecords() const { return !unread_.Empty(); }
    uint32_t SerialCounter() const { return serialCounter_; }
    // For a list's BeforeStore: the serial the place at `offset` is stored under by the write
    // under way, with no marker made for it (textstore::StoredPlaces); a handle the list holds
    // on a marker but does not store is left out of the marker's stored count (LeaveUnstored).
    uint32_t StorePlace(int32_t offset);
    void LeaveUnstored(const TextPosition& position);
    // Room for up to `places` more StorePlace and `unstored` more LeaveUnstored calls of the
    // write under way, from a list that knows what it will ask: the tables are made once at
    // their size, not grown through fresh memory.
    void ExpectPlaces(size_t places, size_t unstored) { places_.Expect(places, unstored); }
    // The serial StorePlace gave the place at `offset` in the last write, while the characters
    // have not changed since, or 0.
    uint32_t StoredPlaceSerial(int32_t offset) { return places_.SerialAt(offset, changes_); }
    size_t PooledMarkers() const { return pool_.size(); }

    // Attribute lists.
    // The list of that kind and sub-kind, made (at the head) when missing; none for a kind that
    // no one registered.
    AttributeList* GetAttributeList(uint32_t kind, uint32_t sub = 0);
    AttributeList* FindAttributeList(uint32_t kind, uint32_t sub = 0) const;
    void RemoveAttributeList(uint32_t kind, uint32_t sub = 0);
    size_t AttributeListCount() const { return lists_.Count(); }
    AttributeList& AttributeListAt(size_t i) const { return *lists_.Items()[i]; }
    // Adds a list made elsewhere at the end (lists read from a file keep their stored order).
    void AddAttributeList(std::unique_ptr<AttributeList> list);

    // Attribute states following position objects.
    AttributeState* AttachState(const TextPosition& position, uint32_t kind, AttributeStateSet* set,
                                uint32_t sub = 0);
    void DetachState(AttributeState* state);
    void NotifyMoved(const TextPosition& position, int32_t n);
    void NotifyReset(const TextPosition& position);
    // Counts every change of the characters; what was measured at one count holds while it stays.
    uint64_t Changes() const { return changes_; }
    // The last insertion or deletion, for lists that keep offsets of their own: it took
    // Changes() from `before` to `after`, and every offset from `at` on moved by `delta` (the
    // characters [at, at - delta) of a deletion are gone). Offsets measured at `before` are
    // carried to `after` by it alone.
    struct Shift {
        uint64_t before = 0;
        uint64_t after = 0;
        int32_t at = 0;
        int32_t delta = 0;
    };
    const Shift& LastShift() const { return lastShift_; }

    // Named ranges.
    void AddNamedItem(std::string name, const TextRange& range);
    size_t NamedItemCount() const { return named_.size(); }
    NamedTextRange& NamedItemAt(size_t i) const { return *named_[i]; }
    // The first named range that contains the position, or none.
    NamedTextRange* FindNamedItem(const TextPosition& position) const;
    // Replaces the characters of every range with that name by its current value.
    bool RefreshNamedItems(std::string_view name);
    // Removes every range with that name together with its characters.
    bool DeleteNamedItems(std::string_view name);
    // Drops every range with that name and keeps its characters.
    bool ReleaseNamedItems(std::string_view name);
    // Drops every range whose start is no longer valid.
    void PurgeNamedItems();
    std::string NamedItemValue(const NamedTextRange& item) const;

private:
    friend class TextBlock;
    friend class TextPosition;

    struct Listener {
        std::unique_ptr<AttributeState> state;
        // The list that made the state: its states go when the list goes.
        const AttributeList* list;
    };

    // Edits, called by positions.
    bool AllowDelete(const TextRange& range);
    void NotifyInserted(const TextPosition& first, int32_t count);
    void DeleteChars(int64_t offset, int64_t count);
    // Marks the characters' change since Changes() was `before` as the shift of (at, delta).
    void RecordShift(uint64_t before, int64_t at, int64_t delta);

    // Block chain and the offset index over it.
    TextBlock* FirstBlockPtr() const;
    TextBlock* LastBlockPtr() const;
    // The block and index of a character; past the end, the end of the last block.
    void Locate(int64_t offset, TextBlock*& block, uint32_t& index) const;
    int32_t BlockStart(const TextBlock& block) const;
    void BlockLengthChanged(const TextBlock& block, int64_t delta);
    void LinkAfter(const TextBlock& previous, std::unique_ptr<TextBlock> block);
    void SplitChunk(textstore::BlockChunk& chunk, size_t from);
    void RemoveBlock(TextBlock& block);
    // Renumbers the chunks from `from` on and rebuilds the offset index.
    void RenumberChunks(size_t from);

    void AdoptMarker(TextMarker* marker);
    // The serial a marker takes next. A counter read from a damaged file may be about to wrap;
    // the serials that store "no position" (0 and NoSerial) are passed over, or a position on
    // the marker would be lost when the text is saved.
    uint32_t NextSerial();
    // Moves a marker that one handle holds alone to character i, or to the index of the block,
    // as giving it back and taking a fresh one there would: it gets the next serial and stands
    // after the markers already there; past either end of the text it becomes invalid.
    void MoveMarker(TextMarker& marker, int64_t i);
    void MoveMarker(TextMarker& marker, TextBlock* block, int32_t index);
    void WriteCharacters(coll::BinaryOutStream& out) const;
    void WriteMarkers(coll::BinaryOutStream& out);
    UT_TypedError WriteListsAndNames(coll::BinaryOutStream& out, bool inPlace);
    UT_TypedError ReadParts(coll::BinaryInStream& in, uint32_t length);
    void KeepStoredCounter(uint32_t counter);
    UT_TypedError ReadCharacters(coll::BinaryInStream& in, uint32_t length);
    UT_TypedError ReadMarkers(coll::BinaryInStream& in);
    void MakeUnreadMarkers();
    TextMarker* PlaceReadMarker(const textstore::UnreadMarkers::Record& record, TextBlock& block,
                                uint32_t index);
    TextMarker* TakeUnread(uint32_t serial);
    UT_TypedError ReadAttributeLists(coll::BinaryInStream& in);
    UT_TypedError ReadNamedItems(coll::BinaryInStream& in);
    void ForgetStates(const AttributeList* list);
    // The states that followed one position object follow another (moved into) or none
    // (destroyed, or bound to another text): they stay where they stand.
    void RefollowPosition(const TextPosition& from, const TextPosition& to);
    void UnfollowPosition(const TextPosition& position);
    // The states of a position object, or none.
    std::vector<Listener>* ListenersOf(const TextPosition& position);
    void ListenersChanged() { lastFollowed_ = nullptr; }

    std::vector<TextMarker*> pool_;
    // Every marker that belongs to the text, wherever it is; the text frees them when it goes.
    // A layout adds one for each word it sets: a deque grows without copying what it holds.
    std::deque<TextMarker*> markers_;
    std::vector<std::unique_ptr<textstore::BlockChunk>> chunks_;
    // Fenwick tree over the chunk lengths (1-based), padded past the last chunk with entries no
    // offset reaches, up to every node a descent from the highest power of two can read.
    std::vector<int64_t> index_;
    size_t blockCount_ = 1;
    uint32_t length_ = 0;
    uint32_t serialCounter_ = 0;
    textstore::AttributeListStore lists_;
    // The states by the position object they follow; under none, those that follow nothing.
    std::unordered_map<const TextPosition*, std::vector<Listener>> listeners_;
    // The entry found last, until the map changes: a walk asks for one position over and over.
    const TextPosition* lastFollowed_ = nullptr;
    std::vector<Listener>* lastListeners_ = nullptr;
    uint64_t changes_ = 0;
    Shift lastShift_;
    textstore::StoredPlaces places_;
    textstore::UnreadMarkers unread_;
    // The block the record taken last stands in and its start, while the characters stay.
    struct TakenNear {
        TextBlock* block = nullptr;
        uint32_t start = 0;
        uint64_t changes = 0;
    };
    TakenNear takenNear_;
    std::string source_;
    std::vector<std::unique_ptr<NamedTextRange>> named_;
    // (serial, marker) of every valid marker, by serial and then in block order; built when a
    // serial is looked up and dropped when valid markers come or go.
    std::vector<std::pair<uint32_t, TextMarker*>> serials_;
    bool serialsFresh_ = false;
    // The index in serials_ (made first when stale) of the first entry of the serial, or of the
    // entry after where it would stand.
    size_t SerialIndex(uint32_t serial);
    // Where TakeStoredReference looks first: past the entry it found last.
    size_t serialHint_ = 0;
};
