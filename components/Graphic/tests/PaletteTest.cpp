/*
 * Checks the rules a palette keeps between its entries, which have an id, a name, a cell and a
 * shared flag, and its schemes, which hold the colour values by id. Changing calls answer with a
 * typed error, and refusals are compared with the exact GraphicError. Values are read and set
 * through the current scheme, so a test selects another scheme or looks into the scheme table to
 * see the rest. Ids count up from 1 in a new palette, and several tests rely on that when they
 * name an id as a plain number.
 */
#include "Graphic/Palette.h"

#include "Graphic/GraphicError.h"
#include "Graphic/PaletteIterator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The three values differ in colour and in tint, so a value that ends up in the wrong scheme or
// entry shows in a comparison.
const PaletteColour red(UT_Colour(255, 0, 0, 255), 0.0f);
const PaletteColour blue(UT_Colour(0, 0, 255, 255), 10.0f);
const PaletteColour gold(UT_Colour(255, 215, 0, 255), 25.0f);

UT_TypedError Error(GraphicError::Number number) {
    return GraphicError(number);
}

struct Cell {
    int32_t row, column;
    friend bool operator==(const Cell&, const Cell&) = default;
};

Cell CellOf(const Palette& palette, int32_t id) {
    // Starts from a cell that no grid has, so a lookup that fails without writing its results
    // cannot pass for a real position.
    Cell cell{-5, -5};
    EXPECT_TRUE(palette.ColourCell(id, cell.row, cell.column));
    return cell;
}

std::string NameOf(const Palette& palette, int32_t id) {
    std::string name;
    EXPECT_TRUE(palette.ColourName(id, name));
    return name;
}

int32_t Add(Palette& palette, std::string_view name, int32_t row = Palette::NoCell,
            int32_t column = Palette::NoCell, const PaletteColour* value = nullptr) {
    int32_t id = 0;
    // EXPECT is used because the ASSERT macros need a function that returns void. A refused
    // addition is therefore reported with its name, and the test goes on.
    EXPECT_TRUE(palette.AddColour(name, row, column, id, value).IsOk()) << name;
    return id;
}

std::string Current(const Palette& palette) {
    std::string name;
    return palette.CurrentSchemeName(name).IsOk() ? name : "<none>";
}

TEST(PaletteColours, GeneratedNamesIdsAndCells) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("").IsOk());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Add(palette, ""), i);
    }
    EXPECT_EQ(NameOf(palette, 3), "Colour3");
    // Free cells are taken along the row first: the first colour gets column 0 and the third
    // column 2, both in row 0.
    EXPECT_EQ(CellOf(palette, 1), (Cell{0, 0}));
    EXPECT_EQ(CellOf(palette, 3), (Cell{0, 2}));

    // Two entries are left, with ids 1 and 3. The freed cell is used again, but the id is not: the
    // next one is 4, because the counter does not go back.
    ASSERT_TRUE(palette.RemoveColour(2).IsOk());
    // Tries Colour3 (entries + 1), finds it taken, goes on to Colour4 at the freed cell.
    const int32_t id = Add(palette, "");
    EXPECT_EQ(id, 4);
    EXPECT_EQ(NameOf(palette, 4), "Colour4");
    EXPECT_EQ(CellOf(palette, 4), (Cell{0, 1}));

    // A missing column places at the first free cell whatever the row.
    EXPECT_EQ(CellOf(palette, Add(palette, "Anywhere", 3, Palette::NoCell)), (Cell{0, 3}));
    // A given cell is taken as it is, occupied or not.
    EXPECT_EQ(CellOf(palette, Add(palette, "Stacked", 0, 0)), (Cell{0, 0}));
}

TEST(PaletteColours, FullGridSharesTheFirstCell) {
    Palette palette(8, 10);
    // 8 rows of 10 columns make 80 cells, so these additions fill the grid exactly. The palette
    // has no scheme, which does not keep entries from being added.
    for (int i = 0; i < 80; ++i) {
        (void)Add(palette, "");
    }
    // Row 9 lies outside the grid, so the check for cell 0, 0 proves that the search writes its
    // results even when it finds nothing.
    int32_t row = 9, column = 9;
    EXPECT_FALSE(palette.FindFreeCell(row, column));
    EXPECT_EQ((Cell{row, column}), (Cell{0, 0}));
    EXPECT_EQ(CellOf(palette, Add(palette, "Extra")), (Cell{0, 0}));
    // The last of the 80 is at index 79, which is row 7 and column 9.
    EXPECT_EQ(CellOf(palette, 80), (Cell{7, 9}));
}

