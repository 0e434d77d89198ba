#include "Typesetter/TypesettingAttributes.h"

#include "Collections/BinaryStream.h"
#include "Debug/IndentStream.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "PersistentStorage/StorageAccess.h"
#include "Text/Text.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/StoredBytesBuf.h"
#include "Typesetter/TypesetCursor.h"
#include "Utility/UT_FactoryTable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace {

// Spaces that set a dumped line off from the list around it.
constexpr int32_t kLineIndent = 4;

// Lines left in the book's file are written back from reads of this size.
constexpr uint64_t kFileRunPiece = uint64_t{64} << 10;

template <class T>
T Decode(const unsigned char* bytes) {
    return coll::detail::DecodeLittleEndian<T>(bytes);
}

} // namespace

// Reads a stored list's lines one at a time. A line in the form this list writes (line 1.2, a
// baseline path that agrees with itself, words 1.0 in a list 0.0, letters 0.0, every word on a
// serial, at least one word) is kept as
// its bytes; any other, and a line the stream ends inside, is read as a line, from the bytes
// taken so far and then the stream. A list read from a large stream in a file keeps where its
// lines lie in the file rather than a copy of them (most of a long story's bytes are its lines'
// letters, and a book opened shows a few pages): the skim then looks at the words' heads in
// pieces of the file read into memory of its own and passes over their letters, and the stream
// is moved on past the lines skimmed only when it is read again (Finish, or a line read through
// it): taking each head from the stream, and its letters through it, cost more than the rest of
// the open to the first page.
class TypesettingAttributes::LineReader {
public:
    LineReader(TypesettingAttributes& list, coll::BinaryInStream& in) : list_(list), in_(in) {
        uint64_t at = 0;
        list_.fileImage_ = persist_detail::StreamFileImage(in, at);
        end_ = InFile() ? at : 0;
        streamAt_ = end_;
        imageSize_ = InFile() ? list_.fileImage_->Size() : 0;
    }

    // Moves the stream on past the lines skimmed; false (the stream failed) when it cannot go.
    bool Finish() { return SyncStream(); }

    // The room for a list of `count` lines to take at once. A long story's list is tens of
    // thousands of lines, which grown step by step had written twice their room. A count the
    // data does not hold gets no more than the rest of a stream in a file could hold (a line's
    // stored form takes at least its version, flag, two measures and its words' count), or a
    // little in memory.
    size_t RoomFor(uint32_t count) const {
        constexpr uint64_t kLeastLine = 32;
        constexpr uint32_t kInMemory = 4096;
        return InFile() ? static_cast<size_t>(
                              std::min<uint64_t>(count, (imageSize_ - end_) / kLeastLine))
                        : std::min(count, kInMemory);
    }

    UT_TypedError ReadLine() {
        start_ = end_;
        StoredLine line;
        if (InFile() ? in_.Good() && Skim<true>(line) : Skim<false>(line)) {
            if (InFile()) {
                line.at = start_;
            } else {
                line.bytes = piece_ + start_;
                line.piece = static_cast<uint32_t>(list_.storedBytes_.size() - 1);
                ++list_.storedBytes_.back().lines;
            }
            line.size = static_cast<uint32_t>(end_ - start_);
            list_.lines_.push_back({nullptr, std::move(line)});
            ++list_.storedLines_;
            return UT_TypedError::Ok();
        }
        // Read as a line, from the bytes taken and then the stream.
        std::vector<unsigned char> taken(end_ - start_);
        const unsigned char* prefix = piece_ + start_;
        if (InFile()) {
            prefix = taken.data();
            if (list_.fileImage_->ReadAt(start_, taken) != CfResult::Ok || !SyncStream()) {
                return PersistentStorageError(PersistentStorageError::StreamFailed);
            }
        }
        PrefixThenRestBuf buf(prefix, end_ - start_, *in_.Buffer());
        coll::BinaryInStream from(&buf);
        auto read = std::make_unique<TypesetLine>();
        const UT_TypedError status = read->ReadVersioned(from);
        in_.SetState(from.State());
        end_ = start_;
        if (InFile()) {
            // Where the line's read left the stream.
            (void)persist_detail::StreamFileImage(in_, end_);
            streamAt_ = end_;
        }
        if (status.IsOk() || read->ReadInPart()) {
            list_.lines_.push_back({std::move(read), {}});
        }
        return status;
    }

private:
    static constexpr size_t kPiece = size_t{1} << 20;
    static constexpr size_t kMostAtOnce = size_t{1} << 16;
    static constexpr size_t kFirstWindow = size_t{16} << 10;
    static constexpr size_t kMostWindow = size_t{256} << 10;

