/*
 * Reads text styles through a resolver and turns them into the font, glue, indents, tabs and line
 * advances that lines are built from. Values are cached in two groups, character and paragraph,
 * each with its own stale flag, so a method calls GetFont or Paragraph before it uses a cached
 * member. StartSegment keeps the line's alignment for EndParagraph, and GetLineAdvance carries one
 * paragraph's space after over to the next. ApplyVerticalAlignment needs the height used, so it
 * works on lines already set.
 */
#include "Typesetter/BasicTypesetterEngine.h"

#include "Font/CharWidths.h"
#include "Style/StyleAttributeIds.h"
#include "Style/TypesetDefaults.h"
#include "Typesetter/TypesetRegion.h"
#include "Typesetter/TypesettingAttributes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Attributes the engine reads that the style library names only by number.
constexpr uint32_t kJapaneseRules = style_attr::FrameSwitch1;
constexpr uint32_t kWritingMode = style_attr::FrameSwitch2;
constexpr uint32_t kVerticalAlignment = style_attr::FrameSwitch3;
constexpr uint32_t kFirstMode = style_attr::FontFamily;
constexpr uint32_t kSecondMode = style_attr::FontDescriptionField;
constexpr uint32_t kCapitals = style_attr::SizedFontField;
constexpr uint32_t kPairKerning = style_attr::TypesetterSwitch;

// Angles of a frame turned by quarter turns match within this share of the angle.
constexpr double kAngleTolerance = 1e-5;

// The tolerance is a share of the reference, so around pi it allows about 0.00003 either way. A
// share of zero leaves no room, hence the exact test. The bounds are in order only for a reference
// that is not negative.
bool AngleMatches(double angle, double reference) {
    if (reference == 0.0) {
        return angle == 0.0;
    }
    return angle >= reference * (1.0 - kAngleTolerance) &&
           angle <= reference * (1.0 + kAngleTolerance);
}

std::unique_ptr<GlueItem> AlignmentFill() {
    return GlueItem::Fill(0.0, 0.0, ItemOrder::AlignmentFill);
}

} // namespace

BasicTypesetterEngine::BasicTypesetterEngine()
    : characterLink_(StyleAttributeResolver::StylesChanged0, characterStale_),
      paragraphLink_(StyleAttributeResolver::CurrentChanged, paragraphStale_) {}

BasicTypesetterEngine::~BasicTypesetterEngine() {
    DetachStyle();
}

void BasicTypesetterEngine::AttachStyle(const TextPosition& position) {
    resolver_.AttachAt(position);
    resolver_.AddLink(&characterLink_);
    resolver_.AddLink(&paragraphLink_);
    // Both groups are marked stale by hand, so the first getter after attaching reads the styles
    // at the new position even if no change is reported.
    characterStale_ = true;
    paragraphStale_ = true;
}

// The destructor runs this too, because the resolver was given pointers to links that are members
// of this object.
void BasicTypesetterEngine::DetachStyle() {
    resolver_.RemoveLink(&characterLink_);
    resolver_.RemoveLink(&paragraphLink_);
    resolver_.Detach();
}

void BasicTypesetterEngine::StartRegion() {
    if (resolver_.IsAttached()) {
        resolver_.Update();
    }
}

