#pragma once

#include "Font/SizedFont.h"
#include "GraphicSupport/RealPoint.h"
#include "Text/TextBlock.h"
#include "Text/TextPosition.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/KinsokuRules.h"
#include "Typesetter/PairKerning.h"
#include "Typesetter/SegmentBox.h"
#include "Typesetter/TypesetItem.h"
#include "Typesetter/WordItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BaselinePath;
class GlueItem;
class IntPair;
class Text;
class TextRange;
class TypesetRegion;
class TypesetRegionSource;
class TypesettingAttributes;

// What a step of the layout tells the step above it.
enum EngineFlag : uint32_t {
    SpaceRead = 0x001,
    Stop = 0x100, // the text is used up or the region is full
    ParagraphEnded = 0x200,
    LineFull = 0x400,
    LineEmpty = 0x800, // the line that became full holds no letters
};
using EngineFlags = uint32_t;

// Lays a range of styled text into regions: reads the characters, makes letters, words and
// word spaces, offers the words to the line record of each line segment and commits finished
// lines to the text's typesetting attributes of the layout index. The procedure is here; the
// style-driven operations (fonts, spacing, alignment, tabs) belong to the engines derived from
// it. An engine holds no state of a layout between calls except cached attributes.
class TypesetterEngine {
public:
    TypesetterEngine();
    virtual ~TypesetterEngine();
    TypesetterEngine(const TypesetterEngine&) = delete;
    TypesetterEngine& operator=(const TypesetterEngine&) = delete;

    // Lays the range into one region; the start point, when given, places the first line. False
    // when the last line placed nothing.
    bool LayOutInRegion(const TextRange& range, TypesetRegion& region,
                        std::optional<RealVector> start, int32_t index);
    // Lays the range into the regions of the source, in order, until the text or the regions run
    // out. An invalid range end means the end of the text. The copy-fit range is the copy-fitting
    // engine's; the others lay out at the scale the text carries.
    virtual void LayOut(const TextRange& range, TypesetRegionSource& source, int32_t index,
                        const IntPair* copyFit = nullptr);

    // A word was cut to fit an empty line, or a region had no room for any of the text left.
    bool Overflowed() const { return overflow_; }
    int32_t RegionCount() const { return regionCount_; }

protected:
    void Reset();
    void Begin(const TextRange& range, TypesetRegionSource* source, int32_t index);

    // Style-driven operations.
    virtual WritingMode GetWritingMode() = 0;
    virtual int16_t GetVerticalAlignment() = 0;
    virtual bool UsesJapaneseRules() = 0;
    virtual bool PlaceTab(SegmentBox& box) = 0;
    virtual const SizedFont& GetFont() = 0;
    virtual bool UsesPairKerning() = 0;
    virtual double GetLineSpacing() = 0;
    virtual std::unique_ptr<GlueItem> MakeLetterSpacing() = 0;
    // What making a letter asks of the styles in force, in one call for every letter: the font
    // (GetFont), the writing mode, pair kerning, and whether MakeLetterSpacing gives any glue.
    struct LetterStyle {
        const SizedFont* font = nullptr;
        WritingMode mode = WritingMode::Horizontal;
        bool pairKerning = false;
        bool letterSpacing = false;
    };
    virtual LetterStyle GetLetterStyle() = 0;
    virtual std::unique_ptr<GlueItem> MakeWordSpacing() = 0;
    virtual void AttachStyle(const TextPosition& position) = 0;
    virtual void DetachStyle() = 0;
    virtual double GetLineAdvance() = 0;
    virtual void ApplyVerticalAlignment(double usedHeight, size_t firstLine) = 0;

    // The rules of line breaking, made on the first layout and kept with the engine.
    virtual std::unique_ptr<BreakRules> MakeBreakRules();

    // Hooks of the procedure.
    virtual void BeforeLineSegments() {}
    virtual void StartSegment(SegmentBox& box) { (void)box; }
    virtual void EndSegment(SegmentBox& box) { (void)box; }
    virtual void BeforeEndWord() {}
    virtual void AfterWordSpace() {}
    // The line is done: its segment boxes are committed.
    virtual void FinishLine() { CommitLines(); }
    virtual void EndParagraph() {}
    virtual void StartParagraph() {}
    virtual void StartRegion() {}
    virtual void EndRegion() {}
    virtual void StartRegionGroup(int32_t group) { (void)group; }
    virtual void EndRegionGroup(int32_t group) { (void)group; }

