/*
 * Sets a range of text as lines of words, glue and letters inside the regions it is given. Both
 * entry points start with Begin, follow the style from the first character, run LayOutRegion and
 * end with Reset. A region is cut into baseline segments, each getting a SegmentBox that
 * LayOutSegment fills letter by letter; a word is gathered in openWord_ and offered to the line
 * when a break comes. A refused word is dropped and the reading position moves back, so its
 * characters are read again. CommitLines then writes the boxes to the text's TypesettingAttributes
 * and recycles their words.
 */
#include "Typesetter/TypesetterEngine.h"

#include "Font/CharClass.h"
#include "Shape/ShapeOutline.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/OutlineBaseline.h"
#include "Typesetter/TypesetRegion.h"
#include "Typesetter/TypesettingAttributes.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The font an engine measures with before any style is read.
constexpr double kDefaultFontPoints = 10.0;

// The character a letter is kerned as: its capital when the font sets capitals, in either
// writing mode (a vertical letter is shown as it is, but kerns as the capital would).
char16_t KerningCode(char16_t code, const SizedFont& font) {
    // Half of a surrogate pair has no capital of its own, and a capital beyond 0xFFFF does not fit
    // one char16_t, so in both cases the code stays as it is.
    if (!font.GetCapitals() || CharClass::IsLeadingSurrogate(code) ||
        CharClass::IsTrailingSurrogate(code)) {
        return code;
    }
    const char32_t upper = CharClass::ToUpper(code);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : code;
}

// Searches backwards over the records, since the last ones may hold glue and no letter. The
// pointer leads into the box, so it must be used or copied before the box is emptied.
const TextPosition* LastLetterOf(const SegmentBox& box) {
    const auto& records = box.Records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (const TextPosition* position = (*record)->LastLetterPosition()) {
            return position;
        }
    }
    return nullptr;
}

} // namespace

TypesetterEngine::TypesetterEngine() : defaultFont_(PointSize(kDefaultFontPoints), FontSpec{}) {}

TypesetterEngine::~TypesetterEngine() = default;

// Begin calls this while rules_ is null and Reset leaves the result alone, so one set of rules
// serves later layouts too.
std::unique_ptr<BreakRules> TypesetterEngine::MakeBreakRules() {
    return std::make_unique<KinsokuRules>();
}

// Runs before and after a layout, so that no position, box or region outlives it. The overflow_
// flag and regionCount_ are left as they are and can still be read once the layout has ended;
// Begin is what clears them. The spare words stay too, for the next layout.
void TypesetterEngine::Reset() {
    source_ = nullptr;
    region_ = nullptr;
    attributes_ = nullptr;
    lineStart_ = true;
    breakPending_ = false;
    inParagraph_ = false;
    breakAfterNoEnd_ = false;
    moreLines_ = false;
    explicitStart_.reset();
    current_ = TextPosition();
    cursor_ = Cursor();
    currentBehind_ = false;
    styleAt_ = TextPosition();
    styleFollowed_ = false;
    end_ = TextPosition();
    endOffset_ = -1;
    start_ = TextPosition();
    lastCommitted_ = TextPosition();
    boxes_.clear();
    openWord_.reset();
    regionGroup_ = -1;
    text_ = nullptr;
}

// Must run before anything else of a layout: it makes the rules, places the cursor and removes the
// old lines of the range. With no text it returns early, and endOffset_ stays at -1, which makes
// HasMoreCharacters false from the start.
void TypesetterEngine::Begin(const TextRange& range, TypesetRegionSource* source, int32_t index) {
    Reset();
    source_ = source;
    index_ = index;
    overflow_ = false;
    regionCount_ = 0;
    if (rules_ == nullptr) {
        rules_ = MakeBreakRules();
    }
    current_ = range.Start();
    SetCursor(current_);
    text_ = range.Start().GetText();
    if (text_ == nullptr) {
        return;
    }
    end_ = range.End();
    // The end is the last character of the range, not the one after it: an open range over 10
    // characters ends at offset 9. An empty text keeps an invalid end.
    if (!end_.IsValid() && text_->Length() > 0) {
        end_ = text_->PositionAt(text_->Length() - 1);
    }
    endOffset_ = end_.IsValid() ? end_.Offset() : -1;
    start_ = current_;
    // Reset has just cleared attributes_, so removing the whole list here leaves no stale pointer
    // behind; the next call of Attributes asks the text again.
    if (current_.IsValid() && current_.Offset() == 0 && !range.End().IsValid()) {
        // The whole text is set: its lines are made afresh.
        text_->RemoveAttributeList(TypesettingAttributes::kKindId, static_cast<uint32_t>(index));
    } else if (TypesettingAttributes* list = Attributes()) {
        list->RemoveLinesIn(TextRange(current_, EndPosition()));
    }
}