    bool InFile() const { return list_.fileImage_ != nullptr; }

    // True when the line is kept as bytes; every byte read is in [start_, end_).
    template <bool kInFile>
    bool Skim(StoredLine& line) {
        const auto take = [this](size_t n, const unsigned char*& at) {
            if constexpr (kInFile) {
                return TakeInFile(n, at);
            } else {
                return Keep(n, at);
            }
        };
        const auto pass = [this](uint64_t n) {
            if constexpr (kInFile) {
                return PassInFile(n);
            } else {
                return PassKept(n);
            }
        };
        const unsigned char* at = nullptr;
        if (!take(4, at) || Decode<int16_t>(at) != 1 || Decode<int16_t>(at + 2) != 2 ||
            !take(4, at)) {
            return false;
        }
        // Nothing past what a line's own read takes before it fails: the reader of the text goes
        // on after a list that failed.
        const int32_t flag = Decode<int32_t>(at);
        if (flag == 1) {
            // A path that agrees with itself (TypesetLine::IsPathForm); a baseline of the
            // earlier form is read as a line.
            if (!take(2, at) || Decode<int16_t>(at) != ShapeOutline::Path) {
                return false;
            }
            double path[9];
            for (double& value : path) {
                if (!take(sizeof(double), at)) {
                    return false;
                }
                value = Decode<double>(at);
            }
            if (!TypesetLine::IsPathForm(path)) {
                return false;
            }
        } else if (flag != 0) {
            return false;
        }
        if (!pass(2 * sizeof(double)) || !take(8, at) || Decode<int16_t>(at) != 0 ||
            Decode<int16_t>(at + 2) != 0) {
            return false;
        }
        const uint32_t words = Decode<uint32_t>(at + 4);
        if (words == 0) {
            return false;
        }
        for (uint32_t w = 0; w < words; ++w) {
            if (!take(16, at) || Decode<int16_t>(at) != 1 || Decode<int16_t>(at + 2) != 0 ||
                Decode<int16_t>(at + 8) != 0 || Decode<int16_t>(at + 10) != 0) {
                return false;
            }
            const uint32_t serial = Decode<uint32_t>(at + 4);
            const uint32_t letters = Decode<uint32_t>(at + 12);
            if (serial == 0 || serial == TextPosition::NoSerial) {
                return false;
            }
            line.firstSerial = w == 0 ? serial : line.firstSerial;
            line.lastSerial = serial;
            line.lastLetters = letters;
            // The letter parameters and the end parameter, in pieces as they arrive.
            if (!pass(uint64_t{letters} * sizeof(double) + sizeof(double))) {
                return false;
            }
        }
        return true;
    }

    // Takes n bytes (at most 16) of the stream in the file to look at, from the window; false
    // when the stream ends first. (The skim of a line looks at the stream's state once.)
    bool TakeInFile(size_t n, const unsigned char*& at) {
        // The window never reaches past the stream's end.
        if (end_ >= windowAt_ && end_ + n <= windowAt_ + windowFill_) {
            at = window_.data() + (end_ - windowAt_);
            end_ += n;
            return true;
        }
        return TakeAfterFilling(n, at);
    }

    // The window filled from end_ first.
    bool TakeAfterFilling(size_t n, const unsigned char*& at) {
        if (n > imageSize_ - end_ || !FillWindow() || n > windowFill_) {
            return false;
        }
        at = window_.data();
        end_ += n;
        return true;
    }

    // Goes past n bytes of the stream in the file; false when it ends first.
    bool PassInFile(uint64_t n) {
        if (n > imageSize_ - end_) {
            return false;
        }
        end_ += n;
        return true;
    }