TEST(PaletteColours, NamesAreUniqueAndCaseSensitive) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("").IsOk());
    const int32_t redId = Add(palette, "Red");
    const int32_t other = Add(palette, "Other");
    int32_t id = 0;
    // A refused name must use up neither an entry nor an id. The counter stays at 2, which is why
    // "red" gets id 3 further down.
    EXPECT_EQ(palette.AddColour("Red", 1, 1, id, nullptr), Error(GraphicError::ColourNameExists));
    EXPECT_EQ(palette.Entries().Count(), 2u);
    EXPECT_EQ(palette.LastId(), 2);
    EXPECT_EQ(palette.RenameColour(other, "Red"), Error(GraphicError::ColourNameExists));
    // An entry's own name does not count as taken, so renaming it to the same name succeeds.
    EXPECT_TRUE(palette.RenameColour(redId, "Red").IsOk());
    EXPECT_NE(Add(palette, "red"), 0);
    EXPECT_TRUE(palette.Entries().FindByName("red", id));
    EXPECT_EQ(id, 3);
}

TEST(PaletteColours, MissingIdsAndMissingCurrentScheme) {
    Palette palette(8, 10);
    const UT_TypedError noColour = Error(GraphicError::NoSuchColour);
    const UT_TypedError noCurrent = Error(GraphicError::NoCurrentScheme);
    std::string name;
    int32_t a = 0, b = 0;
    // With no entries and no schemes, each call must report which of the two it lacks. Calls that
    // change something return the error, while the lookups only return false.
    EXPECT_EQ(palette.RemoveColour(7), noColour);
    EXPECT_EQ(palette.RenameColour(7, "x"), noColour);
    EXPECT_EQ(palette.SetColourCell(7, 1, 1), noColour);
    EXPECT_EQ(palette.SetShared(7, 1), noColour);
    EXPECT_EQ(palette.SetValue(7, red), noColour);
    EXPECT_FALSE(palette.ColourName(7, name));
    EXPECT_FALSE(palette.ColourCell(7, a, b));
    EXPECT_FALSE(palette.IsShared(7, a));
    EXPECT_EQ(palette.CurrentSchemeName(name), noCurrent);
    EXPECT_EQ(palette.RemoveCurrentScheme(), noCurrent);
    EXPECT_EQ(palette.RenameCurrentScheme("x"), noCurrent);
    EXPECT_EQ(palette.SelectScheme("x"), Error(GraphicError::NoSuchScheme));
    EXPECT_FALSE(palette.FindValue(DefaultPaletteColour(), a));
    // Every status of the library is a failure, number 0 included.
    EXPECT_FALSE(UT_TypedError(Error(GraphicError::SchemeExists)).IsOk());

    // Filled with another colour first, to show that a failed GetValue still writes the default,
    // opaque black, into its result.
    PaletteColour value(UT_Colour(1, 2, 3, 4), 50.0f);
    EXPECT_FALSE(palette.GetValue(-99, value));
    EXPECT_EQ(value, DefaultPaletteColour());
    EXPECT_EQ(value.colour, UT_Colour(0, 0, 0, 255));
}

TEST(PaletteSchemes, AddSelectRemove) {
    Palette palette(8, 10);
    std::string made;
    ASSERT_TRUE(palette.AddScheme("", &made).IsOk());
    EXPECT_EQ(made, "Palette1");
    EXPECT_EQ(Current(palette), "Palette1");
    const int32_t id = Add(palette, "Red", 0, 0, &red);
    // Made after Red was added, so Palette2 takes that value along. Only the first scheme became
    // current by being added; this one leaves Palette1 selected.
    ASSERT_TRUE(palette.AddScheme("", &made).IsOk());
    EXPECT_EQ(made, "Palette2");
    EXPECT_EQ(Current(palette), "Palette1");
    EXPECT_EQ(palette.AddScheme("Palette2"), Error(GraphicError::SchemeExists));

    // The new scheme is a copy of the current one.
    ASSERT_TRUE(palette.SelectScheme("Palette2").IsOk());
    PaletteColour value;
    EXPECT_TRUE(palette.GetValue(id, value));
    EXPECT_EQ(value, red);

    ASSERT_TRUE(palette.RemoveCurrentScheme().IsOk());
    EXPECT_EQ(Current(palette), "Palette1");
    // The last scheme cannot be removed, so a palette that has had a scheme through these calls
    // keeps one to be current.
    EXPECT_EQ(palette.RemoveScheme("Palette1"), Error(GraphicError::TooFewSchemes));
    // With two schemes again, the refusal below is about the unknown name and not about the number
    // of schemes.
    ASSERT_TRUE(palette.AddScheme("Night").IsOk());
    EXPECT_EQ(palette.RemoveScheme("Day"), Error(GraphicError::NoSuchScheme));
    EXPECT_EQ(Current(palette), "Palette1");
}

