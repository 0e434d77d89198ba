// Random edits, reference changes and moves of a followed position on style runs, checked after
// every step against a plain model that keeps the references in a vector and answers every
// question by a scan.

#include "Style/StyleAttributeResolver.h"
#include "StyleTesting.h"
#include "StyleTesting/StyleRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace style_runs_testing;

// One reference of the model. An End carries no name, since the style is told by the Start before
// it. Several references may stand on one character, and then their order in the list matters.
struct ModelReference {
    enum Kind { Current, Start, End };
    int offset;
    Kind kind;
    std::string name;
    // Zero means that no scale is set; a reference with zero is passed over when the scale in
    // force is looked for.
    float scale = 0.0f;
};

// The runs as a list of references in position order, changed the way the text changes them.
class RunsModel {
public:
    explicit RunsModel(int length) : length_(length) {}

    // Puts the new reference behind those already on the character. A replaced one does not keep
    // its place or its scale: with "Ca@2 Mm@2", adding a current style b at 2 gives "Mm@2 Cb@2",
    // without a scale.
    void Add(int at, ModelReference::Kind kind, const std::string& name) {
        size_t index = UpperBound(at);
        for (size_t i = index; i > 0 && refs_[i - 1].offset == at; --i) {
            // One reference of each kind per character: a new one replaces the old.
            if (refs_[i - 1].kind == kind) {
                refs_.erase(refs_.begin() + static_cast<ptrdiff_t>(i - 1));
                // The erased reference stood before the place of insertion, so that place moves
                // down by one.
                --index;
                break;
            }
        }
        refs_.insert(refs_.begin() + static_cast<ptrdiff_t>(index), ModelReference{at, kind, name});
    }

    // The scale goes on the last reference at or before the character, whatever its kind. Before
    // the first reference it goes on that first one: with references at 5 and 10, offset 7 and
    // offset 2 both mean the one at 5.
    void SetScaleAt(int at, float scale) {
        if (refs_.empty()) {
            return;
        }
        const size_t upper = UpperBound(at);
        refs_[upper == 0 ? 0 : upper - 1].scale = scale;
    }

    // New characters push the references at or after the offset along with their characters. A
    // paragraph style then goes back to cover the new ones: "Ca@4" with 2 characters inserted at 4
    // moves to 6 and returns to 4. Run starts and ends stay on their old characters, so a run that
    // starts there does not take in the new text.
    void Insert(int at, int count) {
        for (ModelReference& reference : refs_) {
            if (reference.offset >= at) {
                reference.offset += count;
            }
        }
        length_ += count;
        // The first paragraph style on the character after the new ones takes them over.
        const size_t start = UpperBound(at + count - 1);
        for (size_t i = start; i < refs_.size() && refs_[i].offset == at + count; ++i) {
            if (refs_[i].kind == ModelReference::Current) {
                ModelReference moved = refs_[i];
                moved.offset = at;
                refs_.erase(refs_.begin() + static_cast<ptrdiff_t>(i));
                // The index start lies before the others on that character, so the list stays in
                // position order. Nothing is left between the offset and the pushed characters, as
                // whatever stood there has moved.
                refs_.insert(refs_.begin() + static_cast<ptrdiff_t>(start), moved);
                break;
            }
        }
    }