void BasicTypesetterEngine::RefreshCharacterAttributes() {
    characterStale_ = false;
    FontSpec spec;
    uint16_t mode = 0;
    (void)resolver_.GetString(style_attr::FontFace, spec.face);
    (void)resolver_.GetLong(style_attr::FontWeight, spec.weight);
    (void)resolver_.GetLong(style_attr::Italic, spec.italic);
    (void)resolver_.GetLong(style_attr::Underline, spec.underline);
    (void)resolver_.GetLong(style_attr::StrikeThrough, spec.strikeout);
    (void)resolver_.GetUShort(kFirstMode, mode);
    spec.firstMode = mode;
    (void)resolver_.GetUShort(kSecondMode, mode);
    spec.secondMode = mode;
    (void)resolver_.GetLong(kCapitals, spec.capitals);
    double size = kTypesetDefaultLength;
    (void)resolver_.GetMeasure(style_attr::FontSize, size);
    if (!std::isfinite(size) || size <= 0.0) {
        size = kTypesetDefaultLength; // a damaged style must not give letters of no width
    }
    // Replacing the font ends the old one, so a reference from GetFont or the pointer in a
    // LetterStyle must not be relied on across a refresh.
    font_.emplace(size, spec);
    MarkFontChanged();
    int32_t kerning = 1;
    (void)resolver_.GetLong(kPairKerning, kerning);
    pairKerning_ = kerning != 0;
    (void)resolver_.GetFactorTriple(style_attr::CharacterFactors, letterSpacing_);
}

void BasicTypesetterEngine::RefreshParagraphAttributes() {
    paragraphStale_ = false;
    uint16_t alignment = 0;
    (void)resolver_.GetUShort(style_attr::Alignment, alignment);
    // A stored number beyond the last known alignment falls back to Left, so the switch in
    // StartSegment only meets values it handles.
    alignment_ = alignment <= static_cast<uint16_t>(ParagraphAlignment::Justified)
                     ? static_cast<ParagraphAlignment>(alignment)
                     : ParagraphAlignment::Left;
    (void)resolver_.GetMeasure(style_attr::LeftIndent, firstLineIndent_);
    (void)resolver_.GetRelativeMeasure(style_attr::LineSpacing, lineSpacing_);
    (void)resolver_.GetMeasure(style_attr::SpaceBefore, spaceBefore_);
    (void)resolver_.GetMeasure(style_attr::SpaceAfter, spaceAfter_);
    (void)resolver_.GetSpacing(style_attr::WordSpacing, wordSpacing_);
    // Without the reset, a read that delivers nothing would leave the previous paragraph's stops
    // in force.
    tabStops_.Reset();
    (void)resolver_.GetTabStops(style_attr::TabStops, tabStops_);
    hasTabStops_ = !tabStops_.IsEmpty();
    int16_t value = 0;
    (void)resolver_.GetShort(kWritingMode, value);
    writingMode_ = value == 1 ? WritingMode::Vertical : WritingMode::Horizontal;
    // The variable is shared by three reads; zeroing it keeps one attribute's value from passing
    // for the next one's.
    value = 0;
    (void)resolver_.GetShort(kVerticalAlignment, value);
    verticalAlignment_ = value;
    value = 0;
    (void)resolver_.GetShort(kJapaneseRules, value);
    japaneseRules_ = value != 0;
}

const SizedFont& BasicTypesetterEngine::GetFont() {
    if (characterStale_ || !font_) {
        RefreshCharacterAttributes();
    }
    return *font_;
}

bool BasicTypesetterEngine::UsesPairKerning() {
    (void)GetFont();
    return pairKerning_;
}

WritingMode BasicTypesetterEngine::GetWritingMode() {
    Paragraph();
    return writingMode_;
}

int16_t BasicTypesetterEngine::GetVerticalAlignment() {
    Paragraph();
    return verticalAlignment_;
}

bool BasicTypesetterEngine::UsesJapaneseRules() {
    Paragraph();
    return japaneseRules_;
}

// The height depends on both groups, the font and the paragraph's line spacing, so both are
// brought up to date first.
double BasicTypesetterEngine::GetLineSpacing() {
    const SizedFont& font = GetFont();
    Paragraph();
    return font.GetLineHeight(&lineSpacing_);
}

std::unique_ptr<GlueItem> BasicTypesetterEngine::MakeWordSpacing() {
    const SizedFont& font = GetFont();
    Paragraph();
    const auto widths = WordSpaceWidths(wordSpacing_, font);
    const auto& p = wordSpacing_.GetFactors();
    // Equal factors leave no range to stretch or shrink in: 1, 1, 1, 1 gives fixed glue, while 1,
    // 0.8, 1.5, 1 gives stretchable glue.
    if (p[1] == p[0] && p[2] == p[0] && p[3] == p[0]) {
        return GlueItem::Fixed(widths[1]);
    }
    return GlueItem::Stretchable(widths[0], widths[1], widths[2]);
}

