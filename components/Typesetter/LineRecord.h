#pragma once

#include "Typesetter/ItemList.h"
#include "Typesetter/LineSink.h"

#include <memory>

class BaselinePath;
class GlueItem;
class TextPosition;
class WordItem;

// What adding a word did: whether the line took it, and whether the line is now full.
struct WordFit {
    bool taken = false;
    bool full = false;
};

// One section of a line segment, from a start to an end along the segment's baseline (an end
// of 0 is the end of the baseline): collects words and glue, decides whether one more word goes
// on (at its natural width, shrunk, or cut on an empty line), justifies its items to its room
// and lays its letters out as parameters along the baseline.
class LineRecord : public ItemList {
public:
    static constexpr int32_t kLineCode = 76;

    // The baseline belongs to the segment box and outlives its records.
    explicit LineRecord(const BaselinePath& baseline);
    ~LineRecord() override;

    int32_t CharacterCode() const override { return kLineCode; }

    void AppendItem(std::unique_ptr<TypesetItem> item);
    // Appends the item; a list item (a word) wider at its widest than the record's width
    // widens the record to that.
    void AppendItemFitted(std::unique_ptr<TypesetItem> item);
    // Takes the word (moving it out of `word`) or leaves it with the caller for the next line.
    WordFit AddWord(std::unique_ptr<WordItem>& word);
    std::unique_ptr<TypesetItem> RemoveLast();
    // The position of the last letter of the last word, or null when there is none.
    const TextPosition* LastLetterPosition() const;
    // Where the section's text ends, at its justified widths; its start when it holds no word.
    double CurrentWidth();
    double AvailableWidth() const { return BaselineLength(); }
    int32_t WordCount() const;
    // The glue that stays after the last word (an alignment or paragraph-end fill), or none.
    void SetTrailingItem(std::unique_ptr<GlueItem> item);
    const GlueItem* TrailingItem() const { return trailing_.get(); }

    // Left-aligns the section: its text runs from its start and a fill takes what remains.
    void CloseSection();
    void RightAlignSection();
    void CentreSection();
    void SetSectionStart(double start);
    void SetSectionEnd(double end);

    bool Fits(double width);
    void Justify();
    // Lays the words and letters out, with the parameter and line shared across sections.
    void LayOutLine(LineLayoutState& state, LineSink& sink);

    double BaselineLength() const;
    double AvailableEnd() const;
    double RemainingWidth() const { return AvailableEnd() - start_; }
    // A width as a share of the baseline; 0 on a baseline with no length.
    double ParameterOf(double width) const;
    double Start() const { return start_; }
    double End() const { return end_; }
    double Total() const { return total_; }
    bool IsShrinking() const { return shrink_; }

private:
    enum class Leading { Keep, Fill };

    void ItemsEdited();
    void StripLeadingGlue(std::unique_ptr<TypesetItem> head);
    void PlaceTrailing();
    Direction JustifiedDirection() const {
        return shrink_ ? Direction::Shrink : Direction::Stretch;
    }

    const BaselinePath& baseline_;
    bool shrink_ = false;
    bool decided_ = false;
    bool trailingPlaced_ = false;
    bool changed_ = true;
    std::unique_ptr<GlueItem> trailing_;
    double start_ = 0.0;
    double end_ = 0.0;
    double total_ = 0.0;
};