    // Keeps the next n bytes of the stream with the line's; false when it ends first.
    bool PassKept(uint64_t n) {
        for (const unsigned char* at = nullptr; n > 0;) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(n, kMostAtOnce));
            if (!Keep(piece, at)) {
                return false;
            }
            n -= piece;
        }
        return true;
    }

    // Reads the file from end_ on into the window: a piece twice the last, up to kMostWindow, as
    // a short list takes little and a long one is read in a few hundred pieces.
    bool FillWindow() {
        const size_t size = static_cast<size_t>(
            std::min<uint64_t>(std::max(2 * window_.size(), kFirstWindow), kMostWindow));
        if (window_.size() < size) {
            window_.resize(size);
        }
        windowAt_ = end_;
        windowFill_ = static_cast<size_t>(std::min<uint64_t>(window_.size(), imageSize_ - end_));
        if (list_.fileImage_->ReadAt(windowAt_, std::span(window_.data(), windowFill_)) !=
            CfResult::Ok) {
            windowFill_ = 0;
            return false;
        }
        return true;
    }

    // Moves the stream to end_, past the bytes skimmed since it was read last: by moving its
    // reading place, or, where its buffer cannot, by reading them.
    bool SyncStream() {
        if (!InFile() || streamAt_ == end_) {
            return true;
        }
        const auto skipped = static_cast<std::streamoff>(end_ - streamAt_);
        bool moved = in_.Good() &&
                     in_.Buffer()->pubseekoff(skipped, std::ios_base::cur, std::ios_base::in) !=
                         std::streampos(std::streamoff(-1));
        if (!moved) {
            const uint64_t to = end_;
            end_ = streamAt_;
            moved = Skip(static_cast<size_t>(to - streamAt_));
        }
        streamAt_ = end_;
        if (!moved) {
            in_.SetState(coll::BinaryInStream::EofBit | coll::BinaryInStream::FailBit);
        }
        return moved;
    }

    // Reads n bytes of the stream into `into`, counting them; false when it ends first.
    bool Get(unsigned char* into, size_t n) {
        if (!in_.Good()) {
            return false;
        }
        const std::streamsize got =
            in_.Buffer()->sgetn(reinterpret_cast<char*>(into), static_cast<std::streamsize>(n));
        end_ += got > 0 ? static_cast<size_t>(got) : 0;
        return got == static_cast<std::streamsize>(n);
    }

    // Passes over n bytes of the stream, through a small buffer that stays in the cache.
    bool Skip(size_t n) {
        for (size_t left = n; left > 0;) {
            const size_t piece = std::min(left, sizeof(scratch_));
            if (!Get(scratch_, piece)) {
                return false;
            }
            left -= piece;
        }
        return true;
    }

    // Appends n bytes of the stream to the line's bytes; false when the stream ends first.
    bool Keep(size_t n, const unsigned char*& at) {
        if (!in_.Good()) {
            return false;
        }
        if (piece_ == nullptr || end_ + n > pieceSize_) {
            const size_t taken = end_ - start_;
            const size_t size = std::max(kPiece, 2 * (taken + n));
            auto piece = std::make_unique_for_overwrite<unsigned char[]>(size);
            if (taken > 0) {
                std::memcpy(piece.get(), piece_ + start_, taken);
            }
            piece_ = piece.get();
            pieceSize_ = size;
            start_ = 0;
            end_ = taken;
            list_.storedBytes_.push_back({std::move(piece), 0});
        }
        const size_t from = end_;
        const bool whole = Get(piece_ + end_, n);
        at = piece_ + from;
        return whole;
    }

    TypesettingAttributes& list_;
    coll::BinaryInStream& in_;
    unsigned char* piece_ = nullptr;
    size_t pieceSize_ = 0;
    // The line's bytes: [start_, end_) of the piece, or of the stream when it is in a file.
    uint64_t start_ = 0;
    uint64_t end_ = 0;
    // In a file: where the stream stands, the stream's size, and the piece of it in the window.
    uint64_t streamAt_ = 0;
    uint64_t imageSize_ = 0;
    std::vector<unsigned char> window_;
    uint64_t windowAt_ = 0;
    size_t windowFill_ = 0;
    unsigned char scratch_[4096] = {};
};

TypesettingAttributes::TypesettingAttributes() = default;
TypesettingAttributes::~TypesettingAttributes() = default;

