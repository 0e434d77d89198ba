/*
 * Follows a character offset through typeset lines and tells an owner whether line, word or place
 * changed. Moves by a count shift the offset, let Settle walk word by word to where it falls, then
 * notify from the marks; moves by line set the place directly and send no notice. The walk relies
 * on word offsets rising through the list. The attribute state at the end owns a cursor, attaches
 * itself as its owner and turns text movements into cursor moves.
 */
#include "Typesetter/TypesetCursor.h"

#include "Text/Text.h"
#include "Typesetter/TypesettingAttributes.h"

#include <ostream>

// Starts at the first line whose first word has a valid offset. Without one, position_ stays -1,
// which makes MoveTo fail and the moves by a count do nothing.
TypesetCursor::TypesetCursor(const TypesettingAttributes& list) : list_(list) {
    for (size_t l = 0; l < list_.LineCount(); ++l) {
        const TypesetLine& line = list_.LineAt(l);
        if (line.WordCount() > 0 && line.WordAt(0).StartOffset() >= 0) {
            line_ = l;
            word_ = 0;
            hasWord_ = true;
            between_ = false;
            position_ = first_ = line.WordAt(0).StartOffset();
            return;
        }
    }
}

const TypesetLine* TypesetCursor::CurrentLine() const {
    return line_ < list_.LineCount() ? &list_.LineAt(line_) : nullptr;
}

const TypesetWord* TypesetCursor::CurrentWord() const {
    const TypesetLine* line = CurrentLine();
    if (!hasWord_ || line == nullptr || word_ >= line->WordCount()) {
        return nullptr;
    }
    return &line->WordAt(word_);
}

const BaselinePath* TypesetCursor::CurrentBaseline() const {
    const TypesetLine* line = CurrentLine();
    return line != nullptr ? line->Baseline() : nullptr;
}

double TypesetCursor::DistanceAlong() const {
    const TypesetWord* word = CurrentWord();
    if (word == nullptr) {
        return 0.0;
    }
    if (between_) {
        return word->EndParameter();
    }
    return word->ParameterAt(position_ - word->StartOffset());
}

// Attaching null detaches: owner_ is replaced before Notify runs, so the former owner is not
// called.
void TypesetCursor::Attach(AttributeState* owner) {
    owner_ = owner;
    marks_[LineChanged] = marks_[WordChanged] = marks_[PositionChanged] = true;
    Notify();
}

bool TypesetCursor::MoveTo(int32_t offset) {
    if (position_ < 0) {
        return false;
    }
    // The relative move sends its own notices first; then all three changes are announced, even
    // when the offset is the present one.
    MoveForward(offset - position_);
    marks_[LineChanged] = marks_[WordChanged] = marks_[PositionChanged] = true;
    Notify();
    return true;
}

// One word on (direction 1) or back (-1), across lines and over lines without words; false at
// either end of the list.
bool TypesetCursor::StepWord(int direction) {
    size_t line = line_;
    ptrdiff_t word = static_cast<ptrdiff_t>(word_) + direction;
    while (line < list_.LineCount()) {
        const TypesetLine& current = list_.LineAt(line);
        if (word >= 0 && static_cast<size_t>(word) < current.WordCount()) {
            marks_[WordChanged] = true;
            // Settle may take several steps in one move, so a line change marked by an earlier
            // step must survive a later step within the same line.
            marks_[LineChanged] = marks_[LineChanged] || line != line_;
            line_ = line;
            word_ = static_cast<size_t>(word);
            return true;
        }
        if (direction > 0) {
            ++line;
            word = 0;
        } else {
            if (line == 0) {
                return false;
            }
            --line;
            // A line without words gives -1 here, which fails the range test and sends the loop on
            // to the line before. line_ and word_ change only when a word is found.
            word = static_cast<ptrdiff_t>(list_.LineAt(line).WordCount()) - 1;
        }
    }
    return false;
}

// Finds the word for position_ after a move, starting from the current word. With words at offsets
// 0 to 4 and 6 to 9, offset 5 lies between them: reached forward, the current word becomes the
// second; reached backward, it becomes the first.
void TypesetCursor::Settle(bool forward) {
    between_ = true;
    while (const TypesetWord* word = CurrentWord()) {
        const int32_t start = word->StartOffset();
        const int32_t last = start + static_cast<int32_t>(word->LetterCount()) - 1;
        if (forward) {
            if (position_ < start) {
                break;
            }
            if (position_ <= last) {
                between_ = false;
                break;
            }
            if (!StepWord(1)) {
                // Past the last word there is no current word, but line_ and word_ still point at
                // it, so that MoveBack can take it up again.
                hasWord_ = false;
                break;
            }
        } else {
            // first_ is the offset of the word the cursor began at; the walk back stops there,
            // even if the position lies before it.
            if (position_ < start && first_ < start) {
                if (!StepWord(-1)) {
                    break;
                }
                continue;
            }
            between_ = position_ < start || position_ > last;
            break;
        }
    }
    // Between words there is no new place in a word to report, only a word or line change that
    // StepWord may have marked.
    marks_[PositionChanged] = !between_;
}