    double GetFrameAngle() const;
    // As read when the current region started.
    double RegionFrameAngle() const { return frameAngle_; }
    int16_t RegionVerticalAlignment() const { return verticalAlignmentCode_; }
    bool TakeFontChanged();
    void MarkFontChanged() { fontChanged_ = true; }
    std::unique_ptr<BoxItem> MakeLetter(const TextPosition& position);
    std::unique_ptr<BoxItem> NextLetter();
    bool HasMoreCharacters() const;
    void SetRegion(TypesetRegion& region) {
        region_ = &region;
        moreLines_ = true;
    }
    bool HasMoreLines() const { return moreLines_; }
    // The advance to a region's next line, from the previous one.
    double GetStartAdvance() { return GetLineAdvance(); }
    // Whether the first line of the region, set on these baselines, stands inside it.
    virtual bool FirstLineFits(const std::vector<std::unique_ptr<BaselinePath>>& segments) {
        (void)segments;
        return true;
    }

    // Whether the steps go on, after a step answered the flags.
    static bool ContinueRegions(EngineFlags f) { return (f & Stop) == 0; }
    static bool ContinueLines(EngineFlags f) { return (f & Stop) == 0; }
    static bool ContinueSegments(EngineFlags f) { return (f & (Stop | ParagraphEnded)) == 0; }
    static bool ContinueCharacters(EngineFlags f) {
        return (f & (Stop | ParagraphEnded | LineFull)) == 0;
    }
    // Whether the letter just read goes into the open word.
    static bool KeepLetter(EngineFlags f) { return (f & (SpaceRead | LineFull)) == 0; }

    // Line building, on the current section of the current segment box.
    SegmentBox* CurrentBox() const { return boxes_.empty() ? nullptr : boxes_.back().get(); }
    void AppendItem(std::unique_ptr<TypesetItem> item);
    // Appends the item and widens the section to the item's widest, where that is wider.
    void AppendItemFitted(std::unique_ptr<TypesetItem> item);
    void SetTrailingItem(std::unique_ptr<GlueItem> item);
    WordFit AddWordToLine(std::unique_ptr<WordItem>& word);
    void PlaceLetter(std::unique_ptr<BoxItem> letter);
    EngineFlags EndWord();
    EngineFlags ProcessCharacter(char16_t ch);
    EngineFlags LayOutRegion(TypesetRegion& region);
    EngineFlags LayOutSegment(std::unique_ptr<BaselinePath> baseline);
    void CommitLines();
    // The baselines of the pieces of the next line, until the next call.
    std::vector<std::unique_ptr<BaselinePath>>& GetLineSegments(double advance);

    // Moves the current position past the spaces that open a line or a paragraph; newlines and
    // tabs stay.
    void SkipSpaces();
    char16_t CharAt(const TextPosition& position) const;