// Stored lines --------------------------------------------------------------------------------

TypesetLine& TypesettingAttributes::LineRead(size_t index) const {
    Entry& entry = lines_[index];
    if (entry.line == nullptr) {
        // The bytes were checked whole when the list was read.
        auto line = std::make_unique<TypesetLine>();
        std::vector<unsigned char> fromFile;
        // A line whose bytes the file no longer holds (cut short by another program since the
        // open) stays without words.
        if (const unsigned char* bytes = StoredBytes(entry.stored, fromFile); bytes != nullptr) {
            // Into the text its first word stands in, while that text is there; straight from
            // the bytes while they are in the form the list kept (a file changed since the open
            // may give others).
            Text* text = entry.stored.byRecord ? text_ : entry.stored.first.GetText();
            if (text == nullptr ||
                !line->ReadStoredForm(std::span(bytes, entry.stored.size), *text)) {
                BytesBuf buf(bytes, entry.stored.size);
                coll::BinaryInStream in(&buf);
                (void)(text != nullptr ? line->ReadVersionedInto(in, *text)
                                       : line->ReadVersioned(in));
            }
        }
        entry.line = std::move(line);
        Forget(entry.stored);
        // The words hold their markers now.
        entry.stored = {};
    }
    return *entry.line;
}

const unsigned char* TypesettingAttributes::StoredBytes(const StoredLine& line,
                                                        std::vector<unsigned char>& read) const {
    if (line.bytes != nullptr) {
        return line.bytes;
    }
    read.resize(line.size);
    return fileImage_->ReadAt(line.at, read) == CfResult::Ok ? read.data() : nullptr;
}

void TypesettingAttributes::Forget(const StoredLine& line) const {
    --storedLines_;
    if (line.bytes != nullptr && --storedBytes_[line.piece].lines == 0) {
        storedBytes_[line.piece].bytes.reset();
    }
    if (storedLines_ == 0) {
        storedBytes_.clear();
        fileImage_.reset();
    }
}

void TypesettingAttributes::ReadAll() const {
    for (size_t l = 0; l < lines_.size(); ++l) {
        (void)LineRead(l);
    }
}

std::pair<int32_t, int32_t> TypesettingAttributes::Extent(size_t index) const {
    const Entry& entry = lines_[index];
    if (entry.line == nullptr && entry.stored.byRecord) {
        const StoredLine& stored = entry.stored;
        const int32_t first = text_->UnreadOffset(stored.firstSerial);
        const int32_t last = stored.lastSerial == stored.firstSerial
                                 ? first
                                 : text_->UnreadOffset(stored.lastSerial);
        if (first >= 0 && last >= 0) {
            return {first, last + static_cast<int32_t>(stored.lastLetters) - 1};
        }
    } else if (entry.line == nullptr && !entry.stored.first.IsEmpty()) {
        const StoredLine& stored = entry.stored;
        const int32_t last = (stored.last.IsEmpty() ? stored.first : stored.last).Offset();
        return {stored.first.Offset(),
                last < 0 ? -1 : last + static_cast<int32_t>(stored.lastLetters) - 1};
    }
    const TypesetLine& line = LineRead(index);
    if (line.WordCount() == 0) {
        return {-1, -1};
    }
    const TypesetWord& end = line.WordAt(line.WordCount() - 1);
    const int32_t last = end.StartOffset();
    return {line.StartOffset(), last < 0 ? -1 : last + static_cast<int32_t>(end.LetterCount()) - 1};
}

std::pair<size_t, size_t> TypesettingAttributes::LinesIn(int32_t first, int32_t last) const {
    size_t from = lines_.size();
    size_t to = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const auto [start, stop] = Extent(l);
        if (start >= 0 && start <= last && stop >= first) {
            from = std::min(from, l);
            to = l + 1;
        }
    }
    return from < to ? std::pair{from, to} : std::pair<size_t, size_t>{0, 0};
}

// Building ------------------------------------------------------------------------------------

void TypesettingAttributes::AddLine(const BaselinePath& baseline) {
    lines_.push_back({std::make_unique<TypesetLine>(baseline), {}});
}

void TypesettingAttributes::AddWord() {
    if (!lines_.empty()) {
        (void)LineRead(lines_.size() - 1).AddWord();
    }
}