// Keeps the list after the first successful lookup. A null result is not remembered, so a later
// call tries again.
TypesettingAttributes* TypesetterEngine::Attributes() {
    if (attributes_ == nullptr && text_ != nullptr) {
        attributes_ = dynamic_cast<TypesettingAttributes*>(
            text_->GetAttributeList(TypesettingAttributes::kKindId, static_cast<uint32_t>(index_)));
    }
    return attributes_;
}

void TypesetterEngine::LayOut(const TextRange& range, TypesetRegionSource& source, int32_t index,
                              const IntPair* /*copyFit*/) {
    Begin(range, &source, index);
    FollowStyleFrom(current_);
    // Seeds the previous character: NextLetter copies currentChar_ to previousChar_ before
    // reading, so the first letter sees itself as its predecessor. A text that opens with a
    // newline thus counts as an empty paragraph and gets a line.
    currentChar_ = HasMoreCharacters() ? CurrentChar() : 0;
    std::unique_ptr<TypesetRegionIterator> regions = GetSink()->NewRegionIterator();
    while (regions != nullptr && regions->Advance()) {
        TypesetRegion* region = regions->Current();
        if (region == nullptr) {
            break;
        }
        // The old group is closed before LayOutRegion opens the next one; -1 means that no group
        // has been opened yet.
        if (region->GetGroupNumber() != regionGroup_ && regionGroup_ != -1) {
            EndRegionGroup(regionGroup_);
        }
        const EngineFlags f = LayOutRegion(*region);
        ++regionCount_;
        if (!ContinueRegions(f)) {
            break;
        }
    }
    if (regionGroup_ != -1) {
        EndRegionGroup(regionGroup_);
    }
    // Must come before Reset, which clears the styleAt_ position that the style was attached to.
    StopFollowingStyle();
    Reset();
}

// Sets text in one region without a source, so nothing continues in a further region. Returns
// false when the last flags still say that the line was empty.
bool TypesetterEngine::LayOutInRegion(const TextRange& range, TypesetRegion& region,
                                      std::optional<RealVector> start, int32_t index) {
    Begin(range, nullptr, index);
    // Mid-paragraph when a word character comes between the last newline and the range.
    if (current_.IsValid()) {
        // Walks back from the character before the range. A range starting at the d of "ab cd"
        // meets c at once and so continues a paragraph; one starting right after a newline meets
        // the newline first and begins a new one.
        for (TextPosition p = current_ - 1; p.IsValid(); p.Previous()) {
            const char16_t ch = CharAt(p);
            if (rules_->IsNewline(ch)) {
                break;
            }
            if (rules_->IsWordCharacter(ch)) {
                inParagraph_ = true;
                lineStart_ = false;
                break;
            }
        }
    }
    FollowStyleFrom(current_);
    currentChar_ = HasMoreCharacters() ? CurrentChar() : 0;
    // Set after Begin, whose Reset would clear it, and used up by the first line alone.
    explicitStart_ = start;
    const EngineFlags f = LayOutRegion(region);
    ++regionCount_;
    StopFollowingStyle();
    Reset();
    return (f & LineEmpty) == 0;
}

