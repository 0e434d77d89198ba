// The front end of the output device: the block state, micrometres to millimetres, the object
// slots and how a child frame's slot is folded into its parent's.

#include "rd/FrameCombination.h"
#include "rd/ScriptWriterDevice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using State = OutputDevice::State;

// The tests share no state: googletest builds a new fixture for each one, so each starts with an
// empty stream and a device in its initial state.
class OutputDeviceTest : public testing::Test {
protected:
    // The text written since the last call.
    std::string Taken() {
        // The text is copied before the stream is emptied, so each check sees only what was
        // written since the previous call. A call whose result is dropped discards setup output.
        std::string text = out_.str();
        out_.str("");
        return text;
    }

    // The stream must stay declared before the device: members are built in declaration order, and
    // the device is constructed on this stream.
    std::ostringstream out_;
    ScriptWriterDevice device_{out_};
};

// Subpages nest, so the state alone doesn't tell how deep they are: after two begins, one end
// still leaves InSubpage, and only the second returns to InPage.
TEST_F(OutputDeviceTest, TheStateFollowsTheBlocks) {
    EXPECT_EQ(device_.GetState(), State::Initial);
    device_.BeginDevice("zeph_renderer");
    EXPECT_EQ(device_.GetState(), State::InDevice);
    device_.EndDevice();
    EXPECT_EQ(device_.GetState(), State::AfterDevice);
    device_.BeginDefaultDocument();
    EXPECT_EQ(device_.GetState(), State::InDocument);
    device_.BeginPage("1");
    EXPECT_EQ(device_.GetState(), State::InPage);
    device_.BeginSubpage();
    device_.BeginSubpage();
    EXPECT_EQ(device_.SubpageDepth(), 2);
    device_.EndSubpage();
    EXPECT_EQ(device_.GetState(), State::InSubpage);
    device_.EndSubpage();
    EXPECT_EQ(device_.GetState(), State::InPage);
    device_.EndPage();
    EXPECT_EQ(device_.GetState(), State::InDocument);
    device_.EndDocument();
    EXPECT_EQ(device_.GetState(), State::AfterDocument);
}

TEST_F(OutputDeviceTest, AnA4DocumentInMicrometresOpensLikeTheDefaultOne) {
    device_.BeginDefaultDocument();
    const std::string defaultOpening = Taken();
    device_.BeginDocument(210000, 297000);
    EXPECT_EQ(Taken(), defaultOpening);
    EXPECT_EQ(defaultOpening, "#[document 0.000 0.000 210.000 297.000\n");
}

// Coordinates are divided by 1000 and printed with three decimals, so -1 micrometre still shows as
// -0.001. A circle becomes a full arc from 0 to 6.283 radians plus a closing edge. The 12 points
// must print as 4.234; a factor of 25.4 / 72 would give 4.233.
TEST_F(OutputDeviceTest, LengthsGoToTheDeviceInMillimetres) {
    device_.SegmentPath(RealPoint(1000, 2500), RealPoint(-500, 0));
    device_.CirclePath(RealPoint(5000, 5000), 2000);
    device_.SetDash(1000, 300);
    device_.Translate(RealPoint(210000, -1));
    device_.SetFontSizePoints(12);
    // The stroke goes straight to the page object, not to a slot, and its style, width and colour
    // sit between save and restore so that they don't reach later drawing.
    device_.StrokeLineOnPage(RealPoint(3000, 4000));
    EXPECT_EQ(Taken(), "move(1.000,2.500);\nline(-0.500,0.000);\n"
                       "arc_acw(5.000,5.000,2.000,0.000,6.283);\nclose_edge();\n"
                       "gc_dash(0,1.000,0.300);\n"
                       "translate(210.000,-0.001);\n"
                       "gc_font_scale(4.234);\n"
                       "save_matrix();\ngc_save();\ngc_draw_style(\"stroked\");\n"
                       "gc_stroke_width(0.300);\ngc_color(0.000,0.000,0.000);\n"
                       "line(3.000,4.000);\npage := draw(path());\n"
                       "gc_restore();\nrestore_matrix();\n");
}

