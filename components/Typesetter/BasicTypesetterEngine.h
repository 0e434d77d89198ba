#pragma once

#include "Style/FactorTriple.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/TabStopList.h"
#include "Text/AttributeState.h"
#include "Typesetter/TabGroup.h"
#include "Typesetter/TypesetterEngine.h"

#include <optional>

// How the text block of a region sits in it after its lines are set.
enum class VerticalAlignment : int16_t { Top = 0, Centre = 1, Bottom = 2 };

// The engine of every frame without copy fitting: reads the character and paragraph attributes
// through the style resolver, which follows the engine's current position, and keeps them until
// the resolver reports a change of style. Character attributes (the font, kerning, letter
// spacing) are read again when any style in force changes, paragraph attributes (alignment,
// indent, line and paragraph spacing, word spacing, tab stops) when the paragraph style does.
class BasicTypesetterEngine : public TypesetterEngine {
public:
    BasicTypesetterEngine();
    ~BasicTypesetterEngine() override;

protected:
    WritingMode GetWritingMode() override;
    int16_t GetVerticalAlignment() override;
    bool UsesJapaneseRules() override;
    bool PlaceTab(SegmentBox& box) override;
    const SizedFont& GetFont() override;
    bool UsesPairKerning() override;
    double GetLineSpacing() override;
    std::unique_ptr<GlueItem> MakeLetterSpacing() override;
    LetterStyle GetLetterStyle() override;
    std::unique_ptr<GlueItem> MakeWordSpacing() override;
    void AttachStyle(const TextPosition& position) override;
    void DetachStyle() override;
    double GetLineAdvance() override;
    void ApplyVerticalAlignment(double usedHeight, size_t firstLine) override;

    void StartSegment(SegmentBox& box) override;
    void EndParagraph() override;
    void StartParagraph() override;
    void StartRegion() override;

    StyleAttributeResolver& Resolver() { return resolver_; }

private:
    // Marks an attribute group stale when the resolver reports its event.
    class StaleLink : public AttributeStateLink {
    public:
        StaleLink(uint32_t code, bool& stale) : AttributeStateLink(code), stale_(stale) {}
        void Handle(AttributeStateSet&) override { stale_ = true; }

    private:
        bool& stale_;
    };

    void RefreshCharacterAttributes();
    void RefreshParagraphAttributes();
    void Paragraph() {
        if (paragraphStale_) {
            RefreshParagraphAttributes();
        }
    }

    bool characterStale_ = true;
    bool paragraphStale_ = true;
    std::optional<SizedFont> font_;
    bool pairKerning_ = true;
    FactorTriple letterSpacing_;

    ParagraphAlignment alignment_ = ParagraphAlignment::Left;
    // The alignment the current line started with.
    ParagraphAlignment lineAlignment_ = ParagraphAlignment::Left;
    double firstLineIndent_ = 0.0;
    RelativeMeasure lineSpacing_;
    double spaceBefore_ = 0.0;
    double spaceAfter_ = 0.0;
    double pendingSpaceAfter_ = 0.0;
    SpacingParameters wordSpacing_;
    TabStopList tabStops_;
    bool hasTabStops_ = false;
    double lastTabPosition_ = 0.0;
    WritingMode writingMode_ = WritingMode::Horizontal;
    int16_t verticalAlignment_ = 0;
    bool japaneseRules_ = false;

    StyleAttributeResolver resolver_;
    StaleLink characterLink_;
    StaleLink paragraphLink_;
};