// Needs Begin to have run, for the rules and the cursor. Each turn of the loop sets one line
// across all its segments; the flags of the last line tell the caller whether to go on to another
// region.
EngineFlags TypesetterEngine::LayOutRegion(TypesetRegion& region) {
    rules_->SetJapaneseRules(UsesJapaneseRules() ? JapaneseRules::On : JapaneseRules::Off);
    SetRegion(region);
    if (region.GetGroupNumber() != regionGroup_) {
        regionGroup_ = region.GetGroupNumber();
        StartRegionGroup(regionGroup_);
    }
    firstLine_ = true;
    placedInRegion_ = false;
    region.Prepare();
    region.SetTextStart(CurrentPosition());
    StartRegion();
    frameAngle_ = GetFrameAngle();
    verticalAlignmentCode_ = GetVerticalAlignment();
    TypesettingAttributes* list = Attributes();
    // The number of lines before this region adds its own, handed to ApplyVerticalAlignment at the
    // end together with the height used.
    const size_t firstLineIndex = list != nullptr ? list->LineCount() : 0;

    double usedHeight = 0.0;
    EngineFlags f = 0;
    while (HasMoreLines()) {
        const double advance = GetStartAdvance();
        std::vector<std::unique_ptr<BaselinePath>>& segments = GetLineSegments(advance);
        // An advance for which the region had no piece holds no line, so it does not count as used
        // height.
        if (!segments.empty()) {
            usedHeight += advance;
        }
        BeforeLineSegments();
        if (ContinueSegments(f)) {
            for (auto& segment : segments) {
                f = LayOutSegment(std::move(segment));
                if (!ContinueSegments(f)) {
                    break;
                }
            }
        }
        FinishLine();
        if (!ContinueLines(f)) {
            break;
        }
        firstLine_ = false;
        // Just the emptiness of the line is carried over; a LineFull left in place would be taken
        // for the state of the next line. A loop left by the break above keeps all its flags for
        // the caller.
        f &= LineEmpty;
    }
    if (!placedInRegion_ && HasMoreCharacters()) {
        // No room for any of the text left: more regions like this one would take none either,
        // so the layout ends here rather than asking for regions without end.
        overflow_ = true;
        f |= Stop;
    }
    ApplyVerticalAlignment(usedHeight, firstLineIndex);
    EndRegion();
    // When nothing was placed here, lastCommitted_ may still belong to an earlier region, so the
    // region gets an invalid end instead.
    region.SetTextEnd(placedInRegion_ ? lastCommitted_ : TextPosition());
    return f;
}

// Returns the member lineSegments_, which the next call clears and fills again; the caller moves
// the paths out of it.
std::vector<std::unique_ptr<BaselinePath>>& TypesetterEngine::GetLineSegments(double advance) {
    const RealVector offset = explicitStart_ ? *explicitStart_ : RealVector(0.0, advance);
    // Cleared once read, so the following lines go back to offsets of zero and their advance.
    explicitStart_.reset();
    std::vector<std::unique_ptr<BaselinePath>>& baselines = lineSegments_;
    baselines.clear();
    const std::unique_ptr<OutlineVector> pieces = region_->LineOutlines(offset.dx, offset.dy);
    const bool vertical = GetWritingMode() == WritingMode::Vertical;
    for (size_t i = 0; pieces != nullptr && i < pieces->Count(); ++i) {
        const ShapeOutline& piece = *pieces->At(i);
        if (vertical) {
            std::unique_ptr<ShapeOutline> moved = piece.Clone();
            // Moves a clone, leaving the region's piece as it was. With a font descent of 2.5 the
            // shift is -0.8 * 2.5 = -2.0.
            moved->Move(0.0, -0.8 * GetFont().GetDescent());
            baselines.push_back(MakeOutlineBaseline(*moved));
        } else {
            baselines.push_back(MakeOutlineBaseline(piece));
        }
    }
    moreLines_ = region_->CanContinue() && !baselines.empty();
    return baselines;
}

EngineFlags TypesetterEngine::LayOutSegment(std::unique_ptr<BaselinePath> baseline) {
    // The box is held by pointer, so this reference stays good when boxes_ grows.
    SegmentBox& box = *boxes_.emplace_back(std::make_unique<SegmentBox>(std::move(baseline)));
    lineStart_ = true;
    StartSegment(box);
    EngineFlags f = 0;
    while (ContinueCharacters(f)) {
        std::unique_ptr<BoxItem> letter = NextLetter();
        // The characters are used up, so the last word is still to be offered. If it fits, the
        // paragraph ends and the layout stops; if the line is full, EndWord has moved the reading
        // position back and the word remains to be set.
        if (letter == nullptr) {
            f = EndWord();
            if ((f & LineFull) == 0) {
                EndParagraph();
                f = Stop;
            }
            continue;
        }
        // Runs before the letter is placed, because a break before this character must close the
        // open word first; otherwise the letter would join the word it should follow.
        f = ProcessCharacter(currentChar_);
        if (rules_->IsNewline(currentChar_) && rules_->IsNewline(previousChar_)) {
            // An empty paragraph keeps a line of its own.
            PlaceLetter(std::move(letter));
            BeforeEndWord();
            f |= EndWord();
        } else if (rules_->IsSpace(currentChar_) && rules_->IsSpace(previousChar_) &&
                   !rules_->IsTab(currentChar_)) {
            // A repeated space becomes a spacing of its own. In "a  b" the second space adds one
            // here and the start of b adds another, once the word a has been closed, so both
            // spaces keep their width.
            AppendItem(MakeWordSpacing());
        } else if (KeepLetter(f)) {
            PlaceLetter(std::move(letter));
        }
    }
    EndSegment(box);
    return f;
}