TEST(PaletteSchemes, RenameCurrentScheme) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("Day").IsOk());
    ASSERT_TRUE(palette.AddScheme("Night").IsOk());
    (void)Add(palette, "Red", 0, 0, &red);
    // Taking another scheme's name would leave two schemes of one name: refused.
    EXPECT_EQ(palette.RenameCurrentScheme("Night"), Error(GraphicError::SchemeExists));
    EXPECT_EQ(palette.Schemes().Count(), 2u);
    EXPECT_TRUE(palette.RenameCurrentScheme("Day").IsOk());
    // The name is both the key in the table and a field of the scheme. The checks below want the
    // two changed together, the old key gone and the values kept.
    ASSERT_TRUE(palette.RenameCurrentScheme("Dawn").IsOk());
    EXPECT_EQ(Current(palette), "Dawn");
    ASSERT_NE(palette.Schemes().Find("Dawn"), nullptr);
    EXPECT_EQ(palette.Schemes().Find("Dawn")->name, "Dawn");
    EXPECT_EQ(palette.Schemes().Find("Day"), nullptr);
    PaletteColour value;
    EXPECT_TRUE(palette.GetValue(1, value));
}

TEST(PaletteSchemes, SchemeMadeWithoutCurrentHoldsEveryEntry) {
    Palette palette(8, 10);
    // Added before there is any scheme to hold its value. The first scheme must make up for that
    // with a default value, or SetValue could not find the entry.
    const int32_t id = Add(palette, "Early");
    ASSERT_TRUE(palette.AddScheme("First").IsOk());
    PaletteColour value;
    EXPECT_TRUE(palette.GetValue(id, value));
    EXPECT_EQ(value, DefaultPaletteColour());
    EXPECT_TRUE(palette.SetValue(id, red).IsOk());
}

TEST(PaletteValues, SharedEntriesHaveOneValue) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("Day").IsOk());
    ASSERT_TRUE(palette.AddScheme("Night").IsOk());
    const int32_t id = Add(palette, "Ink");
    // Reads a value in a named scheme without selecting it, and returns a copy that later changes
    // do not touch. Both the scheme and the value have to exist, as neither pointer is checked.
    const auto valueIn = [&](std::string_view scheme) {
        return *palette.Schemes().Find(scheme)->values.Find(id);
    };

    // Not shared yet, so only the current scheme, Day, is written.
    ASSERT_TRUE(palette.SetValue(id, red).IsOk());
    EXPECT_EQ(valueIn("Day"), red);
    EXPECT_EQ(valueIn("Night"), DefaultPaletteColour());

    // Sharing spreads the value of the current scheme at once: Night turns red before anything
    // else is set.
    ASSERT_TRUE(palette.SetShared(id, 1).IsOk());
    EXPECT_EQ(valueIn("Night"), red);
    ASSERT_TRUE(palette.SetValue(id, blue).IsOk());
    EXPECT_EQ(valueIn("Day"), blue);
    EXPECT_EQ(valueIn("Night"), blue);

    // Ending the sharing changes no value. It only makes later settings reach the current scheme
    // alone, so Day becomes gold and Night stays blue.
    ASSERT_TRUE(palette.SetShared(id, 0).IsOk());
    ASSERT_TRUE(palette.SetValue(id, gold).IsOk());
    EXPECT_EQ(valueIn("Night"), blue);

    int32_t found = 0;
    (void)Add(palette, "Second", 0, 5, &gold);
    EXPECT_TRUE(palette.FindValue(gold, found));
    EXPECT_EQ(found, id); // the first in table order: id 1 before id 2
}

TEST(PaletteValues, RemovingAColourClearsItFromEveryScheme) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("A").IsOk());
    ASSERT_TRUE(palette.AddScheme("B").IsOk());
    // The value given with a new entry goes into both schemes, though only A is current. That is
    // what gives the removal something to clear in B.
    const int32_t kept = Add(palette, "Ink", 0, 0, &red);
    const int32_t gone = Add(palette, "Paper", 0, 1, &blue);
    EXPECT_TRUE(palette.RemoveColour(gone).IsOk());
    for (const auto& [name, scheme] : palette.Schemes()) {
        EXPECT_EQ(scheme->values.Find(gone), nullptr) << name;
        EXPECT_NE(scheme->values.Find(kept), nullptr) << name;
    }
    EXPECT_EQ(palette.RemoveColour(gone), Error(GraphicError::NoSuchColour));
}

