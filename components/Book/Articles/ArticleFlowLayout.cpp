/*
 * Runs a story's text or image through the frames its pairs resolve to. The story's operations go
 * through Layout(), which passes on the current mode flags before each use. LayOutText picks a
 * starting segment and calls an engine with the layout as its source of frames; a walk whose pairs
 * run out comes back through ExtendForOverflow for another page. These calls share the current
 * segment, the running engine, the last added page flow and the report.
 */
#include "Book/Articles/ArticleFlowLayout.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Articles/ArticleFlowFrameIterator.h"
#include "Book/Articles/FlowChain.h"
#include "Book/Articles/SectionPages.h"
#include "Book/BookError.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "Book/Sets/PageBundleLayout.h"
#include "Book/Sets/SetRef.h"
#include "Graphic/Image.h"
#include "Style/IntPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Typesetter/TypesetCursor.h"
#include "Typesetter/TypesetterEngine.h"
#include "Typesetter/TypesettingAttributes.h"

#include <string>

namespace {

ArticleFlowLayout::EngineLookup& Lookup() {
    static ArticleFlowLayout::EngineLookup lookup = nullptr;
    return lookup;
}

TypesetterEngine& EngineOf(EngineKind kind) {
    return Lookup() != nullptr ? Lookup()(kind) : GetTypesetterEngine(kind);
}

// Characters that may be left behind without counting as overflow in TextLeftAfter.
bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\u2029' ||
           ch == u'\u3000';
}

// The copy-fit range of the frame's own style: two nonzero percentages, or none.
bool CopyFitRange(const FrameItem* frame, IntPair& range) {
    // The range may be filled even when the answer is false, so it is to be used only on true. 80
    // and 100 pass; 0 and 100 do not.
    const Style* style = frame != nullptr ? frame->GetOwnStyle() : nullptr;
    return style != nullptr && style->GetIntPair(style_attr::FrameShape, range) &&
           range.GetFirst() != 0 && range.GetSecond() != 0;
}

} // namespace

void ArticleFlowLayout::SetEngineLookupForTest(EngineLookup lookup) {
    Lookup() = lookup;
}

// A visitor that always returns false sees the whole chain; a search returns true to stop early. A
// pair that does not resolve is skipped without ending the loop.
template <class Visit>
bool ArticleFlowLayout::ForEachSegment(Visit&& visit) const {
    for (size_t pair = 0; pair < chain_.PairCount(); ++pair) {
        PageFlowEntry* flow = chain_.ResolvePair(pair);
        for (size_t i = 0; flow != nullptr && i < flow->Segments().Count(); ++i) {
            if (visit(*flow->SegmentAt(i), *flow)) {
                return true;
            }
        }
    }
    return false;
}

UT_TypedError ArticleFlowLayout::LayOutText(Text* text) {
    report_ = FlowLayoutReport();
    // Runs before the check for an empty text, so laying out null is how the frames are emptied.
    ClearTextFrames();
    if (text == nullptr || text->Length() == 0) {
        return UT_TypedError::Ok();
    }
    if (auto* styles = dynamic_cast<StyleAttributeList*>(
            text->GetAttributeList(StyleAttributeList::kKindId, 0))) {
        // No copy-fitting scale of an earlier layout carries over.
        styles->ResetFirstScale();
    }
    // A page flow left from an earlier layout would make ExtendForOverflow judge this layout's
    // first request by an old page.
    lastAdded_ = nullptr;
    ArticleFlowFrameIterator frames(*this, nullptr);
    int32_t frameNumber = 0;
    bool laidOut = false;
    // In the whole-chain mode this walk only finds the first frame: one pass with number 0, then
    // the break. Frame by frame, three frames give three passes numbered 0, 1 and 2, and one of
    // them failing to hold the text is enough to set overflow.
    while (FlowSegment* segment = frames.AdvanceAndCurrent()) {
        currentSegment_ = segment;
        LayOutFrom(*text, frameNumber);
        laidOut = true;
        report_.overflow = report_.overflow || TextLeftAfter(*text, frameNumber);
        if (!framewise_) {
            break;
        }
        ++frameNumber;
    }
    // Text with no frame to go to is left over too.
    report_.overflow = report_.overflow || !laidOut;
    return report_.overflow ? UT_TypedError(BookError(BookError::Overset)) : UT_TypedError::Ok();
}