// Takes the state changes in a fixed order: the break closes the old word, a paragraph ends or
// starts, then a new word starts. One character can do several of these, such as closing one word
// and starting the next.
EngineFlags TypesetterEngine::ProcessCharacter(char16_t ch) {
    EngineFlags f = 0;
    if (IsBreakBefore(ch)) {
        BeforeEndWord();
        f = EndWord();
    }
    // EndWord has moved the reading position, so this character is no longer the one after the
    // last letter set. Going on would start a paragraph or word for a character that is yet to be
    // read again.
    if ((f & LineFull) != 0) {
        return f;
    }
    if (IsParagraphEnd(ch)) {
        EndParagraph();
        f |= ParagraphEnded;
    }
    const bool space = rules_->IsSpace(ch);
    if (IsParagraphStart(ch)) {
        StartParagraph();
    }
    if (IsWordStart(ch)) {
        if (lineStart_) {
            lineStart_ = false; // no word space before the first word of a line
        } else {
            AppendItem(MakeWordSpacing());
        }
        AfterWordSpace();
    }
    if (rules_->IsTab(ch)) {
        if (SegmentBox* box = CurrentBox(); box != nullptr && PlaceTab(*box)) {
            // The word after a tab is treated like the first of a line, so no word space is added
            // to the tab's own width.
            lineStart_ = true;
        }
    }
    return f | (space ? EngineFlags{SpaceRead} : EngineFlags{0});
}

// A true answer also clears breakPending_, which lets IsWordStart take the same character as the
// start of the next word. It must therefore be asked once for each character.
bool TypesetterEngine::IsBreakBefore(char16_t ch) {
    // The units of a surrogate pair are one character, which no break divides (the rules take
    // each unit for a character of the CJK ranges).
    const bool inPair =
        CharClass::IsTrailingSurrogate(ch) && CharClass::IsLeadingSurrogate(previousChar_);
    if (!breakPending_ || inPair || !rules_->MayBreakBetween(ch, previousChar_)) {
        return false;
    }
    breakPending_ = false;
    breakAfterNoEnd_ = rules_->InNoEndSet(previousChar_);
    return true;
}

// In "ab" the a finds no pending break, sets it and answers true; the b finds it set and answers
// false. A space leaves it clear.
bool TypesetterEngine::IsWordStart(char16_t ch) {
    if (breakPending_) {
        return false;
    }
    breakPending_ = !rules_->IsSpace(ch);
    return breakPending_;
}

bool TypesetterEngine::IsParagraphEnd(char16_t ch) {
    if (!rules_->IsNewline(ch)) {
        return false;
    }
    inParagraph_ = false;
    return true;
}

// Spaces that open a paragraph do not start it; the first word character does, and later ones find
// inParagraph_ set.
bool TypesetterEngine::IsParagraphStart(char16_t ch) {
    if (inParagraph_) {
        return false;
    }
    inParagraph_ = rules_->IsWordCharacter(ch);
    return inParagraph_;
}

// Adds the letter to the open word, with its spacing and kerning as one glue before it. If the
// word was closed after NextLetter measured them, the letter opens a new word and both are
// dropped, since they belong between letters of one word.
void TypesetterEngine::PlaceLetter(std::unique_ptr<BoxItem> letter) {
    const char16_t code = letterKernCode_;
    if (openWord_ != nullptr) {
        std::unique_ptr<GlueItem> glue = std::move(letterSpacing_);
        if (letterKern_ != 0.0) {
            // The kern shifts all three widths alike, so the room to stretch and shrink stays the
            // same: a spacing of 0, 1 and 2 with a kern of -0.5 becomes -0.5, 0.5 and 1.5.
            glue = glue != nullptr ? GlueItem::Stretchable(glue->Minimum() + letterKern_,
                                                           glue->Natural() + letterKern_,
                                                           glue->Maximum() + letterKern_)
                                   : GlueItem::Fixed(letterKern_);
        }
        if (glue != nullptr) {
            openWord_->AddLetter(std::move(glue));
        }
        openWord_->AddLetter(std::move(letter));
    } else {
        openWord_ = NewWord();
        openWord_->AddLetter(std::move(letter));
    }
    letterSpacing_.reset();
    kernPrevious_ = code;
}

