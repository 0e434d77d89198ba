#include "Style/DefaultStyle.h"
#include "Style/FactorTriple.h"
#include "Style/LocalStyleTable.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleAttributeResolver.h"
#include "StyleTesting.h"
#include "StyleTesting/StyleRuns.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace {

using namespace style_runs_testing;

// Writes the code of every event it hears into a shared log.
class LogLink : public AttributeStateLink {
public:
    LogLink(uint32_t code, std::string& log) : AttributeStateLink(code), log_(log) {}
    void Handle(AttributeStateSet&) override { log_ += std::to_string(Code()) + " "; }

private:
    std::string& log_;
};

// A text with style runs in a table, and a resolver with a listener for every event code.
class StyleResolverTest : public style_testing::StyleFixture {
protected:
    Style& AddStyle(const std::string& name) {
        return *table_.Styles().Insert(std::make_unique<Style>(name, &table_, ""));
    }
    void MakeText(size_t length, const std::string& runs) {
        text_ = std::make_unique<Text>(Letters(length));
        AddRuns(*text_, runs);
        RunsOf(*text_).SetTable(&table_);
    }
    // Attaches the resolver at the offset and listens to it.
    void Attach(int offset) {
        at_ = text_->PositionAt(offset);
        resolver_.AttachAt(at_);
        for (uint32_t code = 0; code <= 4; ++code) {
            links_.push_back(std::make_unique<LogLink>(code, log_));
            resolver_.AddLink(links_.back().get());
        }
        log_.clear();
    }
    // The events sent while the resolver's position moves by n.
    std::string MoveBy(int n) {
        log_.clear();
        at_.Move(n);
        return log_;
    }
    std::string CurrentName() const {
        return resolver_.CurrentStyle() ? resolver_.CurrentStyle()->GetName() : "-";
    }
    std::string ModifierName() const {
        return resolver_.ModifierStyle() ? resolver_.ModifierStyle()->GetName() : "-";
    }

    StyleTable table_;
    std::unique_ptr<Text> text_;
    TextPosition at_;
    StyleAttributeResolver resolver_;
    std::string log_;
    std::vector<std::unique_ptr<LogLink>> links_;
};

TEST_F(StyleResolverTest, MovingAlongTheRunsSendsTheEventsOfWhatChanged) {
    AddStyle("B");
    AddStyle("H");
    AddStyle("M");
    // The run's letters are 3 and 4; its end stands on 5.
    MakeText(20, "CB@0 CH@10 RM@3-4");
    ASSERT_EQ(Describe(RunsOf(*text_)), "CB@0 MM@3 E@5 CH@10");
    Attach(0);
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_EQ(ModifierName(), "-");
    EXPECT_EQ(MoveBy(3), "4 0 1 2 ");
    EXPECT_EQ(ModifierName(), "M");
    EXPECT_EQ(MoveBy(1), "");
    // On the run end's own character the modifier is gone, while the list still names the run.
    EXPECT_EQ(MoveBy(1), "4 0 1 2 ");
    EXPECT_EQ(ModifierName(), "-");
    EXPECT_EQ(RunsOf(*text_).ModifierNameAt(text_->PositionAt(5)), "M");
    EXPECT_EQ(MoveBy(5), "3 0 1 2 ");
    EXPECT_EQ(CurrentName(), "H");
    // Back to the run: both styles change at once.
    EXPECT_EQ(MoveBy(-7), "3 4 0 1 2 ");
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_EQ(ModifierName(), "M");
}

// The resolver's modifier on every character, stepped to forwards and backwards and reached at
// once from the start, is the run whose letters the character is among.
TEST_F(StyleResolverTest, OverlappingRunsAndARunThatReachesTheLastCharacter) {
    AddStyle("P");
    AddStyle("X");
    AddStyle("Y");
    const struct {
        const char* runs;
        const char* modifiers; // the resolver's modifier at each offset
    } rows[] = {
        // A later start takes over; the first end met ends the modifier.
        {"CP@0 RX@2-8 RY@4-6", "--XXYYY---"},
        {"CP@0 RX@2-5", "--XXXX----"},
        // One character; two runs that touch; a run of one character starting on another's end.
        {"CP@0 RX@3-3", "---X------"},
        {"CP@0 RX@2-4 RY@5-7", "--XXXYYY--"},
        {"CP@0 RX@2-4 RY@4-4", "--XXY-----"},
        // A run reaching the text's last character has no end and keeps it styled.
        {"CP@0 RX@6-9", "------XXXX"},
        {"CP@0 RX@9-9", "---------X"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.runs);
        MakeText(10, row.runs);
        std::string stepped;
        std::string jumped;
        Attach(0);
        for (int i = 0; i < 10; ++i) {
            stepped += ModifierName();
            MoveBy(1);
        }
        std::string back(10, ' ');
        at_ = text_->PositionAt(9);
        for (int i = 9; i >= 0; --i) {
            back[static_cast<size_t>(i)] = ModifierName()[0];
            MoveBy(-1);
        }
        for (int i = 0; i < 10; ++i) {
            at_ = text_->PositionAt(0);
            MoveBy(i);
            jumped += ModifierName();
        }
        EXPECT_EQ(stepped, row.modifiers);
        EXPECT_EQ(back, row.modifiers);
        EXPECT_EQ(jumped, row.modifiers);
        resolver_.Detach();
    }
}