void ArticleFlowLayout::LayOutFrom(Text& text, int32_t frameNumber) {
    currentSegment_->SetTextStart(text.PositionAt(0));
    IntPair copyFit;
    const bool fits = CopyFitRange(currentSegment_->GetFrameInterface(), copyFit);
    TypesetterEngine& engine = EngineOf(fits ? EngineKind::CopyFitting : EngineKind::Basic);
    const TextRange range(text.PositionAt(0), TextPosition());
    // ExtendForOverflow gives pages only while this is set, so it is put in place just before the
    // engine call and cleared right after it.
    engine_ = &engine;
    engine.LayOut(range, *this, frameNumber, fits ? &copyFit : nullptr);
    engine_ = nullptr;
    report_.overflow = report_.overflow || engine.Overflowed();
}

bool ArticleFlowLayout::TextLeftAfter(const Text& text, int32_t frameNumber) const {
    const auto* lines = dynamic_cast<const TypesettingAttributes*>(
        text.FindAttributeList(TypesettingAttributes::kKindId, static_cast<uint32_t>(frameNumber)));
    // Text with no line records under this frame number, or with none that a cursor can reach the
    // end of, counts as left over.
    if (lines == nullptr || lines->LineCount() == 0) {
        return true;
    }
    TypesetCursor cursor(*lines);
    if (!cursor.ToLastLine() || !cursor.ToLineEnd()) {
        return true;
    }
    // With 10 characters and a last line ending at position 7, checking starts at 8: two trailing
    // spaces there mean the text fitted, a letter means it did not.
    const uint32_t from = static_cast<uint32_t>(cursor.Position() + 1);
    if (from >= text.Length()) {
        return false;
    }
    std::u16string rest(text.Length() - from, u'\0');
    rest.resize(text.CopyChars(rest.data(), static_cast<uint32_t>(rest.size()), from));
    for (const char16_t ch : rest) {
        if (!IsBlank(ch)) {
            return true;
        }
    }
    return false;
}

PageFlowEntry* ArticleFlowLayout::ExtendForOverflow() {
    // These refusals come from the mode, not from growth that failed, so growthStopped stays
    // unset.
    if (engine_ == nullptr || !autoAddPages_ || framewise_) {
        return nullptr;
    }
    // The first added page has no predecessor to judge. A later one needs a segment of the
    // previous added page with a valid text end, the sign that some text landed there.
    bool tookText = lastAdded_ == nullptr;
    for (size_t i = 0; !tookText && i < lastAdded_->Segments().Count(); ++i) {
        tookText = lastAdded_->SegmentAt(i)->GetTextEnd().IsValid();
    }
    // A word cut to fit a frame, or a frame with no room for any of the text, would come again
    // on every page added: the text does not fit, whatever the number of pages.
    if (!tookText || engine_->Overflowed() || report_.pagesAdded >= kMaxAddedPages) {
        report_.growthStopped = true;
        return nullptr;
    }
    PageFlowEntry* added = chain_.AddPageAfterLastPair();
    if (added != nullptr) {
        ++report_.pagesAdded;
        lastAdded_ = added;
    }
    return added;
}

void ArticleFlowLayout::ClearTextFrames() {
    ForEachSegment([](FlowSegment& segment, PageFlowEntry&) {
        FrameItem* frame = segment.GetFrameInterface();
        if (frame != nullptr && frame->IsTextFrame()) {
            if (auto* text = dynamic_cast<TextFrameItemInterface*>(frame)) {
                text->GetTextRange() = TextRange();
            }
        }
        return false;
    });
}

void ArticleFlowLayout::PlaceImage(Image* image) {
    ForEachSegment([image](FlowSegment& segment, PageFlowEntry&) {
        FrameItem* frame = segment.GetFrameInterface();
        if (frame != nullptr && frame->IsImageFrame()) {
            if (auto* shown = dynamic_cast<ImageFrameItem*>(frame)) {
                (void)shown->SetShownImage(image);
            }
        }
        return false;
    });
}

