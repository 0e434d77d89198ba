#include "Text/SerialOrder.h"
#include "Text/Text.h"
#include "Text/UnreadMarkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<uint32_t> BlockLengths(const Text& text) {
    std::vector<uint32_t> lengths;
    for (size_t i = 0; i < text.BlockCount(); ++i) {
        lengths.push_back(text.BlockAt(i).Length());
    }
    return lengths;
}

// Characters that tell their own original offset apart.
std::u16string Numbered(size_t n, char16_t base = 0x4E00) {
    std::u16string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char16_t>(base + i));
    }
    return s;
}

// Block invariants: no block beyond 128, only the first may be empty, every valid marker stands
// on a character of its block, sorted by index and serial.
void ExpectSoundBlocks(const Text& text) {
    uint32_t total = 0;
    size_t b = 0;
    for (const TextBlock* next = &text.FirstBlock(); next != nullptr; next = next->Next(), ++b) {
        const TextBlock& block = *next;
        if (b > 0) {
            EXPECT_EQ(block.Previous()->Next(), &block);
        }
        EXPECT_LE(block.Length(), TextBlock::MaxLength);
        if (b > 0) {
            EXPECT_GT(block.Length(), 0u) << "block " << b;
        }
        EXPECT_EQ(block.StartOffset(), static_cast<int32_t>(total));
        const TextMarker* previous = nullptr;
        for (const TextMarker* marker : block.Markers()) {
            EXPECT_EQ(marker->Block(), &block);
            EXPECT_GE(marker->Index(), 0);
            EXPECT_LT(static_cast<uint32_t>(marker->Index()), block.Length());
            if (previous != nullptr) {
                EXPECT_TRUE(previous->Index() < marker->Index() ||
                            (previous->Index() == marker->Index() &&
                             previous->Serial() < marker->Serial()));
            }
            previous = marker;
        }
        total += block.Length();
    }
    EXPECT_EQ(total, text.Length());
    EXPECT_EQ(b, text.BlockCount());
}

struct SplitCase {
    const char* name;
    size_t initial;
    size_t at; // equal to `initial`: appended
    size_t count;
    std::vector<uint32_t> blocks;
};