    // Removes count characters, at least one, and settles what stood on them. The last paragraph
    // style among them moves to the character after, unless that has its own; a run whose start
    // and end both go is dropped; half a run moves to the character after. For "Cb@0 Ch@4 Ck@5
    // Mm@5 E@7", deleting 4 at offset 4 drops h and the run, moves k to 8 and then shifts it to 4:
    // "Cb@0 Ck@4". Where no character follows, the references in the range are erased.
    void Delete(int first, int count) {
        const int last = first + count - 1;
        const int after = last + 1;
        const bool afterExists = after < length_;
        // Tells whether the character after the range still needs a paragraph style from it. It
        // turns false as soon as one is moved there, so no character gets two.
        bool move = afterExists;
        for (const ModelReference& reference : refs_) {
            if (reference.offset == after && reference.kind == ModelReference::Current) {
                move = false;
            }
        }
        std::vector<bool> erase(refs_.size(), false);
        std::vector<bool> endsAfter(refs_.size(), false);
        // Ends whose start is not met yet, walking back from the character after the range.
        std::vector<size_t> openEnds;
        for (size_t i = refs_.size(); i-- > 0;) {
            ModelReference& reference = refs_[i];
            if (reference.offset < first || reference.offset > after ||
                (reference.offset == after && !afterExists)) {
                continue;
            }
            if (reference.offset == after) {
                // An end on the character after the range matters because its start may lie
                // inside. With "Mm@5 E@8", deleting 5 to 7 leaves the run no letters, so both
                // references have to go.
                if (reference.kind == ModelReference::End) {
                    openEnds.push_back(i);
                }
            } else if (reference.kind == ModelReference::Current) {
                // The walk goes backwards, so the first paragraph style met is the one nearest the
                // end of the range. That one is kept, and those before it are erased.
                if (move) {
                    reference.offset = after;
                    move = false;
                } else {
                    erase[i] = true;
                }
            } else if (reference.kind == ModelReference::Start) {
                // A start belongs with the open end met most recently. If none is open, the run
                // goes on beyond the character after the range, and its start moves there to keep
                // the rest styled.
                if (!openEnds.empty()) {
                    erase[openEnds.back()] = true;
                    openEnds.pop_back();
                    erase[i] = true;
                } else if (afterExists) {
                    reference.offset = after;
                } else {
                    erase[i] = true;
                }
            } else {
                openEnds.push_back(i);
            }
        }
        // The ends still open here belong to runs that start before the range and lose their tail.
        // With "Mm@2 E@5", deleting 4 to 6 moves the end to 7, which the shift below turns into 4.
        for (const size_t end : openEnds) {
            if (refs_[end].offset == after) {
                continue;
            }
            if (afterExists) {
                refs_[end].offset = after;
                endsAfter[end] = true;
            } else {
                erase[end] = true;
            }
        }
        // Before the range, then the ends moved onto the character after it, then the rest.
        std::vector<ModelReference> kept;
        for (size_t i = 0; i < refs_.size(); ++i) {
            if (!erase[i] && refs_[i].offset < first) {
                kept.push_back(refs_[i]);
            }
        }
        // A moved end must come before a run start on the same character. The other way round, a
        // search backwards would meet the end first and take the new run for closed.
        for (size_t i = 0; i < refs_.size(); ++i) {
            if (endsAfter[i]) {
                kept.push_back(refs_[i]);
            }
        }
        for (size_t i = 0; i < refs_.size(); ++i) {
            if (!erase[i] && !endsAfter[i] && refs_[i].offset >= first) {
                kept.push_back(refs_[i]);
            }
        }
        refs_ = kept;
        // Nothing stands inside the range any more, so this shift keeps the list in order: what
        // stood on the character after comes down to the first deleted offset.
        for (ModelReference& reference : refs_) {
            if (reference.offset > last) {
                reference.offset -= count;
            }
        }
        length_ -= count;
    }

    // The references as Describe writes them.
    std::string Describe() const {
        std::string out;
        for (const ModelReference& reference : refs_) {
            if (!out.empty()) {
                out += ' ';
            }
            out += reference.kind == ModelReference::Current ? "C" + reference.name
                   : reference.kind == ModelReference::Start ? "M" + reference.name
                                                             : std::string("E");
            out += '@' + std::to_string(reference.offset);
            // A scale is added only where one is set, as in "Ca@2*0.500000"; std::to_string writes
            // six decimals.
            if (reference.scale > 0.0f) {
                out += '*' + std::to_string(reference.scale);
            }
        }
        return out;
    }

    // What a resolver at the offset stands in: paragraph style, modifier style, scale.
    std::string InForce(int at) const {
        std::string current = "-";
        float scale = 0.0f;
        bool haveScale = false;
        bool haveCurrent = false;
        for (size_t i = UpperBound(at); i-- > 0;) {
            const ModelReference& reference = refs_[i];
            if (!haveCurrent && reference.kind == ModelReference::Current) {
                current = reference.name;
                haveCurrent = true;
            }
            // A scale of zero does not cancel an earlier one. The search goes on to the nearest
            // reference before it that has a scale.
            if (!haveScale && reference.scale > 0.0f) {
                scale = reference.scale;
                haveScale = true;
            }
        }
        const std::string modifier = StateModifierAt(at);
        return current + " " + (modifier.empty() ? "-" : modifier) + " " + std::to_string(scale);
    }

    // The resolver's modifier: the run the last run start or end at or before the character
    // leaves open; none on a run end's own character.
    std::string StateModifierAt(int at) const {
        for (size_t i = UpperBound(at); i-- > 0;) {
            const ModelReference& reference = refs_[i];
            if (reference.kind == ModelReference::Start) {
                return reference.name;
            }
            if (reference.kind == ModelReference::End) {
                return "";
            }
        }
        return "";
    }

    // ModifierNameAt: the run on the character, its end character included.
    std::string ModifierAt(int at) const {
        for (size_t i = UpperBound(at); i-- > 0;) {
            const ModelReference& reference = refs_[i];
            if (reference.kind == ModelReference::Start) {
                return reference.name;
            }
            // An end on the character itself is passed over, and this is the one difference from
            // StateModifierAt. For "Mm@3 E@5", offset 5 gives m here and nothing there; at 6 both
            // give nothing.
            if (reference.kind == ModelReference::End && reference.offset != at) {
                return "";
            }
        }
        return "";
    }

