#pragma once

#include "Text/AttributeList.h"
#include "Typesetter/LineSink.h"
#include "Typesetter/TypesetLine.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CfStreamImage;
class TextRange;
class TypesetAttributesState;

// The typeset lines of a text (attribute-list kind 0), one list per layout index: the frame
// number when the frames of a flow are laid out one by one, else 0. The index is the list's
// sub-kind and its stored value. The line layout appends lines, words and letters through the
// LineSink operations; a line is added together with its first word, and deletions drop emptied
// words and lines, so every line built here holds a word.
//
// Stored form (version 1.1): the lines as a persistent list, then the index (32-bit). A list
// stored as 1.0 has no index and reads as index 0.
//
// A long text holds hundreds of thousands of words, and a book opened shows a few pages first:
// a line read in the form this list writes is kept as its stored bytes until someone asks for it
// (LineAt), and written back from them while it stays so (stored lines that lie one after
// another, in one write); read from a large stream in a file, it is kept as where its bytes lie
// there, which are read again when it is asked for. Such a line holds the positions of its first
// and last words only (the markers of the others are kept by their stored reference counts),
// which tell where it starts and ends. Before characters a stored line shows are deleted, before
// it is moved, copied or dumped, it is read as every line is; an insertion moves its markers as
// it moves any.
class TypesettingAttributes : public AttributeList, public LineSink {
public:
    static constexpr uint32_t kKindId = 0;
    static constexpr uint32_t kFactoryIndex = 0;

    TypesettingAttributes();
    ~TypesettingAttributes() override;

    // Building, always at the end of the last line. A word before any line, or a letter before
    // any word, has nowhere to go and is dropped.
    void AddLine(const BaselinePath& baseline) override;
    void AddWord();
    void AddLetter(const TextPosition& position, double parameter);
    void SetWordEnd(double parameter);
    void SetLineExtents(double top, double bottom);

    // LineSink.
    void BeginWord() override { AddWord(); }
    void AddLetter(const BoxItem& letter, double parameter) override;
    void EndWord(double parameter) override { SetWordEnd(parameter); }
    void SetLineExtent(double top, double bottom) override { SetLineExtents(top, bottom); }
    void AddLetters(std::span<const BoxItem* const> letters,
                    std::span<const double> parameters) override;
    void ExpectWords(size_t count) override;

    // Removes the lines whose first word starts inside the range (end inclusive).
    void RemoveLinesIn(const TextRange& range);
    // Moves every line's baseline by the vector.
    void ShiftLines(const RealVector& by);
    // Removes the letters of the characters in the range (end inclusive, offsets before the
    // deletion); a word that loses its first letters starts after the range; emptied words and
    // lines go.
    void RemoveDeletedLetters(const TextRange& range);

    size_t LineCount() const { return lines_.size(); }
    // The line, read from its stored bytes first when it is still kept so.
    TypesetLine& LineAt(size_t index) { return LineRead(index); }
    const TypesetLine& LineAt(size_t index) const { return LineRead(index); }
    // How many lines are still kept as their stored bytes.
    size_t StoredLineCount() const { return storedLines_; }
    // The lines [from, to) whose letters meet the characters first..last (offsets, inclusive),
    // found without reading a line kept in its stored form.
    std::pair<size_t, size_t> LinesIn(int32_t first, int32_t last) const;
    // The number of lines - 1, -1 when there are none.
    int32_t LastLineIndex() const { return static_cast<int32_t>(lines_.size()) - 1; }
    int32_t StoredValue() const { return index_; }
    void SetStoredValue(int32_t value) { index_ = value; }

    // AttributeList.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    void CurrentVersion(int16_t& major, int16_t& minor) const override;
    std::unique_ptr<AttributeList> Clone(UT_ReferenceResolver& resolver) const override;
    // Copies the lines into the other text's list of the same index, their words at the same
    // character indexes of that text.
    void CopyInto(Text& text) const override;
    uint32_t KindId() const override { return kKindId; }
    std::unique_ptr<AttributeState> CreateState() override;
    void Dump(std::ostream& out) const override;
    uint32_t FactoryIndex() const override { return kFactoryIndex; }
    void AttachText(Text& text) override;
    bool AllowDelete(const TextRange& range) override;
    void Inserted(const TextRange& range) override;
    void BeforeStore() override;
    uint32_t SubKind() const override { return static_cast<uint32_t>(index_); }
    void SetSubKind(uint32_t sub) override { index_ = static_cast<int32_t>(sub); }

private:
    // A line kept as the bytes it was stored as: where they are (in memory, or when `bytes` is
    // null at `at` in the file image), and where its first and last words stand: while the text
    // keeps their records unread (`byRecord`), the text tells from their serials; else the
    // positions of those words (each taking its marker's stored reference, as the word read
    // would; empty until the text is attached, and the last empty when the first word is the
    // last).
    struct StoredLine {
        const unsigned char* bytes = nullptr;
        uint64_t at = 0;
        uint32_t size = 0;
        uint32_t firstSerial = 0;
        uint32_t lastSerial = 0;
        uint32_t lastLetters = 0;
        uint32_t piece = 0;
        bool byRecord = false;
        TextPosition first;
        TextPosition last;
    };
    // A line read, or its stored form.
    struct Entry {
        std::unique_ptr<TypesetLine> line;
        StoredLine stored;
    };
    class LineReader;

    TypesetWord* LastWord();
    // The line at the index, read from its stored bytes first when it is still kept so.
    TypesetLine& LineRead(size_t index) const;
    void ReadAll() const;
    // The line's stored bytes: in memory, or read from the file into `read`; null when the file
    // cannot give them.
    const unsigned char* StoredBytes(const StoredLine& line,
                                     std::vector<unsigned char>& read) const;
    // The stored line at the index is read or gone: its piece goes when it was the last there.
    void Forget(const StoredLine& line) const;
    // The offsets of the first and the last letter of the line (-1 when it has none).
    std::pair<int32_t, int32_t> Extent(size_t index) const;

    mutable std::vector<Entry> lines_;
    // The bytes stored lines point into, in pieces that never move; a piece goes with the last
    // line stored in it.
    struct Piece {
        std::unique_ptr<unsigned char[]> bytes;
        size_t lines = 0;
    };
    mutable std::vector<Piece> storedBytes_;
    mutable size_t storedLines_ = 0;
    // Where the stored lines not in memory lie, while there are any.
    mutable std::shared_ptr<const CfStreamImage> fileImage_;
    // The text the stored lines stand in.
    Text* text_ = nullptr;
    int32_t index_ = 0;
};

// Makes the typesetting kind (id 0) and sets its creator at index 0 of the attribute-list
// factory. A repeated call changes nothing.
void RegisterTypesettingKind();
