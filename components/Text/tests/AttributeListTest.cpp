/*
 * Checks how a Text, its attribute lists and the state sets attached to its positions tell each
 * other of edits, moves and destruction. The recording lists, the states and the links here write
 * their lines to one shared Journal, and most tests compare it whole, so an extra call or a
 * changed order fails as surely as a missing one. The tests clear it between steps where earlier
 * lines would get in the way.
 */
#include "Text/Text.h"

#include "TestLists.h"

#include <gtest/gtest.h>

#include <array>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

using texttest::Journal;
using texttest::RecordingList;
using Lines = std::vector<std::string>;

namespace {

class AttributeListTest : public ::testing::Test {
protected:
    void SetUp() override { texttest::SetUp(); }
};

TEST_F(AttributeListTest, KindsAreMadeOnDemandByIdAndSubKind) {
    Text text(u"abc");
    EXPECT_EQ(text.GetAttributeList(55), nullptr); // nobody registered 55
    EXPECT_EQ(CreateAttributeList(55), nullptr);
    AttributeList* first = text.GetAttributeList(100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text.GetAttributeList(100), first);
    AttributeList* second = text.GetAttributeList(100, 2);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->SubKind(), 2u);
    // New lists go to the head.
    EXPECT_EQ(&text.AttributeListAt(0), second);
    EXPECT_EQ(&text.AttributeListAt(1), first);
    text.RemoveAttributeList(100, 2);
    // No list has sub-kind 9, so this removal must change nothing: of the two lists only the one
    // of sub-kind 2 goes.
    text.RemoveAttributeList(100, 9);
    EXPECT_EQ(text.AttributeListCount(), 1u);
    EXPECT_EQ(text.FindAttributeList(100, 0), first);
}

TEST_F(AttributeListTest, DefaultDumpNamesTheKind) {
    std::ostringstream out;
    CreateAttributeList(7)->Dump(out);
    EXPECT_EQ(out.str(), "Dump not implemented for attribute list with id = 7");
}

TEST_F(AttributeListTest, ListsAreToldOfInsertsInListOrder) {
    Text text(u"pqr");
    text.GetAttributeList(100);
    text.GetAttributeList(101);
    TextPosition q = text.PositionAt(1);
    uint64_t before = text.Changes();
    q.InsertString(u"xy");
    // Each edit is kept as the shift it made, between the change counts around it.
    Text::Shift shift = text.LastShift();
    EXPECT_EQ((std::array{shift.before, shift.after}), (std::array{before, text.Changes()}));
    EXPECT_EQ((std::array{shift.at, shift.delta}), (std::array{1, 2}));
    before = text.Changes();
    text.Append(u"st");
    shift = text.LastShift();
    EXPECT_EQ((std::array{shift.before, shift.after}), (std::array{before, text.Changes()}));
    EXPECT_EQ((std::array{shift.at, shift.delta}), (std::array{5, 2}));
    // List 101 was made last and stands at the head, so it is told first. The ranges include both
    // ends: two characters put in at 1 are 1-2, and the append starts at 5 because the text then
    // has five characters.
    EXPECT_EQ(Journal(), (Lines{"101 inserted 1-2", "100 inserted 1-2", "101 inserted 5-6",
                                "100 inserted 5-6"}));
}

TEST_F(AttributeListTest, DeletionAsksEveryListAndTheFirstRefusalStopsIt) {
    Text text(u"abcdef");
    auto* hundred = static_cast<RecordingList*>(text.GetAttributeList(100));
    auto* hundredOne = static_cast<RecordingList*>(text.GetAttributeList(101));
    TextPosition c = text.PositionAt(2);
    const TextPosition d = text.PositionAt(3);

    hundredOne->refuse = true;
    const TextPosition result = c.Delete(2);
    // List 100 is not asked once 101 has refused, and neither the text nor any position has
    // changed.
    EXPECT_EQ(Journal(), Lines{"101 allow 2-3"});
    EXPECT_EQ(text.ToString(), u"abcdef");
    EXPECT_EQ(result.Offset(), 2);
    EXPECT_EQ(d.Offset(), 3);

    Journal().clear();
    hundredOne->refuse = false;
    hundred->refuse = true;
    c.Delete(9); // clamped to the four characters there are
    EXPECT_EQ(Journal(), (Lines{"101 allow 2-5", "100 allow 2-5"}));
    EXPECT_EQ(text.ToString(), u"abcdef");

    Journal().clear();
    hundred->refuse = false;
    const uint64_t before = text.Changes();
    c.Delete(2);
    EXPECT_EQ(text.ToString(), u"abef");
    EXPECT_FALSE(d.IsValid());
    // Every list is asked before the first one is told of the deletion, so a late refusal never
    // follows a notice. The "allow" lines give first and last offset, the "deleted" lines offset
    // and count.
    EXPECT_EQ(Journal(),
              (Lines{"101 allow 2-3", "100 allow 2-3", "101 deleted 2+2", "100 deleted 2+2"}));
    const Text::Shift shift = text.LastShift();
    EXPECT_EQ((std::array{shift.before, shift.after}), (std::array{before, text.Changes()}));
    EXPECT_EQ((std::array{shift.at, shift.delta}), (std::array{2, -2}));
}