// The word is passed by reference: a line that takes it leaves the pointer null, and one that
// refuses it leaves the word with the caller.
WordFit TypesetterEngine::AddWordToLine(std::unique_ptr<WordItem>& word) {
    word->Trim();
    return CurrentBox()->Current().AddWord(word);
}

// Offers the open word to the line and returns 0 while there is still room. On a full line it
// first settles what the line keeps and then moves the reading position behind that, so the order
// of these two steps matters.
EngineFlags TypesetterEngine::EndWord() {
    SegmentBox* box = CurrentBox();
    if (box == nullptr) {
        openWord_.reset();
        return 0;
    }
    WordFit fit;
    if (openWord_ != nullptr) {
        // The raw pointer is kept because taking the word empties openWord_; it is read just when
        // the line took the word and so keeps it alive.
        const WordItem* word = openWord_.get();
        fit = AddWordToLine(openWord_);
        if (fit.taken && word->IsCut()) {
            overflow_ = true;
        }
        // A refused word is read again on the next line.
        if (openWord_ != nullptr) {
            RecycleWord(std::move(openWord_));
        }
    }
    if (!fit.full) {
        return 0;
    }
    if (UsesJapaneseRules() && !overflow_) {
        PushBackNoEndLetter();
    }
    Reposition();
    if (box->HoldsOnlyGlueWithWidth()) {
        // Set after Reposition, which may have cleared it. Glue with width counts as content, so
        // the line is not reported as empty and its paragraph goes on.
        inParagraph_ = true;
        return LineFull;
    }
    return box->Current().AllGlue() ? LineFull | LineEmpty : EngineFlags{LineFull};
}

// Takes a last word whose final letter may not end a line off the line again. It works by removing
// items alone: Reposition, called next, finds the new last letter and so reads the removed word
// again on the following line.
void TypesetterEngine::PushBackNoEndLetter() {
    LineRecord& line = CurrentBox()->Current();
    // A lone word stays even if its letter should not end the line, as removing it would leave the
    // line without a word and the text would not advance.
    if (line.WordCount() < 2) {
        return;
    }
    const TextPosition* last = line.LastLetterPosition();
    if (last == nullptr || !last->IsValid() || !rules_->InNoEndSet(CharAt(*last))) {
        return;
    }
    const std::unique_ptr<TypesetItem> removed = line.RemoveLast();
    // When the item taken off was glue, the word still stands before it and has to go as well.
    if (removed != nullptr && removed->IsGlue()) {
        (void)line.RemoveLast();
    }
}

// Looks through the boxes not yet committed, latest first, so a segment that took no letter falls
// back to the one before it. Null means that none of them holds a letter.
const TextPosition* TypesetterEngine::LastLetterInBoxes() const {
    for (auto box = boxes_.rbegin(); box != boxes_.rend(); ++box) {
        if (const TextPosition* position = LastLetterOf(**box)) {
            return position;
        }
    }
    return nullptr;
}

// Puts the reading position behind the last letter that was kept, whatever was read since. If that
// letter is at offset 7, reading resumes at 8, less any spaces there, which vanish at the line
// break.
void TypesetterEngine::Reposition() {
    const TextPosition* last = LastLetterInBoxes();
    if (last == nullptr) {
        // The boxes hold no letter, so the last letter of the lines already committed counts.
        last = &lastCommitted_;
    }
    if (!last->IsValid()) {
        // No letter has been set since Begin, so the layout returns to its start with the flags of
        // a fresh one.
        MoveTo(start_);
        SkipSpaces();
        lineStart_ = true;
        breakPending_ = false;
        inParagraph_ = false;
        breakAfterNoEnd_ = false;
        return;
    }
    TextPosition after = *last + 1;
    if (!after.IsValid()) {
        return;
    }
    MoveTo(after);
    SkipSpaces();
    if (HasMoreCharacters() && rules_->IsNewline(CurrentChar())) {
        // The full line ends its paragraph as well: the newline is taken here, so that the
        // paragraph ends and no empty line follows.
        inParagraph_ = false;
        breakPending_ = false;
        EndParagraph();
        MoveOn();
    }
}

