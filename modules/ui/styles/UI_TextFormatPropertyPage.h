#pragma once

#include "ui/styles/UI_PropertyPage.h"

#include <string>

// A paragraph's layout: alignment, left indent, the distances before and after, line spacing,
// word spacing with its reference character, letter spacing and the typesetting switch. Word
// spacing may follow letter spacing (the link box): then storing derives it from the factors.
class UI_TextFormatPropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 207;
    static constexpr uint32_t kReferenceCharId = 1128;
    static constexpr uint32_t kSpacingModeId = 1112; // four buttons, 1112 to 1115
    static constexpr uint32_t kAlignmentId = 1090;
    static constexpr uint32_t kDistanceBId = 1111;
    static constexpr uint32_t kDistanceAId = 1110;
    static constexpr uint32_t kSpacing3Id = 1127;
    static constexpr uint32_t kSpacing1Id = 1125;
    static constexpr uint32_t kSpacing2Id = 1126;
    static constexpr uint32_t kAddedId = 1117;
    static constexpr uint32_t kPercentageId = 1119;
    static constexpr uint32_t kFactor3Id = 1131;
    static constexpr uint32_t kFactor1Id = 1129;
    static constexpr uint32_t kFactor2Id = 1130;
    static constexpr uint32_t kLengthId = 1089;
    static constexpr uint32_t kAbsoluteId = 1118;
    static constexpr uint32_t kFlagId = 1195;
    static constexpr uint32_t kLinkId = 1197;

    explicit UI_TextFormatPropertyPage(uint32_t captionId = 0);

    void StoreToStyle(Style& style) override;
    void Reset() override { Refresh(); }
    bool Validate() override { return TakeControlValues(); }
    void Refresh() override;

    // The word-spacing percentage a letter-spacing factor gives: factor / 18 x base from 18 up,
    // else the base (17, 25 and 50 for minimum, natural and maximum).
    static float SpacingFromFactor(float factor, float base);
    // The reference character of a text: its first character (UTF-8); 0 for an empty text and
    // for a character beyond the 16-bit range.
    static char16_t ReferenceCharacter(const std::string& text);

    std::string referenceChar;
    int32_t spacingMode = -1;
    int32_t alignment = -1;
    float distanceB = 0;
    float distanceA = 0;
    float spacing3 = 0;
    float spacing1 = 0;
    float spacing2 = 0;
    float addedValue = 0;
    float percentage = 0;
    float factor3 = 0;
    float factor1 = 0;
    float factor2 = 0;
    float length = 0;
    float absoluteValue = 0;
    int32_t flag = 0;
    int32_t linkSpacing = 1;

protected:
    void BuildControls() override;
    // An empty style is aligned left with a 10 mm indent.
    void SeedEmptyStyle(Style& held) override;
    void DoDataExchange(UI_DataExchange& exchange) override;
};
