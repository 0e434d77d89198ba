#pragma once

#include "Graphic/SmallGraphicValues.h"
#include "ui/styles/UI_PropertyPage.h"

#include <map>
#include <optional>
#include <string>

// How a frame's or shape's line is drawn: its width and its dash pattern (solid, dashes with
// gaps, or dots with a gap).
class UI_LinePropertyPage : public UI_PropertyPage {
public:
    static constexpr uint32_t kTemplate = 217;
    static constexpr uint32_t kCaption = 5076;
    static constexpr uint32_t kWidthId = 1110;
    static constexpr uint32_t kDashId = 1114;
    static constexpr uint32_t kGapId = 1115;
    static constexpr uint32_t kKindId = 1111;

    enum Kind : int32_t { Solid = 0, Dashed = 1, Dotted = 2 };

    explicit UI_LinePropertyPage(uint32_t captionId = kCaption);

    void StoreToStyle(Style& style) override;
    void Reset() override { Refresh(); }
    bool Validate() override { return TakeControlValues(); }
    void Refresh() override;

    float width = 0.5f;
    float dash = 2.0f;
    float gap = 2.0f;
    int32_t kind = Solid;

protected:
    void BuildControls() override;
    // An empty style starts with the default width and pattern.
    void SeedEmptyStyle(Style& held) override;
    void OnInitDialog() override;
    void DoDataExchange(UI_DataExchange& exchange) override;

private:
    void EnableEdits(int32_t shownKind);
    // A length edit in points: shown with the decimals of the point unit, and read back only
    // when its text changed, so that a width merely looked at keeps its exact value.
    void ExchangeLength(UI_DataExchange& exchange, uint32_t id, float& value);
    // A change the person made: the page stores it and Apply Now is offered.
    void NoteChange();

    // A pattern of more values than the page edits, with the kind, dash and gap shown for it:
    // stored back as it was unless one of the three is changed.
    struct KeptPattern {
        RealArray pattern;
        int32_t kind;
        float dash;
        float gap;
    };
    std::optional<KeptPattern> kept_;
    // The text each length edit was last given, by control number.
    std::map<uint32_t, std::string> shown_;
};