void TypesetterEngine::SkipSpaces() {
    while (HasMoreCharacters()) {
        const char16_t ch = CurrentChar();
        // A newline may count as a space too, but it has to remain for the caller, since it ends a
        // paragraph.
        if (!rules_->IsSpace(ch) || rules_->IsNewline(ch)) {
            return;
        }
        MoveOn();
    }
}

// The order matters: the last letter is copied while its box lives, the lines are written from the
// boxes, and the words are taken out before clear would destroy them.
void TypesetterEngine::CommitLines() {
    if (boxes_.empty()) {
        return;
    }
    if (const TextPosition* last = LastLetterInBoxes()) {
        lastCommitted_ = *last;
        placedInRegion_ = true;
    }
    if (TypesettingAttributes* list = Attributes()) {
        for (const auto& box : boxes_) {
            box->LayOutLines(*list);
        }
    }
    for (const auto& box : boxes_) {
        RecycleItemsOf(*box);
    }
    boxes_.clear();
    lineStart_ = true;
}

namespace {

// Enough for the words of a few lines; more would only hold memory.
constexpr size_t kSpareWords = 64;

} // namespace

// Spare words were emptied by Reuse when they were put away, so both branches give an empty word.
std::unique_ptr<WordItem> TypesetterEngine::NewWord() {
    if (spareWords_.empty()) {
        return std::make_unique<WordItem>();
    }
    std::unique_ptr<WordItem> word = std::move(spareWords_.back());
    spareWords_.pop_back();
    return word;
}

// Takes ownership: when the store already holds 64 words, the word is destroyed on return.
void TypesetterEngine::RecycleWord(std::unique_ptr<WordItem> word) {
    if (spareWords_.size() < kSpareWords) {
        word->Reuse();
        spareWords_.push_back(std::move(word));
    }
}

// Sorts the items through released_, a member kept so that its memory serves each box in turn.
void TypesetterEngine::RecycleItemsOf(SegmentBox& box) {
    box.ReleaseItemsInto(released_);
    for (auto& item : released_) {
        if (WordItem* word = item->AsWord()) {
            (void)item.release();
            // Ownership passes from the item pointer to a word pointer for the same object. The
            // release comes first, so that clear below destroys the other items and not this word.
            RecycleWord(std::unique_ptr<WordItem>(word));
        }
    }
    released_.clear();
}

// Glue at the end of the line gives way to an item of higher order: glue of order 0 is removed
// before an item of order 1, while glue of equal order stays and adds up. The loop stops at the
// first item that is not such glue.
void TypesetterEngine::AppendItem(std::unique_ptr<TypesetItem> item) {
    SegmentBox* box = CurrentBox();
    if (box == nullptr || item == nullptr) {
        return;
    }
    LineRecord& line = box->Current();
    for (TypesetItem* last = line.LastItem();
         last != nullptr && last->IsGlue() && last->Order() < item->Order();
         last = line.LastItem()) {
        (void)line.RemoveLast();
    }
    line.AppendItem(std::move(item));
}

// Unlike AppendItem, leaves the glue at the end of the line in place.
void TypesetterEngine::AppendItemFitted(std::unique_ptr<TypesetItem> item) {
    if (SegmentBox* box = CurrentBox(); box != nullptr && item != nullptr) {
        box->Current().AppendItemFitted(std::move(item));
    }
}

void TypesetterEngine::SetTrailingItem(std::unique_ptr<GlueItem> item) {
    if (SegmentBox* box = CurrentBox()) {
        box->Current().SetTrailingItem(std::move(item));
    }
}

// Serves any position, where MakeLetterAtCursor works at the cursor and takes its shapes from the
// cache.
std::unique_ptr<BoxItem> TypesetterEngine::MakeLetter(const TextPosition& position) {
    auto letter = std::make_unique<LetterItem>(CharAt(position), GetFont(), GetWritingMode());
    // The characters stand still while the letter lives (until its line is committed).
    if (const TextMarker* marker = position.Marker(); marker != nullptr && marker->IsValid()) {
        letter->SetPlace(marker->Block(), marker->Index());
    } else {
        letter->SetPosition(position);
    }
    return letter;
}