TypesetWord* TypesettingAttributes::LastWord() {
    if (lines_.empty()) {
        return nullptr;
    }
    TypesetLine& line = LineRead(lines_.size() - 1);
    return line.WordCount() == 0 ? nullptr : &line.WordAt(line.WordCount() - 1);
}

void TypesettingAttributes::AddLetter(const TextPosition& position, double parameter) {
    if (TypesetWord* word = LastWord()) {
        word->AddLetter(position, parameter);
    }
}

void TypesettingAttributes::AddLetter(const BoxItem& letter, double parameter) {
    TypesetWord* word = LastWord();
    if (word == nullptr) {
        return;
    }
    // Only the first letter's place is kept: the others follow it character by character.
    if (word->LetterCount() == 0) {
        lines_.back().line->PlaceWordAt(*word, letter);
    }
    word->Letters().Append(parameter);
}

void TypesettingAttributes::ExpectWords(size_t count) {
    if (!lines_.empty()) {
        LineRead(lines_.size() - 1).ReserveWords(count);
    }
}

void TypesettingAttributes::AddLetters(std::span<const BoxItem* const> letters,
                                       std::span<const double> parameters) {
    TypesetWord* word = LastWord();
    if (word == nullptr || letters.empty()) {
        return;
    }
    if (word->LetterCount() == 0) {
        lines_.back().line->PlaceWordAt(*word, *letters.front());
    }
    word->Letters().Append(parameters);
}

void TypesettingAttributes::SetWordEnd(double parameter) {
    if (TypesetWord* word = LastWord()) {
        word->SetEndParameter(parameter);
    }
}

void TypesettingAttributes::SetLineExtents(double top, double bottom) {
    if (!lines_.empty()) {
        LineRead(lines_.size() - 1).SetExtents(top, bottom);
    }
}

// Maintenance ---------------------------------------------------------------------------------

void TypesettingAttributes::RemoveLinesIn(const TextRange& range) {
    if (!range.Start().IsValid() || !range.End().IsValid()) {
        return;
    }
    const int32_t from = range.Start().Offset();
    const int32_t to = range.End().Offset();
    size_t kept = 0;
    for (size_t l = 0; l < lines_.size(); ++l) {
        const int32_t start = Extent(l).first;
        if (start >= from && start <= to) {
            if (lines_[l].line == nullptr) {
                Forget(lines_[l].stored);
            }
            continue;
        }
        if (kept != l) {
            lines_[kept] = std::move(lines_[l]);
        }
        ++kept;
    }
    lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(kept), lines_.end());
}

void TypesettingAttributes::ShiftLines(const RealVector& by) {
    ReadAll();
    for (const Entry& entry : lines_) {
        entry.line->Move(by);
    }
}

void TypesettingAttributes::RemoveDeletedLetters(const TextRange& range) {
    if (!range.Start().IsValid() || !range.End().IsValid()) {
        return;
    }
    const int32_t from = range.Start().Offset();
    const int32_t to = range.End().Offset();
    for (size_t l = lines_.size(); l-- > 0;) {
        if (lines_[l].line == nullptr) {
            // A stored line is read only when it shows a character deleted.
            const auto [start, stop] = Extent(l);
            if (start < 0 || start > to || stop < from) {
                continue;
            }
        }
        TypesetLine& line = LineRead(l);
        if (line.DeletionMovesWords(from, to)) {
            line.MakeWordPositions();
        }
        for (size_t w = line.WordCount(); w-- > 0;) {
            TypesetWord& word = line.WordAt(w);
            const int32_t start = word.StartOffset();
            if (start < 0) {
                continue;
            }
            for (size_t i = word.LetterCount(); i-- > 0;) {
                const int64_t at = static_cast<int64_t>(start) + static_cast<int64_t>(i);
                if (at >= from && at <= to) {
                    word.Letters().RemoveAt(i);
                }
            }
            if (word.LetterCount() == 0) {
                line.RemoveWordAt(w);
            } else if (start >= from && start <= to) {
                Text* text = word.GetText();
                word.SetFirstPosition(text->PositionAt(static_cast<int64_t>(to) + 1));
            }
        }
        if (line.WordCount() == 0) {
            lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(l));
        }
    }
}