void ArticleFlowLayout::AttachTextToPageFlows(Text& text) {
    for (size_t pair = 0; pair < chain_.PairCount(); ++pair) {
        if (PageFlowEntry* flow = chain_.ResolvePair(pair)) {
            flow->MoveTextTo(text);
        }
    }
}

void ArticleFlowLayout::AdoptPageFlows(ArticleFlowEntry* story) {
    for (size_t pair = 0; pair < chain_.PairCount(); ++pair) {
        if (PageFlowEntry* flow = chain_.ResolvePair(pair)) {
            flow->SetArticleFlow(story);
        }
    }
}

bool ArticleFlowLayout::AnyPageFlowStartsWith(bool (PageFlowEntry::*starts)() const) const {
    for (size_t pair = 0; pair < chain_.PairCount(); ++pair) {
        const PageFlowEntry* flow = chain_.ResolvePair(pair);
        if (flow != nullptr && (flow->*starts)()) {
            return true;
        }
    }
    return false;
}

bool ArticleFlowLayout::RunsThroughTextFrames() const {
    return AnyPageFlowStartsWith(&PageFlowEntry::StartsWithTextFrame);
}

bool ArticleFlowLayout::RunsThroughImageFrames() const {
    return AnyPageFlowStartsWith(&PageFlowEntry::StartsWithImageFrame);
}

int32_t ArticleFlowLayout::FrameNumberOf(const FrameItem& frame) const {
    if (!framewise_) {
        return 0;
    }
    // Counts the segments passed before the match, so the frame of the third segment gives 2.
    // Without a match the count is no frame's number, and 0 is returned instead.
    int32_t number = 0;
    const bool met = ForEachSegment([&](FlowSegment& segment, PageFlowEntry&) {
        if (segment.GetFrameInterface() == &frame) {
            return true;
        }
        ++number;
        return false;
    });
    return met ? number : 0;
}

int32_t ArticleFlowLayout::SegmentCount() const {
    int32_t count = 0;
    ForEachSegment([&count](FlowSegment&, PageFlowEntry&) {
        ++count;
        return false;
    });
    return count;
}

FlowSegment* ArticleFlowLayout::SegmentAt(int32_t index) const {
    FlowSegment* found = nullptr;
    int32_t at = 0;
    ForEachSegment([&](FlowSegment& segment, PageFlowEntry&) {
        // The index is compared before the counter moves, so 0 is the first segment; a negative
        // index matches nothing and ends in null.
        if (at++ == index) {
            found = &segment;
            return true;
        }
        return false;
    });
    return found;
}

// Frame by frame the walk is pinned to the current segment, which is why LayOutText sets that
// before each engine call; otherwise the walk starts at the head of the chain.
std::unique_ptr<ArticleFlowFrameIterator> ArticleFlowLayout::NewFrameIterator() {
    return std::make_unique<ArticleFlowFrameIterator>(*this,
                                                      framewise_ ? currentSegment_ : nullptr);
}

// The story's operations that run its content through its frames ---------------------------

ArticleFlowLayout& ArticleFlowEntry::Layout() const {
    // Copied on each call, so a flag changed on the story takes effect at the next use without
    // telling the layout.
    layout_.SetFramewise(framewise_ != 0);
    layout_.SetAddsPages(autoAddPages_ != 0);
    return layout_;
}

std::unique_ptr<ArticleFlowFrameIterator> ArticleFlowEntry::NewChainIterator() const {
    return std::make_unique<ArticleFlowFrameIterator>(Layout(), nullptr);
}

PageFlowEntry* ArticleFlowEntry::ResolvePair(size_t index) const {
    const FlowPair* pair = pairs_.At(index);
    return pair != nullptr ? pair->GetPageFlow() : nullptr;
}