// Reads one letter and moves the cursor past it, leaving its code, spacing and kern in members for
// ProcessCharacter and PlaceLetter. Null means the end of the range.
std::unique_ptr<BoxItem> TypesetterEngine::NextLetter() {
    if (!HasMoreCharacters()) {
        return nullptr;
    }
    previousChar_ = currentChar_;
    currentChar_ = CurrentChar();
    const LetterStyle style = GetLetterStyle();
    std::unique_ptr<BoxItem> letter = MakeLetterAtCursor(style);
    // The spacing and kerning before the letter are those of the letter's own style: they are
    // taken before the position moves on, since moving may already reach the next run.
    const bool fontChanged = TakeFontChanged();
    letterSpacing_.reset();
    letterKern_ = 0.0;
    letterKernCode_ = KerningCode(currentChar_, *style.font);
    // Nothing comes between the two units of a surrogate pair, which are one character.
    const bool trailingUnit =
        CharClass::IsTrailingSurrogate(currentChar_) && CharClass::IsLeadingSurrogate(PairedUnit());
    // The first letter of a word has nothing before it to be spaced or kerned against.
    if (openWord_ != nullptr && !trailingUnit) {
        if (style.letterSpacing) {
            letterSpacing_ = MakeLetterSpacing();
        }
        const SizedFont& font = *style.font;
        // A kerning pair belongs to a single font, so two letters on either side of a font change
        // are not kerned.
        if (!fontChanged && style.pairKerning && font.HasKerningPairs()) {
            letterKern_ = kerning_.Get(kernPrevious_, letterKernCode_, font);
        }
    }
    MoveOn();
    return letter;
}

// MoveOn advances just the light cursor and marks current_ as behind; the position is made here,
// when someone asks for it.
const TextPosition& TypesetterEngine::CurrentPosition() {
    if (currentBehind_) {
        currentBehind_ = false;
        // A position past the text is an invalid position of it, as moving past the end gives.
        current_ = cursor_.block != nullptr ? cursor_.block->MakePosition(cursor_.index)
                                            : text_->PositionAt(text_->Length());
    }
    return current_;
}

void TypesetterEngine::SetCursor(const TextPosition& position) {
    const TextMarker* marker = position.Marker();
    if (marker != nullptr && marker->IsValid() && marker->Block() != nullptr) {
        cursor_ = Cursor{marker->Block(), marker->Index(), marker->Offset()};
    } else {
        cursor_ = Cursor();
    }
}

void TypesetterEngine::MoveOn() {
    if (cursor_.block == nullptr) {
        return; // as a position past the text stays where it is
    }
    ++cursor_.index;
    ++cursor_.offset;
    // A loop, as empty blocks may follow. From index 2 of a block of 3 characters the cursor goes
    // to index 0 of the next block that has any, while offset simply counts on.
    while (cursor_.block != nullptr &&
           static_cast<uint32_t>(cursor_.index) >= cursor_.block->Length()) {
        cursor_.block = cursor_.block->Next();
        cursor_.index = 0;
    }
    if (cursor_.block == nullptr) {
        // The offset of -1 is what makes HasMoreCharacters false past the end of the text.
        cursor_.offset = -1;
    }
    currentBehind_ = true;
    // Follows the flag above, since catching up the style asks CurrentPosition, which must see
    // that current_ is behind.
    FollowStyle();
}

void TypesetterEngine::MoveTo(const TextPosition& position) {
    current_ = position;
    currentBehind_ = false;
    SetCursor(current_);
    FollowStyle();
}

std::unique_ptr<BoxItem> TypesetterEngine::MakeLetterAtCursor(const LetterStyle& style) {
    // The characters stand still while the letter lives (until its line is committed).
    const char16_t code = CurrentChar();
    // The shape of a surrogate depends on the other unit as well, so it is built from both rather
    // than taken from the cache, which is keyed by one code.
    if (CharClass::IsLeadingSurrogate(code) || CharClass::IsTrailingSurrogate(code)) {
        return std::make_unique<LetterItem>(
            LetterShape::OfSurrogate(code, PairedUnit(), *style.font, style.mode), cursor_.block,
            cursor_.index);
    }
    return std::make_unique<LetterItem>(letterShapes_.Get(code, *style.font, style.mode),
                                        cursor_.block, cursor_.index);
}