    // No style gives an empty string here, to match StyleNameAt, while InForce writes a dash.
    std::string StyleAt(int at) const {
        for (size_t i = UpperBound(at); i-- > 0;) {
            if (refs_[i].kind == ModelReference::Current) {
                return refs_[i].name;
            }
        }
        return "";
    }

    int Length() const { return length_; }

private:
    // Index of the first reference beyond the offset, or the size of the list if there is none. It
    // relies on the references being in position order; walking back from it meets the nearest one
    // first.
    size_t UpperBound(int at) const {
        size_t i = 0;
        while (i < refs_.size() && refs_[i].offset <= at) {
            ++i;
        }
        return i;
    }

    // Kept in position order by every change, with the order on a single character as the changes
    // left it.
    std::vector<ModelReference> refs_;
    int length_;
};

// Writes the resolver's state in the form of RunsModel::InForce, so the two can be compared as
// strings and shown side by side on failure.
std::string InForce(const StyleAttributeResolver& resolver) {
    const Style* current = resolver.CurrentStyle();
    const Style* modifier = resolver.ModifierStyle();
    return (current != nullptr ? current->GetName() : "-") + " " +
           (modifier != nullptr ? modifier->GetName() : "-") + " " +
           std::to_string(resolver.Scale());
}

// The resolver at the followed position, and the runs at the probed character, against the model.
::testing::AssertionResult AgreeWithTheModel(Text& text, const StyleAttributeList& runs,
                                             const StyleAttributeResolver& resolver,
                                             const RunsModel& model, const TextPosition& followed,
                                             int probe) {
    if (InForce(resolver) != model.InForce(followed.Offset())) {
        return ::testing::AssertionFailure()
               << "at " << followed.Offset() << ": " << InForce(resolver) << " instead of "
               << model.InForce(followed.Offset());
    }
    // The probe must be an offset inside the text. It checks the lookups of the list itself, away
    // from where the resolver stands.
    const TextPosition at = text.PositionAt(probe);
    if (runs.StyleNameAt(at) != model.StyleAt(probe) ||
        runs.ModifierNameAt(at) != model.ModifierAt(probe)) {
        return ::testing::AssertionFailure() << "names at " << probe;
    }
    return ::testing::AssertionSuccess();
}

class StyleRunsModelTest : public style_testing::StyleFixture {};

// The last character of the text stays out of every edit, so that the text never empties; runs
// may end on it.
TEST_F(StyleRunsModelTest, RandomEditsAndMovesAgreeWithAPlainModel) {
    // Shared by the texts of all seeds and declared outside their loop, so it outlives every text
    // and resolver that uses it.
    StyleTable table;
    for (const char* name : {"P0", "P1", "P2", "M0", "M1", "M2"}) {
        table.Styles().Insert(std::make_unique<Style>(name, &table, ""));
    }
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // The sequence of this generator is fixed by the standard, so the seed and step in a
        // failure message are enough to run into the same failure again.
        std::mt19937 random(seed);
        const auto below = [&](int n) {
            // Gives 0 to n - 1; n must be above zero, or the remainder would divide by zero.
            return static_cast<int>(random() % static_cast<uint32_t>(n));
        };
        Text text(Letters(300));
        RunsModel model(300);
        StyleAttributeList& runs = RunsOf(text);
        runs.SetTable(&table);
        TextPosition followed = text.PositionAt(0);
        StyleAttributeResolver resolver(followed);
        for (int step = 0; step < 1500; ++step) {
            const int length = model.Length();
            // The length is that before this step's edit, and the offset runs from 0 to length -
            // 2, which leaves out the last character.
            const int at = below(length - 1);
            const std::string which = std::to_string(below(3));
            switch (below(8)) {
            case 0:
                runs.AddReference(text.PositionAt(at), "P" + which);
                model.Add(at, ModelReference::Current, "P" + which);
                break;
            case 1: {
                // May equal the start, giving a start and an end on one character.
                const int last = std::min(length - 1, at + below(20));
                runs.AddModifierReference(TextRange(text.PositionAt(at), text.PositionAt(last)),
                                          "M" + which);
                model.Add(at, ModelReference::Start, "M" + which);
                // Added after the start, so that on a shared character the end stands behind it.
                model.Add(last, ModelReference::End, "");
                break;
            }
            case 2: {
                // The offset is at most length - 2, so length - 1 - at is at least 1 and below is
                // not asked for a number under zero.
                const int count = 1 + below(std::min(12, length - 1 - at));
                text.PositionAt(at).InsertString(std::u16string(static_cast<size_t>(count), u'+'));
                model.Insert(at, count);
                break;
            }
            case 3: {
                // The range ends before the last character: at offset 298 of 300 the count can
                // only be 1, and 299 stays.
                const int count = 1 + below(std::min(6, length - 1 - at));
                // A deletion that would leave 20 characters or fewer is skipped in both the text
                // and the model.
                if (length - count > 20) {
                    text.PositionAt(at).Delete(count);
                    model.Delete(at, count);
                }
                break;
            }
            case 4:
                if (below(4) == 0) {
                    // One time in three the scale is taken away again with zero; otherwise it is
                    // 0.5, 1.5, 2.5 or 3.5.
                    const float scale = below(3) == 0 ? 0.0f : 0.5f + static_cast<float>(below(4));
                    runs.SetScaleAt(text.PositionAt(at), scale);
                    model.SetScaleAt(at, scale);
                }
                break;
            case 5:
                // Moves by -4 to 4, which can lead out of the text at either end; the check after
                // the switch then sets the position anew.
                followed.Move(below(9) - 4);
                break;
            default:
                followed = text.PositionAt(at);
                break;
            }
            if (!followed.IsValid()) {
                // Uses the model's length after the edit, as the one taken at the top of the step
                // may no longer hold.
                followed = text.PositionAt(below(model.Length()));
            }
            // The lists are compared first, so a failure of the next check points to the lookup or
            // the resolver and not to a wrong list.
            ASSERT_EQ(DescribeWithScales(runs), model.Describe()) << "seed " << seed;
            ASSERT_TRUE(
                AgreeWithTheModel(text, runs, resolver, model, followed, below(model.Length())))
                << "seed " << seed << " step " << step;
        }
    }
}