// Returns null when all three factors are zero, so callers have to allow for no glue.
// GetLetterStyle makes the same test for its flag, and the two must stay in step.
std::unique_ptr<GlueItem> BasicTypesetterEngine::MakeLetterSpacing() {
    const SizedFont& font = GetFont();
    const auto& q = letterSpacing_.GetFactors();
    if (q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f) {
        return nullptr;
    }
    const auto widths = LetterSpaceWidths(letterSpacing_, font);
    if (q[1] == q[0] && q[2] == q[0]) {
        return GlueItem::Fixed(widths[1]);
    }
    return GlueItem::Stretchable(widths[0], widths[1], widths[2]);
}

TypesetterEngine::LetterStyle BasicTypesetterEngine::GetLetterStyle() {
    if (characterStale_ || !font_) {
        RefreshCharacterAttributes();
    }
    Paragraph();
    const auto& q = letterSpacing_.GetFactors();
    return LetterStyle{&*font_, writingMode_, pairKerning_,
                       !(q[0] == 0.0f && q[1] == 0.0f && q[2] == 0.0f)};
}

// More than a query: at a paragraph start it moves the text position over spaces and replaces
// pendingSpaceAfter_, so a repeated call can give another result. With a line spacing of 500, a
// pending space of 100 and a space before of 200, the advance is 800. The region's first line gets
// neither paragraph space.
double BasicTypesetterEngine::GetLineAdvance() {
    const SizedFont& font = GetFont();
    double advance = 0.0;
    if (FirstLine()) {
        advance = GetAscent();
        if (GetWritingMode() == WritingMode::Vertical) {
            advance += font.GetDescent();
        }
    } else {
        advance = GetLineSpacing();
    }
    if (InParagraph()) {
        return advance; // no paragraph spacing inside a paragraph
    }
    if (!FirstLine()) {
        // Still the value stored when the previous paragraph began; it has to be added before it
        // is overwritten below.
        advance += pendingSpaceAfter_;
    }
    // Spaces that open the paragraph are passed over, so that the spacing read next is the new
    // paragraph's.
    while (HasMoreCharacters()) {
        const char16_t ch = CurrentChar();
        // Stopping at a newline as well keeps an empty paragraph from being skipped together with
        // its own spacing.
        if (Rules().IsWordCharacter(ch) || Rules().IsNewline(ch)) {
            break;
        }
        MoveOn();
    }
    Paragraph();
    if (!FirstLine()) {
        advance += spaceBefore_;
    }
    pendingSpaceAfter_ = spaceAfter_;
    return advance;
}

void BasicTypesetterEngine::StartSegment(SegmentBox& /*box*/) {
    Paragraph();
    // Kept apart from alignment_, which a paragraph refresh may change before EndParagraph runs.
    lineAlignment_ = alignment_;
    // The fill takes up the free room on its side: after the text for Left, before it for Right,
    // on both sides for Centred. Justified gets none, which leaves the room to the other glue in
    // the line.
    switch (alignment_) {
    case ParagraphAlignment::Left:
        SetTrailingItem(AlignmentFill());
        break;
    case ParagraphAlignment::Centred:
        AppendItem(AlignmentFill());
        SetTrailingItem(AlignmentFill());
        break;
    case ParagraphAlignment::Right:
        AppendItem(AlignmentFill());
        break;
    case ParagraphAlignment::Justified:
        break;
    }
    lastTabPosition_ = 0.0;
}

void BasicTypesetterEngine::EndParagraph() {
    SegmentBox* box = CurrentBox();
    if (box == nullptr || !box->IsFinished()) {
        return;
    }
    // The line's own alignment: by the time the newline is read, the position may stand in the
    // next paragraph, under another style.
    if (lineAlignment_ == ParagraphAlignment::Left ||
        lineAlignment_ == ParagraphAlignment::Justified) {
        // The last line of a paragraph is not spread.
        SetTrailingItem(GlueItem::Fill(0.0, 0.0, ItemOrder::LastLineFill));
    }
}