TEST_F(AttributeListTest, CopyingATextAsksEachListToCopyItself) {
    Text text(u"abcdef");
    text.GetAttributeList(100);
    text.GetAttributeList(101);
    auto* marks = static_cast<texttest::MarkList*>(text.GetAttributeList(1));
    marks->marks.push_back({text.PositionAt(4), 9});
    const Text copy(text);
    // The mark list adds no line of its own, so two lines stand for three copied lists.
    EXPECT_EQ(Journal(), (Lines{"101 copy", "100 copy"}));
    ASSERT_EQ(copy.AttributeListCount(), 3u);
    const auto* copied = static_cast<const texttest::MarkList*>(copy.FindAttributeList(1));
    ASSERT_EQ(copied->marks.size(), 1u);
    // The copied mark must stand in the new text; one still bound to the source would follow the
    // wrong text's edits.
    EXPECT_EQ(copied->marks[0].position.GetText(), &copy);
    EXPECT_EQ(copied->marks[0].position.Offset(), 4);
}

// A listener that counts its calls and can re-register itself.
class CountingLink : public AttributeStateLink {
public:
    CountingLink(uint32_t code, std::string name)
        : AttributeStateLink(code), name_(std::move(name)) {}
    // The set is not recorded, so a journal line tells which link was called but not by which set.
    void Handle(AttributeStateSet&) override { Journal().push_back(name_); }

private:
    std::string name_;
};

TEST_F(AttributeListTest, LinksAreCalledByCodeInTheOrderTheyWereAdded) {
    AttributeStateSet set(100);
    CountingLink a(3, "a");
    CountingLink b(3, "b");
    CountingLink zero(0, "zero");
    set.AddLink(&a);
    set.AddLink(&zero);
    set.AddLink(&b);
    EXPECT_EQ(Journal(), (Lines{"a", "zero", "b"})); // each called once when added
    Journal().clear();
    set.Notify(3);
    set.Notify(0);
    set.Notify(5);
    // Code 0 is matched like any other code and is no wildcard: "zero" is missing from Notify(3),
    // and Notify(5) finds no link at all.
    EXPECT_EQ(Journal(), (Lines{"a", "b", "zero"}));
    EXPECT_EQ(set.CountOf(3), 2u);

    AttributeStateSet other(100);
    // A link belongs to one set at a time, so adding it here takes it out of `set`, which then
    // calls only "b".
    other.AddLink(&a);
    Journal().clear();
    set.Notify(3);
    EXPECT_EQ(Journal(), Lines{"b"});
    EXPECT_EQ(a.Set(), &other);
}

TEST_F(AttributeListTest, DestroyingASetUnregistersItsLinks) {
    CountingLink link(1, "link");
    {
        AttributeStateSet set(100);
        set.AddLink(&link);
    }
    // The link outlives its set and must not keep a pointer to it; cleared, it can join another
    // set.
    EXPECT_EQ(link.Set(), nullptr);
    AttributeStateSet next(100);
    next.AddLink(&link);
    EXPECT_EQ(link.Set(), &next);
    {
        // The other order of destruction: the link goes first and must leave the set, or the
        // Notify below would call a destroyed object.
        CountingLink shortLived(1, "short");
        next.AddLink(&shortLived);
    }
    Journal().clear();
    next.Notify(1);
    EXPECT_EQ(Journal(), Lines{"link"});
}