TEST_F(StyleResolverTest, AttributesCascadeFromModifierToCurrentToTableDefaultToDefaultStyle) {
    using namespace style_attr;
    Style& body = AddStyle("B");
    body.SetMeasure(FontSize, 1000.0);
    body.SetMeasure(LeftIndent, 50.0);
    AddStyle("M").SetMeasure(FontSize, 2000.0);
    AddStyle("Normal").SetMeasure(SpaceBefore, 300.0);
    MakeText(20, "CB@0 RM@3-5 CGone@10");
    Attach(3);

    const struct {
        int offset;
        uint32_t id;
        bool set;
        double value;
    } rows[] = {
        {3, FontSize, true, 2000.0},    // the modifier over the current style
        {3, LeftIndent, true, 50.0},    // the current style where the modifier is silent
        {3, SpaceBefore, true, 300.0},  // the table's default style
        {3, SpaceAfter, false, 0.0},    // DefaultStyle, answered as not set
        {6, FontSize, true, 1000.0},    // past the run
        {12, FontSize, false, 0.0},     // DefaultStyle's size
        {12, SpaceBefore, true, 300.0}, // an unknown style name: on down the cascade
    };
    double defaultSize = 0.0;
    ASSERT_TRUE(GetDefaultStyle().GetMeasure(FontSize, defaultSize));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        SCOPED_TRACE(row.id);
        MoveBy(row.offset - at_.Offset());
        double value = -1.0;
        EXPECT_EQ(resolver_.GetMeasure(row.id, value), row.set);
        EXPECT_EQ(value, row.id == FontSize && !row.set ? defaultSize : row.value);
    }

    // Without "Normal" the table's default style is DefaultStyle, which answers as not set.
    table_.Styles().Remove("Normal");
    resolver_.Update();
    double value = -1.0;
    EXPECT_FALSE(resolver_.GetMeasure(SpaceBefore, value));
    EXPECT_EQ(value, 0.0);
}

TEST_F(StyleResolverTest, StylesRemovedUnderTheResolverAreNeverReadAgain) {
    using namespace style_attr;
    AddStyle("B").SetMeasure(FontSize, 1000.0);
    AddStyle("M").SetMeasure(FontSize, 2000.0);
    AddStyle("Normal").SetMeasure(FontSize, 500.0);
    MakeText(20, "CB@0 RM@3-5");
    Attach(3);
    double value = -1.0;
    ASSERT_TRUE(resolver_.GetMeasure(FontSize, value));
    EXPECT_EQ(value, 2000.0);

    // No Update in between: the answers come from what the table holds now.
    table_.Styles().Remove("M");
    EXPECT_TRUE(resolver_.GetMeasure(FontSize, value));
    EXPECT_EQ(value, 1000.0);
    table_.Styles().Remove("B");
    table_.Styles().Remove("Normal");
    EXPECT_FALSE(resolver_.GetMeasure(FontSize, value));
    EXPECT_EQ(CurrentName(), "-");
}