TEST(TextBlockTest, InsertionsSplitBlocksAndCarryTheirMarkers) {
    const SplitCase cases[] = {
        {"append 300 to an empty text", 0, 0, 300, {128, 128, 44}},
        {"10 at 60 of 125", 125, 60, 10, {70, 65}},
        {"300 at 50 of 100", 100, 50, 300, {128, 128, 94, 50}},
        {"1 at the end of a full block", 128, 128, 1, {128, 1}},
        {"1 at the start of a full block", 128, 0, 1, {1, 128}},
        {"1 in the middle of a full block", 128, 64, 1, {65, 64}},
        {"3 fitting in place", 100, 10, 3, {103}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string old = Numbered(c.initial);
        Text text(old);
        std::vector<TextPosition> on;
        for (size_t i = 0; i < c.initial; ++i) {
            on.push_back(text.PositionAt(static_cast<int64_t>(i)));
        }
        const std::u16string added(c.count, u'+');
        if (c.at == c.initial) {
            text.Append(added);
        } else {
            TextPosition at = text.PositionAt(static_cast<int64_t>(c.at));
            const TextPosition first = at.InsertString(added);
            EXPECT_EQ(first.Offset(), static_cast<int32_t>(c.at));
            EXPECT_EQ(at.Offset(), static_cast<int32_t>(c.at + c.count));
        }
        EXPECT_EQ(BlockLengths(text), c.blocks);
        EXPECT_EQ(text.ToString(), old.substr(0, c.at) + added + old.substr(c.at));
        for (size_t i = 0; i < on.size(); ++i) {
            const size_t expected = i < c.at ? i : i + c.count;
            ASSERT_EQ(on[i].Offset(), static_cast<int32_t>(expected)) << "position " << i;
            EXPECT_EQ(*on[i].ConstCharPtr(), old[i]);
        }
        ExpectSoundBlocks(text);
    }
}

struct DeleteCase {
    const char* name;
    int32_t at;
    int32_t count;
    std::vector<uint32_t> blocks;
};

TEST(TextBlockTest, DeletionsRemoveEmptiedBlocksButNeverTheFirst) {
    const DeleteCase cases[] = {
        {"the whole second block", 128, 128, {128, 44}},
        {"across three blocks to the end", 100, 200, {100}},
        {"the last block", 256, 44, {128, 128}},
        {"everything", 0, 300, {0}},
        {"the first block only", 0, 128, {0, 128, 44}},
        {"more than there is", 290, 50, {128, 128, 34}},
        {"inside one block", 130, 10, {128, 118, 44}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string old = Numbered(300);
        Text text(old);
        std::vector<TextPosition> on;
        for (int32_t i = 0; i < 300; ++i) {
            on.push_back(text.PositionAt(i));
        }
        TextPosition at = text.PositionAt(c.at);
        at.Delete(c.count);
        EXPECT_EQ(BlockLengths(text), c.blocks);
        const int32_t gone = std::min(c.count, 300 - c.at);
        EXPECT_EQ(text.ToString(), old.substr(0, static_cast<size_t>(c.at)) +
                                       old.substr(static_cast<size_t>(c.at + gone)));
        for (int32_t i = 0; i < 300; ++i) {
            const int32_t expected = i < c.at ? i : (i < c.at + gone ? -1 : i - gone);
            ASSERT_EQ(on[static_cast<size_t>(i)].Offset(), expected) << "position " << i;
        }
        EXPECT_EQ(at.Offset(), c.at + gone < 300 ? c.at : -1);
        ExpectSoundBlocks(text);
        // The text stays usable: appending after emptying goes into the first block.
        text.Append(u"z");
        ExpectSoundBlocks(text);
    }
}

TEST(TextPositionTest, InsertingLeavesTheInsertingPositionOnItsCharacter) {
    Text text(u"pqr");
    TextPosition q = text.PositionAt(1);
    const TextPosition copy(q);
    const TextPosition first = q.InsertString(u"xy");
    EXPECT_EQ(text.ToString(), u"pxyqr");
    EXPECT_EQ(*first.ConstCharPtr(), u'x');
    EXPECT_EQ(*q.ConstCharPtr(), u'q');
    EXPECT_EQ(*copy.ConstCharPtr(), u'q');
    EXPECT_EQ(q.Offset(), 3);
    // Nothing to insert leaves everything as it was.
    EXPECT_EQ(q.InsertString(u"").Offset(), 3);
    EXPECT_EQ(q.InsertString(nullptr).Offset(), 3);
    EXPECT_EQ(text.Length(), 5u);
}

TEST(TextPositionTest, DeletionsInvalidateSwallowedPositionsAndMoveTheRest) {
    Text text(u"pqrs");
    TextPosition q = text.PositionAt(1);
    const TextPosition alsoQ(q);
    const TextPosition otherQ = text.PositionAt(1);
    const TextPosition r = text.PositionAt(2);
    const TextPosition s = text.PositionAt(3);
    const TextPosition result = q.Delete(2);
    EXPECT_EQ(text.ToString(), u"ps");
    EXPECT_FALSE(otherQ.IsValid());
    EXPECT_FALSE(alsoQ.IsValid());
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(*q.ConstCharPtr(), u's');
    EXPECT_EQ(result.Offset(), 1);
    EXPECT_EQ(*s.ConstCharPtr(), u's');
    EXPECT_EQ(s.Offset(), 1);
    EXPECT_EQ(q.Delete(0).Offset(), 1);
    EXPECT_EQ(text.Length(), 2u);
}

TEST(TextPositionTest, DeletingPastTheEndDeletesWhatExistsAndInvalidatesTheDeleter) {
    Text text(u"pqrs");
    TextPosition r = text.PositionAt(2);
    r.Delete(5);
    EXPECT_EQ(text.ToString(), u"pq");
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(r.Offset(), -1);
    EXPECT_EQ(r.GetText(), &text);
}

TEST(TextPositionTest, DeleteToKeepsTheLaterEndAndLandsAfterTheStretch) {
    {
        Text text(u"pqrst");
        TextPosition q = text.PositionAt(1);
        q.DeleteTo(text.PositionAt(3));
        EXPECT_EQ(text.ToString(), u"pst");
        EXPECT_EQ(*q.ConstCharPtr(), u's');
    }
    {
        Text text(u"pqrst");
        TextPosition s = text.PositionAt(3);
        s.DeleteTo(text.PositionAt(1));
        EXPECT_EQ(text.ToString(), u"pqt");
        EXPECT_EQ(*s.ConstCharPtr(), u't');
    }
    {
        Text text(u"pqrst");
        TextPosition r = text.PositionAt(2);
        r.DeleteTo(TextPosition(r));
        EXPECT_EQ(text.ToString(), u"pqrst");
        EXPECT_EQ(r.Offset(), 3);
    }
    {
        Text text(u"pqrst");
        Text other(u"pqrst");
        TextPosition r = text.PositionAt(2);
        r.DeleteTo(other.PositionAt(4));
        EXPECT_EQ(text.ToString(), u"pqrst");
    }
}

TEST(TextPositionTest, MovesBeyondEitherEndAreInvalid) {
    Text text(Numbered(200));
    EXPECT_FALSE(text.PositionAt(200).IsValid());
    EXPECT_FALSE(text.PositionAt(-1).IsValid());
    TextPosition last = text.PositionAt(199);
    last.Next();
    EXPECT_FALSE(last.IsValid());
    TextPosition first = text.PositionAt(0);
    first.Previous();
    EXPECT_FALSE(first.IsValid());

    TextPosition p = text.PositionAt(120);
    const TextPosition stay(p);
    p.Advance(30); // into the next block
    EXPECT_EQ(p.Offset(), 150);
    EXPECT_EQ(stay.Offset(), 120);
    EXPECT_EQ((p - 149).Offset(), 1);
    EXPECT_EQ((p + 49).Offset(), 199);
    EXPECT_FALSE((p + 50).IsValid());
    const TextPosition old = p++;
    EXPECT_EQ(old.Offset(), 150);
    EXPECT_EQ(p.Offset(), 151);
    p.Retreat(151);
    EXPECT_EQ(p.Offset(), 0);
    EXPECT_EQ(stay.Distance(p), 120);
    EXPECT_TRUE(p < stay);
    EXPECT_TRUE(text.PositionAt(120) == stay);
    EXPECT_TRUE(text.PositionAt(121) != stay);
}

// Offset and serial of every marker in block order.
std::vector<std::pair<int32_t, uint32_t>> MarkerOrder(const Text& text) {
    std::vector<std::pair<int32_t, uint32_t>> order;
    for (const TextBlock* block = &text.FirstBlock(); block != nullptr; block = block->Next()) {
        for (const TextMarker* marker : block->Markers()) {
            order.emplace_back(marker->Offset(), marker->Serial());
        }
    }
    return order;
}

struct LoneMoveCase {
    const char* name;
    int32_t from;
    // Steps of Move, or, with `along`, one MoveAlong onto a position at from + along.
    std::vector<int32_t> steps;
    bool along = false;
};

// A position that holds its marker alone moves it in place, also within its block; the markers
// must end as if it had taken a fresh one: after those on its new character, ordered by index
// and serial, found by serial, and placed right for markers and splits that come later.
TEST(TextPositionTest, AMarkerMovedAloneStandsWhereAFreshOneWould) {
    const LoneMoveCase cases[] = {
        {"onto a character with markers", 9, {1}},
        {"past markers", 9, {3}},
        {"back onto a character with markers", 12, {-2}},
        {"back past markers", 12, {-3}},
        {"by nothing", 10, {0}},
        {"step by step over markers", 7, {1, 1, 1, 1, 1, 1}},
        {"to and fro", 11, {1, -2, 1, -1, 2}},
        {"within the last block", 131, {-1, -2, 5}},
        {"into the next block and back", 125, {4, -3}},
        {"along onto a character with markers", 8, {2}, true},
        {"along back past markers", 13, {-4}, true},
    };
    const int32_t marked[] = {10, 10, 11, 12, 127, 128, 130, 131};
    for (const LoneMoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int32_t, uint32_t>> orders[2];
        for (const bool alone : {true, false}) {
            SCOPED_TRACE(alone ? "alone" : "shared");
            Text text(Numbered(200));
            std::vector<TextPosition> held;
            for (const int32_t at : marked) {
                held.push_back(text.PositionAt(at));
            }
            // Markers in the pool, so that a lone position may move its own.
            for (int i = 0; i < 3; ++i) {
                text.PositionAt(i).Release();
            }
            TextPosition mover = text.PositionAt(c.from);
            // Shared, the marker stays and the position takes a fresh one.
            TextPosition other;
            int32_t at = c.from;
            (void)text.FindMarker(held.front().Serial());
            for (const int32_t step : c.steps) {
                if (!alone) {
                    other.Rebind(mover);
                }
                if (c.along) {
                    mover.MoveAlong(text.PositionAt(at + step), step);
                } else {
                    mover.Move(step);
                }
                at += step;
                other.Release();
                ASSERT_EQ(mover.Offset(), at);
                EXPECT_EQ(mover.Serial(), text.SerialCounter());
                EXPECT_EQ(text.FindMarker(mover.Serial()).Marker(), mover.Marker());
                ExpectSoundBlocks(text);
            }
            // Fresh markers around it, then a split through its block.
            for (int32_t near = at - 1; near <= at + 1; ++near) {
                held.push_back(text.PositionAt(near));
            }
            (void)text.PositionAt(at).InsertString(std::u16string(100, u'+'));
            EXPECT_EQ(mover.Offset(), at + 100);
            ExpectSoundBlocks(text);
            orders[alone ? 0 : 1] = MarkerOrder(text);
        }
        EXPECT_EQ(orders[0], orders[1]);
    }
}

TEST(TextPositionTest, PrintsOffsetOrNull) {
    Text text(u"abc");
    std::ostringstream out;
    out << TextPosition() << ' ' << text.PositionAt(2) << ' ' << text.PositionAt(3);
    EXPECT_EQ(out.str(), "NULL 2 NULL");
}

TEST(TextRangeTest, ContainsBothEndsAndNeedsThreeValidPositions) {
    Text text(u"abcdef");
    const TextRange range(text.PositionAt(1), text.PositionAt(3));
    EXPECT_TRUE(range.Contains(text.PositionAt(1)));
    EXPECT_TRUE(range.Contains(text.PositionAt(3)));
    EXPECT_FALSE(range.Contains(text.PositionAt(4)));
    EXPECT_FALSE(range.Contains(text.PositionAt(0)));
    EXPECT_FALSE(range.Contains(text.PositionAt(6)));
    EXPECT_FALSE(TextRange(text.PositionAt(1), text.PositionAt(9)).Contains(text.PositionAt(2)));
    EXPECT_FALSE(TextRange().Contains(text.PositionAt(2)));
}

TEST(TextPositionTest, PositionsOutlivingTheirTextAreHarmless) {
    TextPosition valid;
    TextPosition invalid;
    TextPosition shared;
    {
        Text text(Numbered(300));
        valid = text.PositionAt(250);
        shared = valid;
        invalid = text.PositionAt(400);
    }
    EXPECT_FALSE(valid.IsValid());
    EXPECT_EQ(valid.GetText(), nullptr);
    EXPECT_EQ(valid.Offset(), -1);
    EXPECT_EQ(shared.Serial(), TextPosition::NoSerial);
    EXPECT_EQ(invalid.GetText(), nullptr);
    valid.Next(); // a no-op, not a crash
    // A new text takes them over as fresh invalid positions.
    Text next(u"abc");
    valid.SetText(next);
    EXPECT_EQ(valid.GetText(), &next);
    EXPECT_FALSE(valid.IsValid());
    // The last handle frees the loose marker (checked by the leak checker).
    shared.Release();
    invalid.Release();
}

TEST(TextMarkerTest, SerialsFindTheirMarkersAndMarkersAreRecycled) {
    Text text(u"abcdef");
    TextPosition c = text.PositionAt(2);
    const uint32_t serial = c.Serial();
    EXPECT_EQ(serial, text.SerialCounter());
    EXPECT_EQ(text.FindMarker(serial), c);
    EXPECT_FALSE(text.FindMarker(serial + 100).IsValid());
    TextPosition other = text.PositionAt(4);
    other.ResolveSerial(serial);
    EXPECT_EQ(other.Offset(), 2);
    EXPECT_EQ(other.Marker(), c.Marker());
    EXPECT_EQ(c.Marker()->References(), 2);
    c.Release();
    other.Release();
    // The marker went back to the pool and serves the next position with a new serial.
    const size_t pooled = text.PooledMarkers();
    const TextPosition again = text.PositionAt(1);
    EXPECT_EQ(text.PooledMarkers(), pooled - 1);
    EXPECT_GT(again.Serial(), serial);
    EXPECT_FALSE(text.FindMarker(serial).IsValid());
}

TEST(TextTest, CopyCharsStopsAtTheEndAndTerminatesShortCopies) {
    Text text(u"abcd");
    char16_t buffer[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
    EXPECT_EQ(text.CopyChars(buffer, 5, 2), 2u);
    EXPECT_EQ(std::u16string(buffer), u"cd");
    EXPECT_EQ(text.CopyChars(buffer, 2, 0), 2u);
    EXPECT_EQ(buffer[2], u'\0'); // from the copy before: a full copy writes no terminator
    EXPECT_EQ(text.CopyChars(buffer, 3, 9), 0u);
    EXPECT_EQ(buffer[0], u'\0');
    Text big(Numbered(300));
    std::u16string out(200, u'\0');
    EXPECT_EQ(big.CopyChars(out.data(), 200, 50), 200u);
    EXPECT_EQ(out, Numbered(300).substr(50, 200));
}

TEST(TextTest, ReadFileKeepsSevenBitBytesOnly) {
    const std::string path = ::testing::TempDir() + "/text-source.rtf";
    {
        std::ofstream out(path, std::ios::binary);
        out << "a" << static_cast<char>(233) << "b" << '\0' << "c";
    }
    Text text(u"abc");
    EXPECT_TRUE(text.ReadFile(path));
    EXPECT_EQ(text.Source(), "abc");
    EXPECT_FALSE(text.ReadFile(path + ".missing"));
    EXPECT_EQ(text.Source(), "abc");
    std::remove(path.c_str());
}

struct RandomEdits {
    const char* name;
    size_t length;
    int steps;
    uint32_t longestInsert;
    uint32_t longestDelete;
    // At least this many blocks at some step (past 128 the text has several chunks).
    size_t blocksReached;
    // Positions held, so that blocks keep a few markers or dozens.
    int positions;
};

// Random edits against a plain string and a list of offsets: every position must keep naming
// its character and the blocks must stay sound, whatever the edit crosses. The long text runs
// over many chunks of blocks, which its long inserts split and its long deletes empty. The
// crowded text's blocks hold dozens of markers, which splits and deletions carry and drop.
TEST(TextTest, PositionsFollowRandomEdits) {
    const RandomEdits runs[] = {
        {"short edits", 2000, 1500, 200, 300, 16, 60},
        {"long edits over many chunks", 40000, 300, 30000, 40000, 1000, 60},
        {"crowded blocks", 300, 1500, 40, 50, 3, 150},
    };
    for (const RandomEdits& run : runs) {
        SCOPED_TRACE(run.name);
        std::mt19937 random(12345);
        std::u16string model = Numbered(run.length, 0x3000);
        Text text(model);
        std::vector<TextPosition> positions;
        std::vector<int32_t> offsets;
        for (int i = 0; i < run.positions; ++i) {
            const int32_t at = static_cast<int32_t>(random() % model.size());
            positions.push_back(text.PositionAt(at));
            offsets.push_back(at);
        }
        char16_t next = 0x100;
        size_t mostBlocks = 0;
        for (int step = 0; step < run.steps; ++step) {
            mostBlocks = std::max(mostBlocks, text.BlockCount());
            const auto length = static_cast<int32_t>(model.size());
            const int kind = static_cast<int>(random() % 3);
            if (kind == 0 || length == 0) {
                const int32_t at = length == 0 ? 0 : static_cast<int32_t>(random() % (length + 1));
                std::u16string added(1 + random() % run.longestInsert, next++);
                if (at == length) {
                    text.Append(added);
                } else {
                    text.PositionAt(at).InsertString(added);
                }
                model.insert(static_cast<size_t>(at), added);
                for (int32_t& o : offsets) {
                    if (o >= at) {
                        o += static_cast<int32_t>(added.size());
                    }
                }
            } else if (kind == 1) {
                const int32_t at = static_cast<int32_t>(random() % length);
                const int32_t count = 1 + static_cast<int32_t>(random() % run.longestDelete);
                text.PositionAt(at).Delete(count);
                const int32_t gone = std::min(count, length - at);
                model.erase(static_cast<size_t>(at), static_cast<size_t>(gone));
                for (int32_t& o : offsets) {
                    if (o >= at + gone) {
                        o -= gone;
                    } else if (o >= at) {
                        o = -1;
                    }
                }
            } else {
                const size_t which = random() % positions.size();
                if (offsets[which] >= 0) {
                    const int32_t by = static_cast<int32_t>(random() % 601) - 300;
                    positions[which].Move(by);
                    const int32_t to = offsets[which] + by;
                    offsets[which] = to >= 0 && to < length ? to : -1;
                }
            }
            ASSERT_EQ(text.Length(), model.size()) << "step " << step;
            for (size_t i = 0; i < positions.size(); ++i) {
                ASSERT_EQ(positions[i].Offset(), offsets[i])
                    << "step " << step << " position " << i;
                if (offsets[i] >= 0) {
                    ASSERT_EQ(*positions[i].ConstCharPtr(), model[static_cast<size_t>(offsets[i])]);
                }
            }
        }
        EXPECT_EQ(text.ToString(), model);
        ExpectSoundBlocks(text);
        EXPECT_GE(mostBlocks, run.blocksReached);
    }
}

TEST(TextTest, CopyHasTheSameCharactersAndNoneOfTheMarkers) {
    Text text(Numbered(300));
    const TextPosition held = text.PositionAt(10);
    const Text copy(text);
    EXPECT_EQ(copy.ToString(), text.ToString());
    EXPECT_EQ(BlockLengths(copy), BlockLengths(text));
    EXPECT_EQ(copy.SerialCounter(), 0u);
    for (size_t b = 0; b < copy.BlockCount(); ++b) {
        EXPECT_TRUE(copy.BlockAt(b).Markers().empty());
    }
}

// Stored serials are looked up in the order a layout reads them back: rising, near each other or
// far apart, and at times falling; markers made out of text order leave the serials in many
// rising runs along the blocks. Every lookup finds its own marker; a serial no marker carries
// gives an invalid position.
TEST(TextPositionTest, StoredReferencesAreFoundInAnyOrder) {
    Text text;
    text.Append(Numbered(3000));
    std::vector<int64_t> offsets(3000);
    for (size_t i = 0; i < offsets.size(); ++i) {
        offsets[i] = static_cast<int64_t>(i);
    }
    std::mt19937 random(7);
    std::shuffle(offsets.begin() + 1000, offsets.begin() + 1600, random);
    std::reverse(offsets.begin() + 2000, offsets.end());
    std::vector<TextPosition> kept;
    std::vector<std::pair<uint32_t, int32_t>> bySerial; // serial, offset
    for (const int64_t at : offsets) {
        kept.push_back(text.PositionAt(at));
        bySerial.emplace_back(kept.back().Serial(), static_cast<int32_t>(at));
    }
    std::ranges::sort(bySerial);
    std::vector<size_t> order;
    for (size_t i = 0; i < bySerial.size(); i += 1 + i % 37) {
        order.push_back(i); // rising, in steps of 1 to 37
    }
    for (size_t i = bySerial.size(); i-- > 0; i -= i % 500) {
        order.push_back(i); // falling
    }
    for (const size_t i : order) {
        SCOPED_TRACE(i);
        const TextPosition found = text.TakeStoredReference(bySerial[i].first);
        ASSERT_TRUE(found.IsValid());
        EXPECT_EQ(found.Serial(), bySerial[i].first);
        EXPECT_EQ(found.Offset(), bySerial[i].second);
    }
    const uint32_t counter = text.SerialCounter();
    EXPECT_FALSE(text.TakeStoredReference(counter + 5).IsValid());
    EXPECT_EQ(text.SerialCounter(), counter);
}

// A table sorted by serial keeps the order of equal serials whatever runs it holds: a few long
// rising runs, many short ones (a laid-out story's records), serials of every width.
TEST(SerialOrderTest, SortsBySerialKeepingTheOrderOfEqualSerials) {
    std::mt19937 random(11);
    struct Case {
        const char* name;
        size_t count;
        std::function<uint32_t(size_t)> serial;
    };
    const Case cases[] = {
        {"two long runs", 10000, [](size_t i) { return static_cast<uint32_t>(i % 5000 * 2); }},
        {"lines' anchors and their words interleaved", 50000,
         [](size_t i) { return static_cast<uint32_t>(i % 8 == 0 ? i / 8 : 100000 + i); }},
        {"wide serials with repeats", 20000,
         [&](size_t) { return static_cast<uint32_t>(random() % 3000) * 1'000'003u; }},
        {"a short table falling", 100, [](size_t i) { return static_cast<uint32_t>(100 - i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<uint32_t, size_t>> entries;
        for (size_t i = 0; i < c.count; ++i) {
            entries.emplace_back(c.serial(i), i);
        }
        auto expected = entries;
        std::ranges::stable_sort(expected, {}, [](const auto& e) { return e.first; });
        textstore::SortBySerialKeepingOrder(entries);
        EXPECT_TRUE(entries == expected);
    }
}

// A text's unread records are found by serial whatever order their serials run in along the
// text: two rising runs woven together (a laid-out story's: found through a table indexed by
// serial), a serial on two records (an untaken one first), serials far apart; a serial no record
// has finds none, and a taken record is still found.
TEST(UnreadMarkersTest, FindsEachSerialsRecordWhateverOrderTheSerialsRunIn) {
    using Record = textstore::UnreadMarkers::Record;
    struct Case {
        const char* name;
        size_t count;
        std::function<uint32_t(size_t)> serial;
    };
    const Case cases[] = {
        {"anchors and words woven", 30000,
         [](size_t i) { return static_cast<uint32_t>(i % 6 == 0 ? 5 + i / 6 : 20000 + i); }},
        {"one serial on two records", 3000,
         [](size_t i) { return static_cast<uint32_t>(i == 2500 ? 1000 + 7 : 3000 - i); }},
        {"far apart", 3000, [](size_t i) { return static_cast<uint32_t>((3000 - i) * 100'003); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textstore::UnreadMarkers unread;
        std::vector<Record> records;
        for (size_t i = 0; i < c.count; ++i) {
            records.push_back({c.serial(i), static_cast<int32_t>(i), 1});
            unread.Add(records.back());
        }
        ASSERT_TRUE(unread.EndReading());
        // Every third record taken; the serial on two records has its first one taken.
        for (size_t i = 0; i < c.count; i += 3) {
            (void)unread.Take(i, nullptr);
            records[i].references = 0;
        }
        std::vector<uint32_t> asked;
        for (const Record& record : records) {
            asked.insert(asked.end(), {record.serial, record.serial + 1, record.serial - 1});
        }
        asked.insert(asked.end(), {0u, 0xFFFFFFFEu});
        // Asked for from the end of the text, so that no search starts near the answer.
        std::ranges::reverse(asked);
        std::map<uint32_t, std::vector<size_t>> bySerial;
        for (size_t i = 0; i < records.size(); ++i) {
            bySerial[records[i].serial].push_back(i);
        }
        for (const uint32_t serial : asked) {
            size_t expected = textstore::UnreadMarkers::None;
            if (const auto it = bySerial.find(serial); it != bySerial.end()) {
                const auto untaken = std::ranges::find_if(
                    it->second, [&](size_t i) { return records[i].references > 0; });
                expected = untaken != it->second.end() ? *untaken : it->second.front();
            }
            ASSERT_EQ(unread.Find(serial), expected) << serial;
        }
    }
}

} // namespace