    // The text's typesetting list of the layout index, made when missing.
    TypesettingAttributes* Attributes();
    Text* GetText() const { return text_; }
    TypesetRegion* GetRegion() const { return region_; }
    const BreakRules& Rules() const { return *rules_; }
    const TextPosition& CurrentPosition();
    // The last position of the range being laid out.
    const TextPosition& EndPosition() const { return end_; }
    // The source of the regions being laid out, or null when laying out into one region.
    TypesetRegionSource* GetSink() const { return source_; }
    // The current font's ascent at its size.
    double GetAscent() { return GetFont().GetAscent(); }
    // The character at the current position, or 0 past the text.
    char16_t CurrentChar() const {
        return cursor_.block != nullptr ? cursor_.block->Chars()[cursor_.index] : u'\0';
    }
    // The other unit of the surrogate pair the current character is a unit of: the next unit
    // for a leading surrogate, the previous one otherwise (0 at either end of the text).
    char16_t PairedUnit() const;
    // Moves the current position on by one character, or to another position.
    void MoveOn();
    void MoveTo(const TextPosition& position);
    bool InParagraph() const { return inParagraph_; }
    bool FirstLine() const { return firstLine_; }
    const SizedFont& DefaultFont() const { return defaultFont_; }
    int32_t LayoutIndex() const { return index_; }

private:
    // The position of the last letter on the lines not yet committed, or none.
    const TextPosition* LastLetterInBoxes() const;
    bool IsBreakBefore(char16_t ch);
    bool IsWordStart(char16_t ch);
    bool IsParagraphEnd(char16_t ch);
    bool IsParagraphStart(char16_t ch);
    void PushBackNoEndLetter();
    void Reposition();
    // The engine reads the text through a cursor (block, index and offset of the current
    // character) that moves on without a marker; the current position is set from it only
    // when it is asked for. The characters stand still during a layout.
    struct Cursor {
        TextBlock* block = nullptr;
        int32_t index = 0;
        int32_t offset = -1;
    };
    void SetCursor(const TextPosition& position);
    std::unique_ptr<BoxItem> MakeLetterAtCursor(const LetterStyle& style);

    // The style resolver follows a position of its own, which catches up with the current one
    // only when the current one leaves the stretch between the style references around it:
    // within it the resolver would find the same styles, so moving it character by character
    // (a marker move and a seek of the runs each) would tell it nothing.
    void FollowStyleFrom(const TextPosition& position);
    void FollowStyle() {
        if (styleFollowed_ && (cursor_.offset < styleFrom_ || cursor_.offset >= styleTo_)) {
            CatchUpStyle();
        }
    }
    void CatchUpStyle();
    void StopFollowingStyle();
    // Words are made for every word of the text and die with their line; their rows are kept.
    std::unique_ptr<WordItem> NewWord();
    void RecycleWord(std::unique_ptr<WordItem> word);
    void RecycleItemsOf(SegmentBox& box);

    Text* text_ = nullptr;
    TypesettingAttributes* attributes_ = nullptr;
    TextPosition current_;
    Cursor cursor_;
    // current_ stands behind the cursor.
    bool currentBehind_ = false;
    TextPosition end_;
    // The offset of end_, which stays while the characters do, as they do during a layout.
    int32_t endOffset_ = -1;
    TextPosition start_;
    TextPosition lastCommitted_;
    TextPosition styleAt_;
    bool styleFollowed_ = false;
    // The offsets from the reference in force at styleAt_ up to the next one.
    int32_t styleFrom_ = 0;
    int32_t styleTo_ = 0;
    TypesetRegionSource* source_ = nullptr;
    std::unique_ptr<WordItem> openWord_;
    TypesetRegion* region_ = nullptr;
    int32_t regionGroup_ = -1;
    int32_t regionCount_ = 0;
    double frameAngle_ = 0.0;
    int16_t verticalAlignmentCode_ = 0;
    SizedFont defaultFont_;
    std::optional<RealVector> explicitStart_;
    bool moreLines_ = false;
    bool lineStart_ = true;
    bool breakPending_ = false;
    bool inParagraph_ = false;
    bool firstLine_ = true;
    bool overflow_ = false;
    bool breakAfterNoEnd_ = false;
    bool fontChanged_ = false;
    bool placedInRegion_ = false;
    std::vector<std::unique_ptr<SegmentBox>> boxes_;
    std::vector<std::unique_ptr<BaselinePath>> lineSegments_;
    std::vector<std::unique_ptr<WordItem>> spareWords_;
    ItemChain released_;
    char16_t currentChar_ = 0;
    char16_t previousChar_ = 0;
    // The character before the next letter of the open word, for kerning.
    char16_t kernPrevious_ = 0;
    // What goes before the letter just made when it joins the open word.
    std::unique_ptr<GlueItem> letterSpacing_;
    double letterKern_ = 0.0;
    // The character the letter just made is kerned as.
    char16_t letterKernCode_ = 0;
    int32_t index_ = 0;
    std::unique_ptr<BreakRules> rules_;
    LetterShapes letterShapes_;
    PairKerning kerning_;
};