void BasicTypesetterEngine::StartParagraph() {
    Paragraph();
    const bool indented =
        alignment_ == ParagraphAlignment::Left || alignment_ == ParagraphAlignment::Justified;
    // The absolute value lets a negative indent through as well; only one too small to matter is
    // dropped.
    if (indented && std::abs(firstLineIndent_) > kLengthTolerance) {
        AppendItem(GlueItem::Fixed(firstLineIndent_));
    }
}

// False means that no further stop fits within the line. True means either that the tab was
// applied or that the paragraph has no stops and the box was left alone.
bool BasicTypesetterEngine::PlaceTab(SegmentBox& box) {
    Paragraph();
    if (!hasTabStops_) {
        return true;
    }
    if (box.IsFinished()) {
        box.Current().CloseSection();
    }
    double x = box.Current().CurrentWidth();
    // Text set back from a stop can end before it. With a width of 30 and the last stop at 50, the
    // search starts from 50, so a second tab does not find the same stop again.
    if (lastTabPosition_ > x + kLengthTolerance) {
        x = lastTabPosition_;
    }
    TabStop stop;
    if (!tabStops_.NextStopAfter(x, stop) ||
        stop.GetPosition() > box.Current().AvailableWidth() + kLengthTolerance) {
        return false;
    }
    box.ApplyTab(TabGroup(stop, alignment_));
    lastTabPosition_ = stop.GetPosition();
    return true;
}

void BasicTypesetterEngine::ApplyVerticalAlignment(double usedHeight, size_t firstLine) {
    const auto code = static_cast<VerticalAlignment>(RegionVerticalAlignment());
    double divisor = 0.0;
    if (code == VerticalAlignment::Centre) {
        // The divisor shares out the free room: of 400 left over, centring moves the lines by 200
        // and bottom alignment by 400.
        divisor = 2.0;
    } else if (code == VerticalAlignment::Bottom) {
        divisor = 1.0;
    } else {
        return;
    }
    TypesettingAttributes* list = Attributes();
    if (list == nullptr || GetRegion() == nullptr) {
        return;
    }
    const SizedFont& font = GetFont();
    // The block reaches from the region's top to below the last baseline by the descent.
    const double used =
        usedHeight + (GetWritingMode() == WritingMode::Vertical ? GetAscent() : -font.GetDescent());
    const RealRect bounds = GetRegion()->GetBounds();
    // An overfull region keeps its text at the top rather than pushing it out above.
    const double down = std::max(0.0, (bounds.max.y - bounds.min.y) - used) / divisor;
    // In a frame turned by a quarter, lines follow each other along x, so the free room is
    // measured across the bounds instead.
    const double across = std::max(0.0, (bounds.max.x - bounds.min.x) - used) / divisor;
    const double angle = RegionFrameAngle();
    RealVector shift;
    // Each shift is the frame's own downward direction in page axes, where y grows upwards: (0,
    // -1) turned by a quarter becomes (1, 0), by a half (0, 1).
    if (AngleMatches(angle, 0.0)) {
        shift = RealVector(0.0, -down);
    } else if (AngleMatches(angle, std::numbers::pi / 2.0)) {
        shift = RealVector(across, 0.0);
    } else if (AngleMatches(angle, std::numbers::pi)) {
        shift = RealVector(0.0, down);
    } else if (AngleMatches(angle, 3.0 * std::numbers::pi / 2.0)) {
        shift = RealVector(-across, 0.0);
    } else {
        return; // a frame at any other angle is not aligned
    }
    // Only this region's lines: the lines of earlier regions share the list.
    for (size_t i = firstLine; i < list->LineCount(); ++i) {
        list->LineAt(i).Move(shift);
    }
}