TEST_F(AttributeListTest, StatesFollowTheirPositionObject) {
    Text text(u"abcdefgh");
    text.GetAttributeList(100);
    TextPosition at = text.PositionAt(2);
    AttributeStateSet set(100);
    CountingLink moved(4, "owner told: moved");
    set.AddLink(&moved);
    Journal().clear();

    set.AttachAt(at);
    ASSERT_TRUE(set.IsAttached());
    EXPECT_EQ(set.GetText(), &text);
    at.Next();
    at.Advance(3);
    at = text.PositionAt(1); // a known shift of -5
    at = text.PositionAt(0); // a shift of -1 reads as "no shift": a reset
    at = text.PositionAt(0); // no shift: nobody is told
    TextPosition copy = at;  // another object: its moves are its own
    copy.Next();
    // The offsets run 2, 3, 6, 1, 0. The link with code 4 is called after each move but not after
    // a reset, so "reset 2" and "reset 0" have no owner line behind them.
    EXPECT_EQ(Journal(), (Lines{"reset 2", "moved 1", "owner told: moved", "moved 3",
                                "owner told: moved", "moved -5", "owner told: moved", "reset 0"}));

    Journal().clear();
    at = text.PositionAt(99); // now invalid: nobody is told
    at = text.PositionAt(4);  // from invalid: a reset
    // The position keeps offset 4 but now stands on another character, so its state is reset
    // though the number is the same.
    at.Delete(1);             // the deleting position is re-pointed: a reset
    at.Previous();
    EXPECT_EQ(Journal(), (Lines{"reset 4", "100 allow 4-4", "100 deleted 4+1", "reset 4",
                                "moved -1", "owner told: moved"}));

    Journal().clear();
    set.Detach();
    EXPECT_FALSE(set.IsAttached());
    at.Next();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(AttributeListTest, StatesFollowAPositionIntoANewObjectAndStayWhenItGoes) {
    Text text(u"abcdefgh");
    text.GetAttributeList(100);
    AttributeStateSet set(100);
    // The optional lets the test end this position early and build another in the same storage,
    // which shows whether states are tied to a bare address.
    std::optional<TextPosition> first(text.PositionAt(2));
    set.AttachAt(*first);
    Journal().clear();

    // The state goes along with the move, so the step of `moved` is the one that reaches it.
    TextPosition moved(std::move(*first));
    moved.Next();
    first.reset();
    // Another object where the first one stood, and the moved-from one again: nobody is told.
    first.emplace(text.PositionAt(5));
    first->Next();
    EXPECT_EQ(Journal(), Lines{"moved 1"});

    // Bound to another text, then gone: the state stays where it stands, attached.
    Text other(u"xyz");
    // Binding to another text lets go of the state instead of resetting it, so neither this line
    // nor the next adds to the journal.
    moved = other.PositionAt(1);
    moved.Next();
    {
        TextPosition gone(text.PositionAt(3));
        set.AttachAt(gone);
    }
    // It stands at the offset where `gone` stood, but a state follows a position object and not a
    // place, so this step is not reported.
    TextPosition after(text.PositionAt(3));
    after.Next();
    EXPECT_EQ(Journal(), (Lines{"moved 1", "reset 3"}));
    EXPECT_TRUE(set.IsAttached());
    set.Detach();
    EXPECT_FALSE(set.IsAttached());
}

TEST_F(AttributeListTest, AMoveAssignmentHandsOnTheMovedFromStatesAndTellsItsOwn) {
    Text text(u"abcdefgh");
    text.GetAttributeList(100);
    TextPosition target = text.PositionAt(1);
    std::optional<TextPosition> source(text.PositionAt(5));
    AttributeStateSet onTarget(100);
    AttributeStateSet onSource(100);
    CountingLink targetTold(4, "target told: moved");
    CountingLink sourceTold(4, "source told: moved");
    onTarget.AddLink(&targetTold);
    onSource.AddLink(&sourceTold);
    onTarget.AttachAt(target);
    onSource.AttachAt(*source);
    Journal().clear();

    // Only the target's states step; the source's stand where they stood.
    target = std::move(*source);
    EXPECT_TRUE(source->IsEmpty());
    EXPECT_EQ(target.Offset(), 5);
    // The source's reference is handed over and not added to: a count of 2 would mean the emptied
    // source still held one.
    EXPECT_EQ(target.Marker()->References(), 1);
    source.reset();
    target.Next();
    // The assignment takes the target from 1 to 5, so only its own state reports "moved 4". The
    // later step reaches both states, the target's own before the one taken over from the source.
    EXPECT_EQ(Journal(), (Lines{"moved 4", "target told: moved", "moved 1", "target told: moved",
                                "moved 1", "source told: moved"}));

    // Moved onto a position of another text, the target leaves all its states behind.
    Text other(u"xyz");
    target = other.PositionAt(0);
    target.Next();
    // Still the six lines from above: neither the assignment across texts nor the step after it
    // reaches a state.
    EXPECT_EQ(Journal().size(), 6u);
    EXPECT_TRUE(onTarget.IsAttached());
    EXPECT_TRUE(onSource.IsAttached());
}

TEST_F(AttributeListTest, SetsStayUnattachedWithoutAListOfTheirKind) {
    Text text(u"abc");
    AttributeStateSet set(101);
    // The text was never asked for a list of kind 101, and attaching does not make one.
    set.AttachAt(text.PositionAt(1));
    EXPECT_FALSE(set.IsAttached());
    set.AttachAt(TextPosition());
    EXPECT_FALSE(set.IsAttached());
}

TEST_F(AttributeListTest, StatesGoWithTheirListAndWithTheirText) {
    auto text = std::make_unique<Text>(u"abc");
    text->GetAttributeList(100);
    text->GetAttributeList(101);
    const TextPosition at = text->PositionAt(1);
    AttributeStateSet first(100);
    AttributeStateSet second(101);
    first.AttachAt(at);
    second.AttachAt(at);
    // Only the set of the removed list's kind is detached; the other one at the same position
    // stays.
    text->RemoveAttributeList(100);
    EXPECT_FALSE(first.IsAttached());
    EXPECT_TRUE(second.IsAttached());
    // The text goes while `at` and both sets still exist, so the remaining set must be detached
    // from this side and must forget the text.
    text.reset();
    EXPECT_FALSE(second.IsAttached());
    EXPECT_EQ(second.GetText(), nullptr);
    second.Detach(); // harmless
}

} // namespace