// AttributeList -------------------------------------------------------------------------------

UT_TypedError TypesettingAttributes::Read(coll::BinaryInStream& in) {
    lines_.clear();
    storedBytes_.clear();
    storedLines_ = 0;
    // The lines as a persistent list: its version (0.0), the count, then each line.
    int16_t major = 0;
    int16_t minor = 0;
    uint32_t count = 0;
    in.Get(major).Get(minor);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    in.Get(count);
    LineReader reader(*this, in);
    lines_.reserve(reader.RoomFor(count));
    UT_TypedError status = UT_TypedError::Ok();
    for (uint32_t i = 0; i < count && status.IsOk() && in.Good(); ++i) {
        status = reader.ReadLine();
    }
    (void)reader.Finish();
    if (status.IsOk() && !in.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    if (storedLines_ == 0) {
        fileImage_.reset();
    }
    if (!status.IsOk()) {
        return status;
    }
    index_ = 0;
    if (VersionAtLeast(1, 1)) {
        in.Get(index_);
    }
    return UT_TypedError::Ok();
}

UT_TypedError TypesettingAttributes::Write(coll::BinaryOutStream& out, bool inPlace) {
    out.Put(int16_t{0}).Put(int16_t{0}).Put(static_cast<uint32_t>(lines_.size()));
    UT_TypedError status = UT_TypedError::Ok();
    std::unique_ptr<unsigned char[]> fromFile;
    for (size_t l = 0; l < lines_.size() && status.IsOk();) {
        const Entry& entry = lines_[l++];
        if (entry.line != nullptr) {
            status = entry.line->WriteVersioned(out, inPlace);
            continue;
        }
        // Lines nobody read are written as they were read; those that lay one after another
        // go in one run, read a piece at a time into memory that stays in the processor's
        // cache (a buffer the size of a long run was fresh memory at every save: page faults
        // and zeroing for each of its pages, then a copy out of it that missed the cache).
        if (entry.stored.bytes == nullptr) {
            const uint64_t at = entry.stored.at;
            uint64_t end = at + entry.stored.size;
            for (; l < lines_.size() && lines_[l].line == nullptr &&
                   lines_[l].stored.bytes == nullptr && lines_[l].stored.at == end;
                 ++l) {
                end += lines_[l].stored.size;
            }
            if (fromFile == nullptr) {
                fromFile = std::make_unique_for_overwrite<unsigned char[]>(kFileRunPiece);
            }
            for (uint64_t piece = at; piece < end && status.IsOk(); piece += kFileRunPiece) {
                const auto size = static_cast<size_t>(std::min(kFileRunPiece, end - piece));
                if (fileImage_->ReadAt(piece, std::span(fromFile.get(), size)) != CfResult::Ok) {
                    status = PersistentStorageError(PersistentStorageError::StreamFailed);
                } else {
                    (void)out.WriteBytes(fromFile.get(), size);
                }
            }
            continue;
        }
        const unsigned char* const from = entry.stored.bytes;
        const unsigned char* to = from + entry.stored.size;
        for (; l < lines_.size() && lines_[l].line == nullptr && lines_[l].stored.bytes == to;
             ++l) {
            to += lines_[l].stored.size;
        }
        (void)out.WriteBytes(from, static_cast<size_t>(to - from));
    }
    if (status.IsOk() && !out.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    if (!status.IsOk()) {
        return status;
    }
    out.Put(index_);
    return UT_TypedError::Ok();
}

void TypesettingAttributes::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 1;
    minor = 1;
}

std::unique_ptr<AttributeList> TypesettingAttributes::Clone(UT_ReferenceResolver&) const {
    ReadAll();
    auto copy = std::make_unique<TypesettingAttributes>();
    for (const Entry& entry : lines_) {
        copy->lines_.push_back({entry.line->Copy(), {}});
    }
    copy->index_ = index_;
    return copy;
}

void TypesettingAttributes::CopyInto(Text& text) const {
    auto* target = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(kKindId, SubKind()));
    if (target == nullptr || target == this) {
        return;
    }
    ReadAll();
    target->lines_.clear();
    target->storedBytes_.clear();
    target->storedLines_ = 0;
    target->fileImage_.reset();
    for (const Entry& entry : lines_) {
        target->lines_.push_back({entry.line->Copy(&text), {}});
    }
    target->index_ = index_;
}