PageFlowEntry* ArticleFlowEntry::AddPageAfterLastPair() {
    SetRef* last = pairs_.LastSetRef();
    auto* section = last != nullptr ? dynamic_cast<SectionPages*>(last->GetBundle()) : nullptr;
    SetRef* added = section != nullptr ? section->AddPageAfter(*last) : nullptr;
    // The new page's pair is looked up by its set reference, not assumed to be last in the list.
    // The first pair naming the page decides, even if it resolves to null.
    for (size_t i = 0; added != nullptr && i < pairs_.Count(); ++i) {
        if (pairs_.At(i)->GetSetRef() == added) {
            return pairs_.At(i)->GetPageFlow();
        }
    }
    return nullptr;
}

// The text is laid out before the content holder takes it: the frames show it at once. Text
// left over is in LastLayout; the status is the holder's.
UT_TypedError ArticleFlowEntry::SetText(std::unique_ptr<Text> text) {
    if (text != nullptr) {
        PrepareText(*text);
    }
    (void)LayOutText(text.get());
    return flowText_.SetText(std::move(text));
}

UT_TypedError ArticleFlowEntry::SetText(Text& text) {
    return SetText(std::make_unique<Text>(text));
}

UT_TypedError ArticleFlowEntry::SetImage(std::unique_ptr<Image> image) {
    // The holder takes the image first and the frames then get the holder's pointer; if the holder
    // reports an error, the frames keep what they showed.
    const UT_TypedError status = flowText_.SetImage(std::move(image));
    return status.IsOk() ? PlaceImage(GetImage()) : status;
}

UT_TypedError ArticleFlowEntry::SetImageFile(const FileName& file) {
    return SetImage(std::make_unique<Image>(file));
}

std::unique_ptr<Text> ArticleFlowEntry::DetachText() {
    // Taken out first, because SetText with null hands the holder a null text in its place as well
    // as clearing the frames.
    std::unique_ptr<Text> text = flowText_.TakeText();
    (void)SetText(nullptr);
    return text;
}

// The frames are emptied before the holder gives up the image, since they point to it without
// owning it.
std::unique_ptr<Image> ArticleFlowEntry::TakeImage() {
    (void)PlaceImage(nullptr);
    return flowText_.TakeImage();
}

// Text is tried before image. With neither, the kind of frame the page flows start with decides
// which clearing runs, so a story without content still empties its frames.
UT_TypedError ArticleFlowEntry::Relayout() {
    if (HasText()) {
        return LayOutText(GetText());
    }
    if (HasImage()) {
        return PlaceImage(GetImage());
    }
    if (RunsThroughTextFrames()) {
        return LayOutText(nullptr);
    }
    if (RunsThroughImageFrames()) {
        return PlaceImage(nullptr);
    }
    return UT_TypedError::Ok();
}

int32_t ArticleFlowEntry::FrameNumberOf(const FrameItem& frame) const {
    return Layout().FrameNumberOf(frame);
}

UT_TypedError ArticleFlowEntry::LayOutText(Text* text) {
    const UT_TypedError status = Layout().LayOutText(text);
    // Cleared whatever the status: a layout that ended overset has been carried out too.
    layoutPending_ = 0;
    return status;
}

UT_TypedError ArticleFlowEntry::PlaceImage(Image* image) {
    Layout().PlaceImage(image);
    return UT_TypedError::Ok();
}

void ArticleFlowEntry::ClearTextFrames() {
    Layout().ClearTextFrames();
}

void ArticleFlowEntry::AttachTextToPageFlows() {
    if (Text* text = GetText()) {
        Layout().AttachTextToPageFlows(*text);
    }
}

// The text's styles are the story's: "Normal" from its start unless it names styles already
// (an empty text has no start to name it at).
void ArticleFlowEntry::PrepareText(Text& text) {
    auto* styles =
        dynamic_cast<StyleAttributeList*>(text.GetAttributeList(StyleAttributeList::kKindId, 0));
    if (styles == nullptr) {
        return;
    }
    if (styles->Count() == 0 && text.Length() > 0) {
        (void)styles->AddReference(text.PositionAt(0), "Normal");
    }
    // Applies also to a text that came with style references of its own.
    styles->SetTable(styleTable_.Get());
}