// A scheme that lacks the entry's value (one made empty) is reported by the removal, which
// stops there: the entry is gone, a later scheme keeps its value.
TEST(PaletteValues, RemovingAColourReportsASchemeWithoutItsValue) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("A").IsOk());
    ASSERT_TRUE(palette.AddScheme("B").IsOk());
    const int32_t id = Add(palette, "Ink", 0, 0, &red);
    // The palette hands out its schemes as const. The palette itself is not const, so writing
    // through the cast is defined.
    ColourSchemeTable& schemes = const_cast<ColourSchemeTable&>(palette.Schemes());
    ColourScheme* first = schemes.First();
    ASSERT_TRUE(first->RemoveValue(id).IsOk());
    EXPECT_EQ(palette.RemoveColour(id), Error(GraphicError::NoSuchColour));
    // The entry is gone although the call returned an error, so a failure status from RemoveColour
    // does not mean that nothing was changed.
    EXPECT_EQ(palette.Entries().Find(id), nullptr);
    for (const auto& [name, scheme] : palette.Schemes()) {
        // Compared by address, because which of A and B comes first depends on the hash of their
        // names.
        if (scheme.get() != first) {
            EXPECT_NE(scheme->values.Find(id), nullptr) << name;
        }
    }
}

TEST(PaletteSchemes, AddSchemeFromMatchesByCell) {
    Palette source(8, 10);
    ASSERT_TRUE(source.AddScheme("Print").IsOk());
    ASSERT_TRUE(source.AddScheme("Screen").IsOk());
    (void)Add(source, "Blue", 2, 3, &blue);
    (void)Add(source, "Gold", 4, 4, &gold);
    (void)Add(source, "Red", 5, 5, &red);

    Palette target(8, 10);
    ASSERT_TRUE(target.AddScheme("Mine").IsOk());
    // Shares its cell with the source's Blue under another name. The cell decides the match, so
    // Sky keeps its name and id and takes the blue value.
    const int32_t sky = Add(target, "Sky", 2, 3);
    (void)Add(target, "Gold", 0, 0);

    ASSERT_TRUE(target.AddSchemeFrom(source, "Screen").IsOk());
    EXPECT_EQ(Current(target), "Screen");
    EXPECT_EQ(Current(source), "Print"); // the source is only read
    PaletteColour value;
    EXPECT_TRUE(target.GetValue(sky, value));
    EXPECT_EQ(value, blue);
    EXPECT_EQ(NameOf(target, sky), "Sky");
    // Gold's cell is free here but the name is taken: added under a generated name.
    int32_t id = 0;
    ASSERT_TRUE(target.Entries().FindAtCell(4, 4, id));
    // The target had two entries and Blue added none, so the generated name counts on from there:
    // 2 + 1 = 3.
    EXPECT_EQ(NameOf(target, id), "Colour3");
    ASSERT_TRUE(target.Entries().FindByName("Red", id));
    EXPECT_EQ(CellOf(target, id), (Cell{5, 5}));
    EXPECT_TRUE(target.GetValue(id, value));
    EXPECT_EQ(value, red);
    // A new entry takes its value in every scheme of the target.
    ASSERT_TRUE(target.SelectScheme("Mine").IsOk());
    EXPECT_TRUE(target.GetValue(id, value));
    EXPECT_EQ(value, red);

    // The name is looked up in the source, and a scheme of that name must not be in the target
    // yet. The second call fails because the first import already made Screen.
    EXPECT_EQ(target.AddSchemeFrom(source, "Nothing"), Error(GraphicError::NoSuchScheme));
    EXPECT_EQ(target.AddSchemeFrom(source, "Screen"), Error(GraphicError::SchemeExists));
}

TEST(PaletteIteration, TableOrderAndCurrentPalette) {
    Palette palette(8, 10);
    ASSERT_TRUE(palette.AddScheme("").IsOk());
    // Two ids more than the 20 buckets, so buckets 1 and 2 each hold two entries: 20 is alone in
    // bucket 0, then come 1 and 21, then 2 and 22.
    for (int i = 0; i < 22; ++i) {
        (void)Add(palette, "");
    }
    std::vector<int32_t> ids;
    PaletteIterator entries(palette);
    // The iterator starts before the first entry, so Next has to return true before Id is read.
    while (entries.Next()) {
        ids.push_back(entries.Id());
    }
    ASSERT_EQ(ids.size(), 22u);
    EXPECT_EQ((std::vector<int32_t>(ids.begin(), ids.begin() + 5)),
              (std::vector<int32_t>{20, 1, 21, 2, 22}));

    PaletteHashIterator schemes(palette);
    ASSERT_TRUE(schemes.Next());
    EXPECT_EQ(schemes.Scheme()->name, "Palette1");
    EXPECT_FALSE(schemes.Next());

    EXPECT_EQ(CurrentPalette(), nullptr);
    SetCurrentPalette(&palette);
    EXPECT_EQ(CurrentPalette(), &palette);
    // The current palette is kept as a plain pointer outside this test. It has to be reset before
    // the local palette is destroyed, or it would point to a dead object.
    SetCurrentPalette(nullptr);
}

} // namespace
