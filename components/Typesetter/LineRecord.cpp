/*
 * Collects the words of one line section, decides whether the line stretches or shrinks, and sends
 * the letters to a sink as parameters along the baseline. AddWord settles the direction in
 * decided_ and shrink_, and Justify follows it. Editing items through ItemsEdited drops that
 * decision, while a new start, end or alignment only sets changed_, so that the ratios are
 * computed again in the same direction. LayOutLine must justify before it places the trailing
 * glue, because placing moves that glue out of trailing_ and into the row.
 */
#include "Typesetter/LineRecord.h"

#include "Typesetter/Baseline.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/WordItem.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<GlueItem> SectionFill() {
    return GlueItem::Fill(0.0, 0.0, ItemOrder::AlignmentFill);
}

// Accepts null, so that LastLetterPosition can pass on the result for a row without words.
const BoxItem* LastLetterOf(const TypesetItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    if (const WordItem* word = item->AsWord()) {
        return word->LastLetter();
    }
    return item->AsLetter();
}

} // namespace

namespace {

// Words, spaces and fills of a line of ordinary measure, so that its row seldom grows.
constexpr size_t kLineItems = 32;

} // namespace

LineRecord::LineRecord(const BaselinePath& baseline) : baseline_(baseline) {
    ReserveItems(kLineItems);
}

LineRecord::~LineRecord() = default;

void LineRecord::ItemsEdited() {
    changed_ = true;
    decided_ = false;
    trailingPlaced_ = false;
}

void LineRecord::AppendItem(std::unique_ptr<TypesetItem> item) {
    ItemsEdited();
    // The width is read before the move below empties the pointer.
    total_ += item->Current();
    Append(std::move(item));
}

void LineRecord::AppendItemFitted(std::unique_ptr<TypesetItem> item) {
    // The raw pointer stays good after the move: the row then owns the same object.
    const auto* list = dynamic_cast<const ItemList*>(item.get());
    const double widest = list != nullptr ? list->ListMaximum() : 0.0;
    AppendItem(std::move(item));
    if (list != nullptr && Current() + kLengthTolerance < widest) {
        // The record's own widths are not its items' sums: its bound is raised to the width.
        SetMaximum(std::max(Maximum(), widest));
        SetWidth(widest);
    }
}

std::unique_ptr<TypesetItem> LineRecord::RemoveLast() {
    std::unique_ptr<TypesetItem> item = ItemList::RemoveLast();
    // On an empty row the earlier decision and the total stand.
    if (item != nullptr) {
        ItemsEdited();
        total_ -= item->Current();
    }
    return item;
}

// More than a question: it may give up the section's end for good, even if the width still does
// not fit afterwards. With start 20, end 60 and 30 already held, a word of 15 overruns the 40
// available; on a baseline of 200 the end is dropped, the room becomes 180 and the word fits.
bool LineRecord::Fits(double width) {
    if (total_ + width <= RemainingWidth() + kLengthTolerance) {
        return true;
    }
    if (std::abs(end_) <= kLengthTolerance) {
        return false;
    }
    // A section that ends at a tab stop gives up its end and runs on to the end of the line.
    end_ = 0.0;
    CloseSection();
    return total_ + width <= RemainingWidth() + kLengthTolerance;
}

WordFit LineRecord::AddWord(std::unique_ptr<WordItem>& word) {
    if (Fits(word->Current())) {
        AppendItem(std::move(word));
        return {true, false};
    }
    // Fits has run by now, so the remaining width already reflects an end that was given up.
    if (PrefersShrink(word.get(), trailing_.get(), RemainingWidth())) {
        // The line is full and will be shrunk; the total keeps what the line holds unshrunk.
        Append(std::move(word));
        // Must come before decided_ is set, because it clears that flag.
        ItemsEdited();
        decided_ = true;
        shrink_ = true;
        return {true, true};
    }
    if (AllGlue() && std::abs(total_) <= kLengthTolerance) {
        // An empty line takes at least the word's first letter, so that layout goes on.
        word->CutAtWidth(RemainingWidth());
        AppendItem(std::move(word));
        return {true, true};
    }
    // The word stays with the caller, and the line will be stretched without it.
    decided_ = true;
    shrink_ = false;
    return {false, true};
}

const TextPosition* LineRecord::LastLetterPosition() const {
    const BoxItem* letter = LastLetterOf(LastNonGlue());
    return letter == nullptr ? nullptr : &letter->Position();
}

double LineRecord::CurrentWidth() {
    // The widths summed below depend on the ratios that this sets.
    Justify();
    const TypesetItem* last = LastNonGlue();
    if (last == nullptr) {
        return start_;
    }
    double end = start_;
    for (const auto& item : Items()) {
        end += item->WidthAt(JustifiedDirection());
        // Glue before the last word counts, an alignment fill at the head included; glue after it
        // does not.
        if (item.get() == last) {
            break;
        }
    }
    return end;
}

// Counts what LayOutLine sends as words: each item that is not glue, whether a WordItem or a
// single letter.
int32_t LineRecord::WordCount() const {
    int32_t count = 0;
    for (const auto& item : Items()) {
        count += item->IsGlue() ? 0 : 1;
    }
    return count;
}

void LineRecord::SetTrailingItem(std::unique_ptr<GlueItem> item) {
    trailing_ = std::move(item);
}