// Gives the unit after a leading surrogate, and the unit before any other character. It does not
// check that the two form a pair, so the caller tests the result; 0 means that there is no
// neighbour.
char16_t TypesetterEngine::PairedUnit() const {
    const TextBlock* block = cursor_.block;
    if (block == nullptr) {
        return u'\0';
    }
    const auto index = static_cast<uint32_t>(cursor_.index);
    // A pair may stand across the end of a block.
    if (CharClass::IsLeadingSurrogate(block->Chars()[index])) {
        if (index + 1 < block->Length()) {
            return block->Chars()[index + 1];
        }
        for (block = block->Next(); block != nullptr; block = block->Next()) {
            if (block->Length() > 0) {
                return block->Chars()[0];
            }
        }
        return u'\0';
    }
    if (index > 0) {
        return block->Chars()[index - 1];
    }
    for (block = block->Previous(); block != nullptr; block = block->Previous()) {
        if (block->Length() > 0) {
            return block->Chars()[block->Length() - 1];
        }
    }
    return u'\0';
}

// The empty stretch from 0 to 0 holds no offset, so the style is resolved for the first character
// instead of being taken as known.
void TypesetterEngine::FollowStyleFrom(const TextPosition& position) {
    styleAt_.Rebind(position);
    AttachStyle(styleAt_);
    styleFollowed_ = true;
    styleFrom_ = 0;
    styleTo_ = 0;
    FollowStyle();
}

void TypesetterEngine::StopFollowingStyle() {
    DetachStyle();
    styleFollowed_ = false;
}

// Tells the resolver the new position, then works out the stretch of offsets over which the style
// stays the same, so that moves within it need no new lookup.
void TypesetterEngine::CatchUpStyle() {
    const int32_t at = cursor_.offset;
    styleAt_ = CurrentPosition(); // tells the resolver, which seeks the runs there
    // No stretch stands for a position on no character: the next move catches up at once.
    styleFrom_ = 0;
    styleTo_ = 0;
    const auto* runs = text_ != nullptr ? dynamic_cast<const StyleAttributeList*>(
                                              text_->FindAttributeList(StyleAttributeList::kKindId))
                                        : nullptr;
    // Without a position or a list of runs the stretch stays empty.
    if (at < 0 || runs == nullptr) {
        return;
    }
    // The references are in the order of their offsets: the first one after the position.
    size_t low = 0;
    size_t high = runs->Count();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (runs->At(middle).Position().Offset() <= at) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // With runs at 0, 10 and 25 and a position at 12, the search ends with low at 2, so the
    // stretch goes from 10 up to, but not including, 25. At 30 low is 3 and the stretch has no
    // upper end. A negative offset of a run is raised to 0.
    styleFrom_ = low > 0 ? std::max(0, runs->At(low - 1).Position().Offset()) : 0;
    styleTo_ = low < runs->Count() ? runs->At(low).Position().Offset()
                                   : std::numeric_limits<int32_t>::max();
}

bool TypesetterEngine::HasMoreCharacters() const {
    // The end offset belongs to the range, hence the <=. A -1 on either side, for an empty range
    // or a cursor past the text, gives false.
    return endOffset_ >= 0 && cursor_.offset >= 0 && cursor_.offset <= endOffset_;
}

char16_t TypesetterEngine::CharAt(const TextPosition& position) const {
    const char16_t* ch = position.ConstCharPtr();
    return ch != nullptr ? *ch : u'\0';
}

// Reading the flag clears it, so one change of font is reported to one letter.
bool TypesetterEngine::TakeFontChanged() {
    const bool changed = fontChanged_;
    fontChanged_ = false;
    return changed;
}

double TypesetterEngine::GetFrameAngle() const {
    if (region_ == nullptr) {
        return 0.0;
    }
    constexpr double kFullTurn = 2.0 * std::numbers::pi;
    double angle = std::fmod(region_->GetFrameAngle(), kFullTurn);
    // The remainder keeps the sign of the angle, so a quarter turn backwards, -pi/2, comes out as
    // 3*pi/2.
    if (angle < 0.0) {
        angle += kFullTurn;
    }
    // An infinite or undefined angle gives NaN from fmod, which would spread through later
    // geometry; it counts as no rotation.
    return std::isfinite(angle) ? angle : 0.0;
}