// Only the start and end of the text are checked; whatever the engine name carries after the
// family is left open. Searching backwards from position 0 makes rfind a starts-with test.
TEST_F(OutputDeviceTest, AFontIsSelectedByTheEngineNameOfTheFaceItResolvesTo) {
    device_.SelectFont("Liberation Sans", 700, 0);
    const std::string text = Taken();
    EXPECT_EQ(text.rfind("auto FontObject=load_font(\"[font]Liberation Sans", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("\");\ngc_font(FontObject);\n")) << text;
}

TEST_F(OutputDeviceTest, CommentsAreWrittenOnlyWhileEnabled) {
    device_.WriteComment("one");
    device_.EnableComments(false);
    device_.WriteComment("two");
    EXPECT_EQ(Taken(), "/* one */\n");
}

// Ten flags cover depths 0 to 9, so depth 10 is the first that doesn't fit, and the capacity
// becomes 2 * 10 = 20.
TEST_F(OutputDeviceTest, TheSlotFlagsGrowToTwiceTheDepthAndAFreshDepthStartsEmpty) {
    EXPECT_EQ(device_.SlotCapacity(), 10u);
    device_.SetClipDepth(3);
    EXPECT_EQ(device_.SlotCapacity(), 10u);
    device_.SetClipDepth(10);
    EXPECT_EQ(device_.SlotCapacity(), 20u);
    EXPECT_EQ(device_.ClipDepth(), 10);

    // The first draw into an empty slot is written with "=", a further one into the same slot with
    // ":=".
    device_.DrawPathToSlot();
    device_.DrawPathToSlot();
    EXPECT_EQ(Taken(), "ob[10]=draw(path());\nob[10]:=draw(path());\n");
    // Setting the depth it already has still empties that slot, so the next draw is written with
    // "=" again.
    device_.SetClipDepth(10);
    EXPECT_FALSE(device_.SlotHoldsObject(10));
    device_.DrawPathToSlot();
    EXPECT_EQ(Taken(), "ob[10]=draw(path());\n");
}

// A frame combination that answers as told and records what it is told.
struct FakeCombination : FrameCombination {
    bool named = false;
    std::string name;
    int32_t mode = 0;
    std::string told;

    bool UsesNamedFunction() const override { return named; }
    std::string FunctionName() const override { return name; }
    int32_t GetMode() const override { return mode; }
    // Both setters append to one string, so a test checks the order of the calls as well as their
    // values.
    void SetDefinitionText(std::string_view text) override {
        told += "text[" + std::string(text) + "]";
    }
    void SetFound(int32_t found) override { told += "found[" + std::to_string(found) + "]"; }
};

// The lookup returns a pointer into the table itself, valid only as long as the table lives, and
// null for an unknown name.
struct FakeTable : CombinationTable {
    CombinationFunction mix{"Mix", "extern Mix(gob a, gob b)\n{\n return b over a;\n}"};
    const CombinationFunction* Lookup(std::string_view name) const override {
        return name == "Mix" ? &mix : nullptr;
    }
};

// The child's slot is one above the parent depth passed in: depth 0 folds slot 1 into slot 0. An
// empty slot gets the dummy first, since the composing statement reads both. Afterwards the clip
// depth is back at the parent's.
TEST_F(OutputDeviceTest, ComposingChildrenThatDrewNothingFillsBothSlotsFirst) {
    FakeCombination in;
    in.mode = FrameCombination::In;
    device_.SetClipDepth(0);
    device_.SetClipDepth(1);
    device_.ComposeChild(&in, 0);
    EXPECT_EQ(Taken(), "ob[0]=dummy;\nob[1]=dummy;\nob[0]=ob[1] in ob[0];\n");
    EXPECT_EQ(device_.ClipDepth(), 0);

    // Both slots hold objects now: a second child only composes.
    device_.SetClipDepth(1);
    // Going back to depth 1 emptied its slot, so without this draw the dummy would be written
    // again. Slot 0 still counts as filled from the first composition.
    device_.DrawPathToSlot();
    Taken();
    // A null combination composes with "over".
    device_.ComposeChild(nullptr, 0);
    EXPECT_EQ(Taken(), "ob[0]=ob[1] over ob[0];\n");
}

// The definition is written ahead of the call that uses it. The function takes the parent's slot
// first and the child's second, whereas the operators put the child on the left.
TEST_F(OutputDeviceTest, ANamedCombinationWritesItsDefinitionOrFallsBackToOver) {
    FakeTable table;
    device_.SetCombinationTable(&table);
    FakeCombination named;
    named.named = true;
    named.name = "Mix";
    device_.SetClipDepth(2);
    device_.DrawPathToSlot();
    device_.SetClipDepth(3);
    device_.DrawPathToSlot();
    Taken();
    device_.ComposeChild(&named, 2);
    EXPECT_EQ(Taken(), "extern Mix(gob a, gob b)\n{\n return b over a;\n}\n"
                       "ob[2]=Mix(ob[2],ob[3]);\n");
    // A function found in the table is not reported back to the combination.
    EXPECT_EQ(named.told, "");

    FakeCombination missing;
    missing.named = true;
    missing.name = "Gone";
    missing.mode = FrameCombination::Out;
    // The mode Out is ignored once a named function is missing; the combination is told an empty
    // text, then found 0. No dummy appears because slot 3 still counts as filled after the first
    // composition.
    device_.ComposeChild(&missing, 2);
    EXPECT_EQ(Taken(), "ob[2]=ob[3] over ob[2];\n");
    EXPECT_EQ(missing.told, "text[]found[0]");
}

// Parent 40 means child 41, so at least 42 flags are needed where a new device has 10. The added
// flags start empty, hence both dummies.
TEST_F(OutputDeviceTest, AChildDepthPastTheFlagsGrowsThemInsteadOfReadingPastTheEnd) {
    device_.ComposeChild(nullptr, 40);
    EXPECT_EQ(Taken(), "ob[40]=dummy;\nob[41]=dummy;\nob[40]=ob[41] over ob[40];\n");
    EXPECT_GE(device_.SlotCapacity(), 42u);
}

} // namespace