bool TypesetCursor::MoveForward(int32_t n) {
    if (n < 0) {
        return MoveBack(-n);
    }
    // Marks describe one move only, so they are cleared even when n is 0 and nothing is sent.
    marks_[LineChanged] = marks_[WordChanged] = marks_[PositionChanged] = false;
    if (position_ >= 0 && n > 0) {
        position_ += n;
        Settle(true);
        Notify();
    }
    return true;
}

bool TypesetCursor::MoveBack(int32_t n) {
    if (n < 0) {
        return MoveForward(-n);
    }
    marks_[LineChanged] = marks_[WordChanged] = marks_[PositionChanged] = false;
    if (position_ >= 0 && n > 0) {
        position_ -= n;
        // Past the last word, the walk back starts from it again.
        if (!hasWord_ && CurrentLine() != nullptr) {
            hasWord_ = CurrentLine()->WordCount() > 0;
        }
        Settle(false);
        Notify();
    }
    return true;
}

bool TypesetCursor::ToLineStart() {
    const TypesetLine* line = CurrentLine();
    if (line == nullptr || line->WordCount() == 0) {
        return false;
    }
    word_ = 0;
    hasWord_ = true;
    position_ = line->WordAt(0).StartOffset();
    between_ = false;
    return true;
}

bool TypesetCursor::ToLineEnd() {
    const TypesetLine* line = CurrentLine();
    if (line == nullptr || line->WordCount() == 0) {
        return false;
    }
    word_ = line->WordCount() - 1;
    hasWord_ = true;
    const TypesetWord& word = line->WordAt(word_);
    // The offset of the last letter: a word starting at 10 with 5 letters gives 14, and two spaces
    // and a newline after it carry the position on to 17.
    position_ = word.StartOffset() + static_cast<int32_t>(word.LetterCount()) - 1;
    // The spaces and newlines after the last word belong to the line.
    if (Text* text = word.GetText(); text != nullptr && position_ >= 0) {
        for (;;) {
            const TextPosition next = text->PositionAt(position_ + 1);
            const char16_t* c = next.ConstCharPtr();
            if (!next.IsValid() || c == nullptr || (*c != u' ' && *c != u'\n')) {
                break;
            }
            ++position_;
        }
    }
    // Set even when no space follows, so DistanceAlong answers with the word's end and not the
    // start of its last letter.
    between_ = true;
    return true;
}

bool TypesetCursor::MoveLines(int32_t n) {
    if (CurrentLine() == nullptr) {
        return false;
    }
    const int64_t target = static_cast<int64_t>(line_) + n;
    if (target < 0 || target >= static_cast<int64_t>(list_.LineCount())) {
        return false;
    }
    line_ = static_cast<size_t>(target);
    return ToLineStart();
}

bool TypesetCursor::ToLastLine() {
    if (CurrentLine() == nullptr) {
        return false;
    }
    // A current line exists, so the count is at least 1 and the subtraction cannot wrap.
    line_ = list_.LineCount() - 1;
    return ToLineStart();
}

void TypesetCursor::Notify() {
    if (owner_ == nullptr) {
        return;
    }
    for (uint32_t change : {LineChanged, WordChanged, PositionChanged}) {
        if (marks_[change]) {
            owner_->NotifyOwner(change);
        }
    }
}

void TypesetCursor::Dump(std::ostream& out) const {
    out << "Line: ";
    if (CurrentLine() != nullptr) {
        out << line_;
    } else {
        out << "Invalid";
    }
    out << " Word: ";
    if (CurrentWord() != nullptr) {
        out << word_;
    } else {
        out << "Invalid";
    }
    out << " Position: " << position_;
    if (between_) {
        out << " Is inbetween words";
    }
}

// TypesetAttributesState ----------------------------------------------------------------------

TypesetAttributesState::TypesetAttributesState(const TypesettingAttributes& list) : cursor_(list) {
    cursor_.Attach(this);
}

TypesetAttributesState::~TypesetAttributesState() {
    cursor_.Attach(nullptr);
}

void TypesetAttributesState::Reset(const TextPosition& position) {
    if (position.IsValid()) {
        (void)cursor_.MoveTo(position.Offset());
    }
}

void TypesetAttributesState::Moved(int32_t n) {
    (void)cursor_.MoveForward(n);
}

void TypesetAttributesState::Dump(std::ostream& out) const {
    out << "Dump of typeset attributes state class\n"
        << "The current position of the state class is: " << cursor_.Position() << '\n'
        << "The current position is: " << cursor_.DistanceAlong() << " along: ";
    // Without a baseline the cast gives null and nothing more is written.
    if (const auto* baseline = dynamic_cast<const LineBaseline*>(cursor_.CurrentBaseline())) {
        baseline->Dump(out);
    }
}