void LineRecord::StripLeadingGlue(std::unique_ptr<TypesetItem> head) {
    size_t glue = 0;
    while (glue < Count() && Items()[glue]->IsGlue()) {
        ++glue;
    }
    // The rest is lifted out first, so that only the leading glue is left for the second detach.
    // That glue leaves the total and is destroyed with the loop's chain, and the rest goes back.
    // The total does not count the head.
    ItemChain rest = DetachFrom(glue);
    for (const auto& stripped : DetachFrom(0)) {
        total_ -= stripped->Current();
    }
    AppendChain(std::move(rest));
    if (head != nullptr) {
        ItemChain chain;
        chain.push_back(std::move(head));
        PrependChain(std::move(chain));
    }
}

void LineRecord::CloseSection() {
    StripLeadingGlue(nullptr);
    trailing_ = SectionFill();
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::RightAlignSection() {
    // The fill now stands before the text and takes the free room, pushing the text to the
    // section's end.
    StripLeadingGlue(SectionFill());
    trailing_.reset();
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::CentreSection() {
    // Two like fills of one order get the same ratio, so they split the room that order takes
    // evenly and the text sits in the middle.
    StripLeadingGlue(SectionFill());
    trailing_ = SectionFill();
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::SetSectionStart(double start) {
    start_ = start;
    // The room depends on the start, so ratios computed earlier no longer hold.
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::SetSectionEnd(double end) {
    end_ = end;
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::Justify() {
    if (decided_ && !changed_) {
        return;
    }
    // The word that made the line shrink is already in the row, so none is passed as an extra.
    // Both calls are made for the ratios they set, not for the badness.
    if (decided_ && shrink_) {
        (void)ShrinkBadness(nullptr, trailing_.get(), RemainingWidth());
    } else {
        (void)StretchBadness(trailing_.get(), RemainingWidth());
        shrink_ = false;
    }
    decided_ = true;
    changed_ = false;
}

// Drops the discardables that the stretch trial set aside and puts the trailing glue in their
// place, keeping the ratio Justify gave it. It uses Append and not AppendItem, which would clear
// the decision and this flag.
void LineRecord::PlaceTrailing() {
    if (trailingPlaced_) {
        return;
    }
    trailingPlaced_ = true;
    (void)PopTrailingDiscardable();
    if (trailing_ != nullptr) {
        Append(std::move(trailing_));
    }
}

namespace {

// A word's letters and their parameters on their way to the sink: every word of a layout passes
// through them, so their room is kept. Laying out a line never lays out another meanwhile.
struct WordLetters {
    // Runs in step with parameters: entry i of each belongs to the same letter.
    std::vector<const BoxItem*> letters;
    std::vector<double> parameters;
};

// A width as a share of a baseline of that length; 0 on a baseline with no length.
double ParameterAlong(double width, double length) {
    return length > kLengthTolerance ? width / length : 0.0;
}

WordLetters& LettersOfWord() {
    thread_local WordLetters word;
    word.letters.clear();
    word.parameters.clear();
    return word;
}

} // namespace

void LineRecord::LayOutLine(LineLayoutState& state, LineSink& sink) {
    // The baseline keeps its length while the line is laid out.
    const double length = baseline_.Length();
    const auto parameterOf = [length](double width) { return ParameterAlong(width, length); };
    // Each section starts from its own start, not from where the section before it stopped.
    state.parameter = parameterOf(start_);
    Justify();
    PlaceTrailing();
    // Read after Justify, which may still settle the direction.
    const Direction direction = JustifiedDirection();
    for (const auto& item : Items()) {
        if (item->IsGlue()) {
            state.parameter += parameterOf(item->WidthAt(direction));
            continue;
        }
        // The line is added with its first word, so sections of glue alone add none. Later
        // sections find the flag cleared and continue the same line.
        if (state.lineToAdd) {
            state.lineToAdd = false;
            state.top = 0.0;
            state.bottom = 0.0;
            sink.AddLine(baseline_);
            sink.ExpectWords(static_cast<size_t>(WordCount()));
        }
        sink.BeginWord();
        double top = 0.0;
        double bottom = 0.0;
        WordLetters& letters = LettersOfWord();
        const auto layLetter = [&](const TypesetItem& part) {
            if (const auto* letter = part.IsGlue() ? nullptr : part.AsLetter()) {
                letters.letters.push_back(letter);
                // The parameter is stored before it advances, so it marks where the letter begins.
                // On a baseline of 200 with start 50, letters of width 10 and 20 get 0.25 and
                // 0.30, and the word ends at 0.40.
                letters.parameters.push_back(state.parameter);
                if (letter->Height() > top + kLengthTolerance) {
                    top = letter->Height();
                }
                // The bottom starts at 0 and only moves down, so a letter counts here only if its
                // depth is negative.
                if (letter->Depth() < bottom - kLengthTolerance) {
                    bottom = letter->Depth();
                }
            }
            state.parameter += parameterOf(part.WidthAt(direction));
        };
        if (const WordItem* word = std::as_const(*item).AsWord()) {
            for (const auto& part : word->Items()) {
                layLetter(*part);
            }
        } else {
            layLetter(*item);
        }
        sink.AddLetters(letters.letters, letters.parameters);
        sink.EndWord(state.parameter);
        // The extent lives in the shared state, so it grows over the words of all sections of the
        // line.
        state.top = std::max(state.top, top);
        state.bottom = std::min(state.bottom, bottom);
        sink.SetLineExtent(state.top, state.bottom);
    }
}

double LineRecord::BaselineLength() const {
    return baseline_.Length();
}

double LineRecord::AvailableEnd() const {
    // An end within the tolerance of 0 means that none was set, and the section runs to the end of
    // the baseline.
    return std::abs(end_) > kLengthTolerance ? end_ : BaselineLength();
}

double LineRecord::ParameterOf(double width) const {
    return ParameterAlong(width, baseline_.Length());
}
