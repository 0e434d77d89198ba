#include "Typesetter/LineRecord.h"

#include "Typesetter/Baseline.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/WordItem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

std::unique_ptr<GlueItem> SectionFill() {
    return GlueItem::Fill(0.0, 0.0, ItemOrder::AlignmentFill);
}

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
    total_ += item->Current();
    Append(std::move(item));
}

std::unique_ptr<TypesetItem> LineRecord::RemoveLast() {
    std::unique_ptr<TypesetItem> item = ItemList::RemoveLast();
    if (item != nullptr) {
        ItemsEdited();
        total_ -= item->Current();
    }
    return item;
}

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
    if (PrefersShrink(word.get(), trailing_.get(), RemainingWidth())) {
        // The line is full and will be shrunk; the total keeps what the line holds unshrunk.
        Append(std::move(word));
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
    decided_ = true;
    shrink_ = false;
    return {false, true};
}

const TextPosition* LineRecord::LastLetterPosition() const {
    const BoxItem* letter = LastLetterOf(LastNonGlue());
    return letter == nullptr ? nullptr : &letter->Position();
}

double LineRecord::CurrentWidth() {
    Justify();
    const TypesetItem* last = LastNonGlue();
    if (last == nullptr) {
        return start_;
    }
    double end = start_;
    for (const auto& item : Items()) {
        end += item->WidthAt(JustifiedDirection());
        if (item.get() == last) {
            break;
        }
    }
    return end;
}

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
    StripLeadingGlue(SectionFill());
    trailing_.reset();
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::CentreSection() {
    StripLeadingGlue(SectionFill());
    trailing_ = SectionFill();
    changed_ = true;
    trailingPlaced_ = false;
}

void LineRecord::SetSectionStart(double start) {
    start_ = start;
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
    if (decided_ && shrink_) {
        (void)ShrinkBadness(nullptr, trailing_.get(), RemainingWidth());
    } else {
        (void)StretchBadness(trailing_.get(), RemainingWidth());
        shrink_ = false;
    }
    decided_ = true;
    changed_ = false;
}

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

void LineRecord::LayOutLine(LineLayoutState& state, LineSink& sink) {
    state.parameter = ParameterOf(start_);
    Justify();
    PlaceTrailing();
    const Direction direction = JustifiedDirection();
    for (const auto& item : Items()) {
        if (item->IsGlue()) {
            state.parameter += ParameterOf(item->WidthAt(direction));
            continue;
        }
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
        const WordItem* word = std::as_const(*item).AsWord();
        if (word != nullptr) {
            sink.ExpectLetters(static_cast<size_t>(word->LetterCount()));
        }
        const auto layLetter = [&](const TypesetItem& part) {
            if (const auto* letter = part.IsGlue() ? nullptr : part.AsLetter()) {
                sink.AddLetter(*letter, state.parameter);
                if (letter->Height() > top + kLengthTolerance) {
                    top = letter->Height();
                }
                if (letter->Depth() < bottom - kLengthTolerance) {
                    bottom = letter->Depth();
                }
            }
            state.parameter += ParameterOf(part.WidthAt(direction));
        };
        if (word != nullptr) {
            for (const auto& part : word->Items()) {
                layLetter(*part);
            }
        } else {
            layLetter(*item);
        }
        sink.EndWord(state.parameter);
        state.top = std::max(state.top, top);
        state.bottom = std::min(state.bottom, bottom);
        sink.SetLineExtent(state.top, state.bottom);
    }
}

double LineRecord::BaselineLength() const {
    return baseline_.Length();
}

double LineRecord::AvailableEnd() const {
    return std::abs(end_) > kLengthTolerance ? end_ : BaselineLength();
}

double LineRecord::ParameterOf(double width) const {
    const double length = baseline_.Length();
    return length > kLengthTolerance ? width / length : 0.0;
}