TEST_F(StyleResolverTest, ACopyFittingScaleScalesLengthsOfTheTableStylesFromItsReferenceOn) {
    using namespace style_attr;
    Style& body = AddStyle("B");
    body.SetMeasure(LeftIndent, 4233.672);
    body.SetRelativeMeasure(LineSpacing, RelativeMeasure::MakeAbsolute(1000.0));
    body.SetSpacing(WordSpacing, SpacingParameters(20, 40, 60, 80, 100, u'm', 0));
    body.SetFactorTriple(CharacterFactors, FactorTriple(10, 20, 30, 0));
    AddStyle("H").SetRelativeMeasure(LineSpacing, RelativeMeasure::MakePercent(120.0f));
    MakeText(20, "CB@0 CH@15");
    RunsOf(*text_).SetScaleAt(text_->PositionAt(12), 0.5f); // on the reference at 0
    Attach(3);
    EXPECT_EQ(resolver_.Scale(), 0.5f);

    double length = 0.0;
    EXPECT_TRUE(resolver_.GetMeasure(LeftIndent, length));
    EXPECT_DOUBLE_EQ(length, 2116.836);
    double frame = 0.0;
    EXPECT_FALSE(resolver_.GetMeasure(FrameMeasure, frame));
    EXPECT_EQ(frame, 15000.0); // DefaultStyle's, unscaled
    RelativeMeasure spacing;
    EXPECT_TRUE(resolver_.GetRelativeMeasure(LineSpacing, spacing));
    EXPECT_EQ(spacing, RelativeMeasure::MakeAbsolute(500.0));
    SpacingParameters words;
    EXPECT_TRUE(resolver_.GetSpacing(WordSpacing, words));
    EXPECT_EQ(words.GetFactors(), (std::array<float, 5>{10, 20, 30, 40, 50}));
    FactorTriple letters;
    EXPECT_TRUE(resolver_.GetFactorTriple(CharacterFactors, letters));
    EXPECT_EQ(letters.GetFactors(), (std::array<float, 3>{5, 10, 15}));

    // A percentage is left alone.
    MoveBy(13);
    EXPECT_TRUE(resolver_.GetRelativeMeasure(LineSpacing, spacing));
    EXPECT_EQ(spacing, RelativeMeasure::MakePercent(120.0f));

    // Laying out again starts without any scale.
    RunsOf(*text_).ResetFirstScale();
    EXPECT_EQ(resolver_.Scale(), 0.0f);
    MoveBy(-13);
    EXPECT_TRUE(resolver_.GetMeasure(LeftIndent, length));
    EXPECT_DOUBLE_EQ(length, 4233.672);

    // A scale set on a later reference applies from there on, not before it.
    RunsOf(*text_).SetScaleAt(text_->PositionAt(16), 0.25f);
    EXPECT_EQ(resolver_.Scale(), 0.0f);
    MoveBy(14);
    EXPECT_EQ(resolver_.Scale(), 0.25f);
    MoveBy(-14);
    EXPECT_EQ(resolver_.Scale(), 0.0f);
}

TEST_F(StyleResolverTest, TheResolverFollowsEditsOfTheRunsUnderIt) {
    AddStyle("B");
    AddStyle("H");
    AddStyle("K");
    AddStyle("M");
    MakeText(20, "CB@0 CH@4 CK@5 RM@5-6");
    Attach(8);
    EXPECT_EQ(CurrentName(), "K");
    // The references before the resolver go or move onto its character.
    text_->PositionAt(4).Delete(4);
    EXPECT_EQ(Describe(RunsOf(*text_)), "CB@0 CK@4");
    EXPECT_EQ(at_.Offset(), 4);
    EXPECT_EQ(CurrentName(), "K");
    EXPECT_EQ(log_, "");
    // A run added over the resolver's character applies at once.
    AddRuns(*text_, "RM@2-7");
    EXPECT_EQ(ModifierName(), "M");
    EXPECT_EQ(log_, "4 0 1 2 ");
    // Removing the reference the resolver stands on.
    log_.clear();
    ASSERT_EQ(Describe(RunsOf(*text_)), "CB@0 MM@2 CK@4 E@8");
    RunsOf(*text_).RemoveReferenceAt(2);
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_EQ(log_, "3 0 1 2 ");
}

TEST_F(StyleResolverTest, AResolverFollowsItsPositionIntoANewObjectAndNotAfterItIsGone) {
    AddStyle("B");
    AddStyle("H");
    AddStyle("M");
    MakeText(20, "CB@0 CH@10 RM@3-5");
    Attach(0);
    // Moved into a vector that then grows and moves it again.
    std::vector<TextPosition> positions;
    positions.push_back(std::move(at_));
    for (int i = 0; i < 20; ++i) {
        positions.push_back(text_->PositionAt(i));
    }
    text_->PositionAt(1).InsertString(u"xx");
    positions.front().Advance(12);
    EXPECT_EQ(CurrentName(), "H");
    positions.front().Advance(-7);
    EXPECT_EQ(ModifierName(), "M");

    // A position that goes leaves the resolver where it stands; another object in its place
    // does not move it, while changes of the runs still reach it.
    std::optional<TextPosition> slot(text_->PositionAt(14));
    resolver_.AttachAt(*slot);
    EXPECT_EQ(CurrentName(), "H");
    slot.reset();
    slot.emplace(text_->PositionAt(15));
    slot->Retreat(13);
    EXPECT_EQ(CurrentName(), "H");
    RunsOf(*text_).AddReference(text_->PositionAt(13), "B");
    EXPECT_EQ(CurrentName(), "B");
}