std::unique_ptr<AttributeState> TypesettingAttributes::CreateState() {
    return std::make_unique<TypesetAttributesState>(*this);
}

void TypesettingAttributes::Dump(std::ostream& out) const {
    if (dynamic_cast<IndentStreamBuf*>(out.rdbuf()) == nullptr) {
        // The lines are set off by an indenting stream's indent: one is put over a plain stream.
        IndentStream indenting;
        indenting.Buffer().SetLineSink([&out](std::string_view piece) { out << piece; });
        Dump(indenting);
        return;
    }
    ReadAll();
    out << "Dump of typesetting attributes\n"
        << "There are: " << lines_.size() << " lines\n";
    for (size_t i = 0; i < lines_.size(); ++i) {
        out << "Line: " << i << '\n';
        IncreaseIndent(out, kLineIndent);
        lines_[i].line->Dump(out, std::string());
        DecreaseIndent(out, kLineIndent);
    }
}

void TypesettingAttributes::AttachText(Text& text) {
    if (text_ != nullptr && text_ != &text) {
        // Stored lines stand in the text they were read for.
        ReadAll();
    }
    text_ = &text;
    // While the text keeps the words' records unread, it tells where a line's first and last
    // words stand from their serials, with no marker made for each line; a line whose words
    // name no character is then read when its place is first asked for.
    const bool byRecord = text.KeepsUnreadRecords();
    for (size_t l = 0; l < lines_.size(); ++l) {
        Entry& entry = lines_[l];
        if (entry.line != nullptr) {
            entry.line->BindToText(text);
            continue;
        }
        StoredLine& stored = entry.stored;
        if (byRecord) {
            stored.byRecord = true;
            continue;
        }
        // A line whose first or last word names no character is read at once.
        stored.first = text.TakeStoredReference(stored.firstSerial);
        if (stored.lastSerial != stored.firstSerial) {
            stored.last = text.TakeStoredReference(stored.lastSerial);
        }
        if (!stored.first.IsValid() || !(stored.last.IsEmpty() || stored.last.IsValid())) {
            (void)LineRead(l);
        }
    }
}

bool TypesettingAttributes::AllowDelete(const TextRange& range) {
    RemoveDeletedLetters(range);
    return true;
}

void TypesettingAttributes::Inserted(const TextRange& range) {
    if (!range.Start().IsValid() || !range.End().IsValid()) {
        return;
    }
    const int32_t at = range.Start().Offset();
    const int32_t count = range.End().Offset() - at + 1;
    for (const Entry& entry : lines_) {
        if (entry.line != nullptr) {
            entry.line->Inserted(at, count);
        }
    }
}

void TypesettingAttributes::BeforeStore() {
    // The lines store their words' places in the text their anchors stand in (a layout's lines
    // may be built before the list is attached).
    Text* text = nullptr;
    size_t words = 0;
    size_t lines = 0;
    for (const Entry& entry : lines_) {
        if (entry.line != nullptr) {
            text = text != nullptr ? text : entry.line->Anchor().GetText();
            words += entry.line->WordCount();
            ++lines;
        }
    }
    if (text != nullptr) {
        text->ExpectPlaces(words, lines);
    }
    for (const Entry& entry : lines_) {
        if (entry.line != nullptr) {
            entry.line->StoreWordPlaces();
        }
    }
}

// Registration --------------------------------------------------------------------------------

namespace {

class TypesettingKind final : public AttributeListKind {
public:
    TypesettingKind() : AttributeListKind(TypesettingAttributes::kKindId) {}
    std::unique_ptr<AttributeList> Create() const override {
        return std::make_unique<TypesettingAttributes>();
    }
};

} // namespace

void RegisterTypesettingKind() {
    static const TypesettingKind kind;
    (void)UT_FactoryTable<AttributeList>::Shared().SetCreator(
        static_cast<int32_t>(TypesettingAttributes::kFactoryIndex),
        [](int32_t) -> std::unique_ptr<AttributeList> {
            return std::make_unique<TypesettingAttributes>();
        });
}