// Hundreds of references, so that a search runs through several groups of them: references
// added between others, edits and far jumps of the followed position, each checked against the
// model, catch offsets kept beside the references that no longer match their positions. With
// three names of each kind, and with more names than a list has tags for, so that names told by
// tag and names read from their references meet.
TEST_F(StyleRunsModelTest, ManyReferencesStayFoundThroughAddsEditsAndJumps) {
    for (const int names : {3, 300}) {
        StyleTable table;
        for (int n = 0; n < names; ++n) {
            for (const char* kind : {"P", "M"}) {
                table.Styles().Insert(
                    std::make_unique<Style>(kind + std::to_string(n), &table, ""));
            }
        }
        std::mt19937 random(11);
        const auto below = [&](int n) {
            return static_cast<int>(random() % static_cast<uint32_t>(n));
        };
        constexpr int kLength = 3000;
        Text text(Letters(kLength));
        RunsModel model(kLength);
        StyleAttributeList& runs = RunsOf(text);
        runs.SetTable(&table);
        // Lays a run every 10 characters and a paragraph style every 50. The last offset is 2980,
        // which makes 299 runs and 60 paragraph styles, or 658 references. With 300 names no two
        // of these runs share one.
        for (int at = 0; at + 12 < kLength - 1; at += 10) {
            const std::string which = std::to_string(at / 10 % names);
            if (at % 50 == 0) {
                runs.AddReference(text.PositionAt(at), "P" + which);
                model.Add(at, ModelReference::Current, "P" + which);
            }
            runs.AddModifierReference(TextRange(text.PositionAt(at + 2), text.PositionAt(at + 5)),
                                      "M" + which);
            model.Add(at + 2, ModelReference::Start, "M" + which);
            model.Add(at + 5, ModelReference::End, "");
        }
        TextPosition followed = text.PositionAt(0);
        StyleAttributeResolver resolver(followed);
        for (int step = 0; step < 1500; ++step) {
            const int length = model.Length();
            const int at = below(length - 1);
            switch (below(6)) {
            case 0:
                runs.AddReference(text.PositionAt(at), "P" + std::to_string(below(names)));
                // The name was drawn inside the call above, so the model takes it from the list at
                // the same character.
                model.Add(at, ModelReference::Current, runs.StyleNameAt(text.PositionAt(at)));
                break;
            case 1:
                text.PositionAt(at).InsertString(u"+");
                model.Insert(at, 1);
                break;
            case 2:
                // Skips only the offset just before the last character. No lower limit is needed
                // for the length: 1500 steps of one character leave at least half of the 3000.
                if (at + 1 < length - 1) {
                    text.PositionAt(at).Delete(1);
                    model.Delete(at, 1);
                }
                break;
            case 3:
                followed.Move(below(9) - 4);
                break;
            default:
                followed = text.PositionAt(at);
                break;
            }
            if (!followed.IsValid()) {
                followed = text.PositionAt(below(model.Length()));
            }
            // A step compares just the followed position and one probe; the whole list is compared
            // once, after the last step.
            ASSERT_TRUE(
                AgreeWithTheModel(text, runs, resolver, model, followed, below(model.Length())))
                << names << " names, step " << step;
        }
        EXPECT_EQ(DescribeWithScales(runs), model.Describe());
    }
}

} // namespace