TEST_F(StyleResolverTest, AResolverLooksAgainWhenATableItSearchesChanges) {
    StyleTable book;
    book.Styles()
        .Insert(std::make_unique<Style>("B", &book, ""))
        ->SetMeasure(style_attr::LeftIndent, 10.0);
    LocalStyleTable chained;
    ArticleStyleTable article(&book);
    ASSERT_TRUE(article.ChainTable(&chained));
    text_ = std::make_unique<Text>(Letters(10));
    AddRuns(*text_, "CB@0");
    RunsOf(*text_).SetTable(&article);
    Attach(3);
    double value = 0.0;
    ASSERT_TRUE(resolver_.GetMeasure(style_attr::LeftIndent, value));
    EXPECT_EQ(value, 10.0);
    // The style goes from the linked table and comes back with another value; then a style of
    // that name in the chain comes first.
    book.Styles().Remove("B");
    EXPECT_FALSE(resolver_.GetMeasure(style_attr::LeftIndent, value));
    book.Styles()
        .Insert(std::make_unique<Style>("B", &book, ""))
        ->SetMeasure(style_attr::LeftIndent, 20.0);
    ASSERT_TRUE(resolver_.GetMeasure(style_attr::LeftIndent, value));
    EXPECT_EQ(value, 20.0);
    chained.Styles()
        .Insert(std::make_unique<Style>("B", &chained, ""))
        ->SetMeasure(style_attr::LeftIndent, 30.0);
    ASSERT_TRUE(resolver_.GetMeasure(style_attr::LeftIndent, value));
    EXPECT_EQ(value, 30.0);
    EXPECT_EQ(log_, "");
    // The text and resolver let go of the tables before they go.
    resolver_.Detach();
    text_.reset();
}

TEST_F(StyleResolverTest, DetachedOrWithoutATableEverythingComesFromDefaultStyle) {
    AddStyle("B").SetMeasure(style_attr::LeftIndent, 10.0);
    MakeText(10, "CB@0");
    StyleAttributeResolver detached;
    double value = -1.0;
    EXPECT_FALSE(detached.GetMeasure(style_attr::LeftIndent, value));
    EXPECT_EQ(value, 0.0);

    Attach(2);
    EXPECT_TRUE(resolver_.GetMeasure(style_attr::LeftIndent, value));
    resolver_.Detach();
    EXPECT_FALSE(resolver_.IsAttached());
    EXPECT_EQ(resolver_.GetTable(), nullptr);
    EXPECT_FALSE(resolver_.GetMeasure(style_attr::LeftIndent, value));

    // The table is taken when the resolver attaches: runs without one give no styles.
    RunsOf(*text_).SetTable(nullptr);
    const TextPosition at = text_->PositionAt(2);
    StyleAttributeResolver untabled(at);
    EXPECT_TRUE(untabled.IsAttached());
    EXPECT_EQ(untabled.CurrentStyle(), nullptr);
    EXPECT_FALSE(untabled.GetMeasure(style_attr::LeftIndent, value));
}

TEST_F(StyleResolverTest, AResolverOutlivesItsTextAndTheTableTheRunsLetGo) {
    // A table owned by its references: the last one to let go deletes it.
    auto* owned = new StyleTable;
    owned->SetOwned(true);
    owned->Styles()
        .Insert(std::make_unique<Style>("B", owned, ""))
        ->SetMeasure(style_attr::LeftIndent, 10.0);
    text_ = std::make_unique<Text>(Letters(10));
    AddRuns(*text_, "CB@0");
    RunsOf(*text_).SetTable(owned);
    Attach(1);
    RunsOf(*text_).SetTable(nullptr);
    text_.reset();
    EXPECT_FALSE(resolver_.IsAttached());
    double value = -1.0;
    EXPECT_TRUE(resolver_.GetMeasure(style_attr::LeftIndent, value));
    EXPECT_EQ(value, 10.0);
}

TEST_F(StyleResolverTest, TheStateDumpsWhereItStandsAndWhatIsInForce) {
    AddStyle("Body");
    AddStyle("Bold");
    MakeText(10, "CBody@0 RBold@2-5");
    Attach(3);
    std::ostringstream out;
    resolver_.State()->Dump(out);
    EXPECT_EQ(out.str(), "Dump of Style attributes state class\n"
                         "Current Position is: 3\n"
                         "Current Style is: Body\n"
                         "Modifier style: Bold is active\n");
    MoveBy(3);
    out.str("");
    resolver_.State()->Dump(out);
    EXPECT_EQ(out.str(), "Dump of Style attributes state class\n"
                         "Current Position is: 6\n"
                         "Current Style is: Body\n"
                         "There is no modifier style active\n");
}

} // namespace
