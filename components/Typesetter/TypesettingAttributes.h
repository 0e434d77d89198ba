#pragma once

#include "Text/AttributeList.h"
#include "Typesetter/LineSink.h"
#include "Typesetter/TypesetLine.h"
#include "Typesetter/TypesetRecordList.h"

#include <cstdint>
#include <memory>
#include <vector>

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

    size_t LineCount() const { return lines_.Count(); }
    TypesetLine& LineAt(size_t index) { return *lines_.Items()[index]; }
    const TypesetLine& LineAt(size_t index) const { return *lines_.Items()[index]; }
    // The number of lines - 1, -1 when there are none.
    int32_t LastLineIndex() const { return static_cast<int32_t>(lines_.Count()) - 1; }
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
    TypesetWord* LastWord();

    TypesetRecordList<TypesetLine> lines_;
    int32_t index_ = 0;
};

// Makes the typesetting kind (id 0) and sets its creator at index 0 of the attribute-list
// factory. A repeated call changes nothing.
void RegisterTypesettingKind();
