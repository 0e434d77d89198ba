/*
 * Checks styles as named sets of typed attributes: setters and getters, categories, parents found
 * by name through a table, equality, and the stored forms 1.0, 1.1 and 1.2. A table owns the
 * styles inserted into it, and the raw pointers that Insert returns serve the tests as handles.
 * The stored-form tests either write an object and read it back, or build old and damaged bytes
 * piece by piece with the style_testing helpers. The fields are read in a fixed order, so a
 * hand-built string must follow the field order of its version.
 */
#include "StyleTesting.h"

#include "PersistentStorage/PersistentStorageError.h"
#include "Style/LegacyStyleLists.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using style_testing::Bytes;
using style_testing::Header;
using style_testing::NullTableRef;
using style_testing::Str;

// Adds nothing to the shared fixture; the subclass gives these tests a suite name of their own,
// under which gtest reports and filters them.
class StyleTest : public style_testing::StyleFixture {};

TEST_F(StyleTest, SettersReplaceGettersReadOnlyTheirKind) {
    Style style("Body", nullptr, "");
    style.SetMeasure(style_attr::FontSize, 1000.0);
    style.SetMeasure(style_attr::FontSize, 2000.0);
    // The second SetMeasure overwrote the 1000 instead of adding an entry, so the count stays at
    // one.
    EXPECT_EQ(style.Attributes().Count(), 1u);
    double size = 0.0;
    ASSERT_TRUE(style.GetMeasure(style_attr::FontSize, size));
    EXPECT_EQ(size, 2000.0);

    // Another kind under the same id replaces the value; the old kind's getter then misses and
    // leaves the caller's object alone.
    style.SetLong(style_attr::FontSize, 7);
    // Differs from both the old 2000 and the new 7, so a getter that wrote either of them before
    // failing would show up.
    size = -1.0;
    EXPECT_FALSE(style.GetMeasure(style_attr::FontSize, size));
    EXPECT_EQ(size, -1.0);
    int32_t number = 0;
    EXPECT_TRUE(style.GetLong(style_attr::FontSize, number));
    EXPECT_EQ(number, 7);

    // Removal reports whether the id was there: Italic was never set and gives false, FontSize
    // gives true.
    EXPECT_FALSE(style.RemoveAttribute(style_attr::Italic));
    EXPECT_TRUE(style.RemoveAttribute(style_attr::FontSize));
    EXPECT_FALSE(style.GetLong(style_attr::FontSize, number));
    EXPECT_EQ(style.Attributes().Count(), 0u);
}

TEST_F(StyleTest, CategoriesIgnoreCaseExceptOnRemoval) {
    Style style("Body", nullptr, "");
    style.AddCategory(kParagraphCategory);
    style.AddCategory("PARAGRAPH");
    EXPECT_EQ(style.Categories().Count(), 1u);
    EXPECT_TRUE(style.HasCategory("paragraph"));
    // Removal wants the stored spelling, so this call does nothing; the later one, with the
    // constant that was added first, takes the category out.
    style.RemoveCategory("paragraph");
    EXPECT_TRUE(style.HasCategory(kParagraphCategory));
    style.RemoveCategory(kParagraphCategory);
    EXPECT_FALSE(style.HasCategory(kParagraphCategory));
}

TEST_F(StyleTest, ParentsFollowTheTable) {
    StyleTable table;
    Style* normal = table.Styles().Insert(std::make_unique<Style>("Normal", &table, ""));
    auto made = std::make_unique<Style>("Body", &table, "Normal");
    // made is not in the table yet; the table pointer given to the constructor is enough to
    // resolve the parent by name.
    EXPECT_EQ(made->GetParent(), normal);
    Style* body = table.Styles().Insert(std::move(made));
    Style* orphan = table.Styles().Insert(std::make_unique<Style>("Note", &table, "Missing"));
    EXPECT_EQ(orphan->GetParent(), nullptr);

    // A parent taken out of the table is no longer anyone's parent; a new style of the name is.
    const uint64_t generation = table.Generation();
    // body is the same object that resolved Normal as made above, so a parent remembered from that
    // look-up must not survive the removal. The pointer normal is not used after this line, since
    // the table has dropped its style.
    ASSERT_TRUE(table.Styles().Remove("Normal"));
    // A changed generation number lets the holder of an earlier look-up tell that its result is
    // out of date.
    EXPECT_NE(table.Generation(), generation);
    EXPECT_EQ(body->GetParent(), nullptr);
    Style* again = table.Styles().Insert(std::make_unique<Style>("Normal", &table, ""));
    EXPECT_EQ(body->GetParent(), again);
    // Replacing the parent by a style of the same name moves the child to the new one.
    Style* replaced = table.Styles().Insert(std::make_unique<Style>("Normal", &table, ""));
    EXPECT_EQ(body->GetParent(), replaced);
    // Renaming through take and insert keeps look-ups by the new name working.
    std::unique_ptr<Style> renamed = table.Styles().Take("Normal");
    // The name changes while the test owns the style, so the table meets it under Base when it is
    // inserted again.
    renamed->SetName("Base");
    table.Styles().Insert(std::move(renamed));
    // body still asks for Normal, which no style is called now; renaming a parent does not rewrite
    // the parent names of its children.
    EXPECT_EQ(body->GetParent(), nullptr);
    body->SetParentName("Base");
    EXPECT_EQ(body->GetParent(), table.FindOwnStyle("Base"));

    // A style outside any table has no parent, whatever its parent name.
    EXPECT_EQ(Style("Loose", nullptr, "Base").GetParent(), nullptr);
}

TEST_F(StyleTest, EqualityComparesParentsNamesAndAttributes) {
    StyleTable table;
    Style* base = table.Styles().Insert(std::make_unique<Style>("Base", &table, ""));
    base->SetLong(style_attr::Italic, 1);
    table.Styles().Insert(std::make_unique<Style>("Other", &table, ""));

    struct Case {
        const char* what;
        const char* name;
        const char* parent;
        int32_t italic;
        bool equal;
    };
    const Case cases[] = {
        {"same", "Body", "Base", 1, true},
        {"parent name that resolves to none on both", "Body", "Gone", 1, false},
        {"other parent", "Body", "Other", 1, false},
        {"name differs in case", "body", "Base", 1, false},
        {"attribute differs", "Body", "Base", 0, false},
    };
    // Neither reference nor the styles compared with it are inserted; they use the table only to
    // find their parents. No style is called Gone, so that row sets a style without a parent
    // against one whose parent is Base.
    Style reference("Body", &table, "Base");
    reference.SetLong(style_attr::Italic, 1);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        Style other(row.name, &table, row.parent);
        other.SetLong(style_attr::Italic, row.italic);
        EXPECT_EQ(reference.IsEqual(other), row.equal);
    }
    // Parent names take no part when both parents are none.
    Style a("Body", &table, "Gone");
    Style b("Body", &table, "AlsoGone");
    EXPECT_TRUE(a.IsEqual(b));
    // Categories take no part either.
    b.AddCategory(kModifierCategory);
    EXPECT_TRUE(a.IsEqual(b));
}

TEST_F(StyleTest, LoopingParentsEndLookUpsAndEquality) {
    StyleTable table;
    Style* a = table.Styles().Insert(std::make_unique<Style>("A", &table, "B"));
    Style* b = table.Styles().Insert(std::make_unique<Style>("B", &table, "C"));
    table.Styles().Insert(std::make_unique<Style>("C", &table, "A"));
    Style* self = table.Styles().Insert(std::make_unique<Style>("Self", &table, "Self"));
    // A leads to B, B to C and C back to A, while Self is its own parent. Only B holds Italic, so
    // the search from A finds it one step up.
    b->SetLong(style_attr::Italic, 1);

    int32_t italic = 0;
    const auto* found = AttributeValueCast<AttributeKind::Long>(a->FindInChain(style_attr::Italic));
    // Ends the test on null, because the next line reads through the pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Value(), 1);
    // No style in either loop holds Underline, so no hit and no missing parent can end these
    // searches; they need a stop of their own, or the test would not finish.
    EXPECT_EQ(a->FindInChain(style_attr::Underline), nullptr);
    EXPECT_EQ(self->FindInChain(style_attr::Underline), nullptr);
    EXPECT_FALSE(self->GetLong(style_attr::Italic, italic));

    EXPECT_TRUE(a->IsEqual(*a));
    EXPECT_FALSE(a->IsEqual(*b));
    EXPECT_FALSE(a->IsEqual(*self));
    // A copy of the loop in a second table loops alike and compares equal.
    StyleTable copy(table);
    // The two chains run through different objects and neither reaches a style without a parent,
    // so the comparison too must end by itself, and must then count the loops as equal.
    EXPECT_TRUE(a->IsEqual(*copy.FindOwnStyle("A")));
    EXPECT_TRUE(table.IsEqual(copy));
}

TEST_F(StyleTest, WrittenAndReadBackEqualWithEveryKind) {
    StyleTable table;
    table.SetFileName(FileName("/books/styles.qmk"));
    table.Styles().Insert(std::make_unique<Style>("Normal", &table, ""));
    // A style holding one value of each of the 19 kinds.
    Style written(GetDefaultStyle());
    written.SetName("Body");
    written.SetParentName("Normal");
    written.AddCategory(kParagraphCategory);
    // The copy can learn of this table only through Insert, since nothing done to written mentions
    // it. That is why body, not written, is the style stored below.
    Style* body = table.Styles().Insert(std::make_unique<Style>(written));

    // Nothing hands read the table, so the table and parent checked below must come from the
    // reference in the stored bytes.
    Style read;
    // The assertion inside ReadBack leaves only that helper, so the checks below still run after a
    // failed read.
    ReadBack(StoredBytes(*body), read);
    EXPECT_EQ(read.GetTable(), &table);
    EXPECT_EQ(read.GetParent(), table.FindOwnStyle("Normal"));
    EXPECT_TRUE(read.IsEqual(*body));
    EXPECT_TRUE(read.HasCategory(kParagraphCategory));
    EXPECT_EQ(read.GetParentName(), "Normal");
    EXPECT_EQ(read.MajorVersion(), 1);
    EXPECT_EQ(read.MinorVersion(), 2);
}

TEST_F(StyleTest, StyleOfVersion11HasNoCategories) {
    Style source("Body", nullptr, "");
    source.SetShort(style_attr::PaletteColoursOn, 3);
    const std::string bytes =
        Header(1, 1) + Str("Body") + Str("") + NullTableRef() + StoredBytes(source.Attributes());
    Style read;
    // Leaves read a used object with an empty category list before the old form is read into it.
    read.AddCategory("Leftover");
    read.RemoveCategory("Leftover");
    // ReadBack wants the bytes used up exactly and without error, so the reader must not look for
    // a category list that form 1.1 does not hold.
    ReadBack(bytes, read);
    EXPECT_EQ(read.Categories().Count(), 0u);
    EXPECT_TRUE(read.IsEqual(source));
}

// The seven legacy lists with their version words; each argument the bytes of count and entries.
std::string LegacyLists(const std::string& shorts, const std::string& ushorts,
                        const std::string& longs, const std::string& rgbs,
                        const std::string& strings, const std::string& pairs,
                        const std::string& measures) {
    std::string bytes;
    // No tag in the bytes says which list comes next; the position alone tells the reader the
    // value type, and so the width of each entry. This order must therefore match the reader's.
    for (const std::string* list :
         {&shorts, &ushorts, &longs, &rgbs, &strings, &pairs, &measures}) {
        bytes += Header(0, 0) + *list;
    }
    return bytes;
}

TEST_F(StyleTest, OldestStylesReadTheirTypedLists) {
    const std::string empty = Bytes(int32_t{0});
    // After the 4-byte count, an entry is a 4-byte id and the bare value, here 2 bytes, which
    // makes 10 bytes in all. The kind number that follows the id in the current form is absent.
    const std::string entryShort = Bytes(int32_t{1}) + Bytes(uint32_t{776}) + Bytes(int16_t{3});
    // Id 261 in the long list, then again in the measure list, which comes later.
    const std::string entryLong = Bytes(int32_t{1}) + Bytes(uint32_t{261}) + Bytes(int32_t{700});
    const std::string entryString =
        Bytes(int32_t{1}) + Bytes(uint32_t{256}) + Str("Liberation Serif");
    const std::string entryMeasures = Bytes(int32_t{2}) + Bytes(uint32_t{262}) + Bytes(2000.0) +
                                      Bytes(uint32_t{261}) + Bytes(5.0);
    const std::string entryRgb = Bytes(int32_t{1}) + Bytes(uint32_t{768}) + Bytes(uint32_t{0xff});
    const std::string bytes =
        Header(1, 0) + Str("Old") + Str("Normal") + NullTableRef() +
        LegacyLists(entryShort, empty, entryLong, entryRgb, entryString, empty, entryMeasures);
    Style read;
    ReadBack(bytes, read);
    int16_t on = 0;
    ASSERT_TRUE(read.GetShort(style_attr::PaletteColoursOn, on));
    EXPECT_EQ(on, 3);
    std::string face;
    ASSERT_TRUE(read.GetString(style_attr::FontFace, face));
    EXPECT_EQ(face, "Liberation Serif");
    double size = 0.0;
    ASSERT_TRUE(read.GetMeasure(style_attr::FontSize, size));
    EXPECT_EQ(size, 2000.0);
    uint32_t rgb = 0;
    ASSERT_TRUE(read.GetRGB(style_attr::TextRGB, rgb));
    EXPECT_EQ(rgb, 0xffu);
    double weight = 0.0;
    int32_t weightAsLong = 0;
    // Id 261 came as the long 700 and then as the measure 5.0. The measure list is last, so its
    // value replaced the long and the getter for longs misses.
    EXPECT_TRUE(read.GetMeasure(style_attr::FontWeight, weight));
    EXPECT_FALSE(read.GetLong(style_attr::FontWeight, weightAsLong));
    // Six entries were stored: one short, one long, one colour, one string and two measures. The
    // two under 261 end as one attribute, leaving five.
    EXPECT_EQ(read.Attributes().Count(), 5u);
    EXPECT_EQ(read.GetName(), "Old");
    EXPECT_EQ(read.GetParentName(), "Normal");

    // Nothing of the first legacy style reaches the next one.
    Style next;
    ReadBack(Header(1, 0) + Str("Empty") + Str("") + NullTableRef() +
                 LegacyLists(empty, empty, empty, empty, empty, empty, empty),
             next);
    EXPECT_EQ(next.Attributes().Count(), 0u);

    // Written again, the style takes the current form and reads back equal.
    Style current;
    ReadBack(StoredBytes(read), current);
    EXPECT_TRUE(current.IsEqual(read));
}

TEST_F(StyleTest, LegacyListsRoundTripInTheirOwnForm) {
    LegacyStyleLists lists;
    lists.shorts.Put(776, 3);
    lists.ushorts.Put(512, 2);
    lists.longs.Put(260, 1);
    lists.colours.Put(768, 0x00ff00);
    lists.strings.Put(256, "Courier New");
    ColourPair pair;
    pair.factors.first = 0.5f;
    lists.colourPairs.Put(769, pair);
    lists.measures.Put(513, 1270.0);
    // A second value for id 513; the later one must win, as the last check shows.
    lists.measures.Put(513, 2540.0);
    coll::MemoryBinaryStream out;
    // Write comes first so that the bytes are made from lists MoveInto has not yet touched.
    ASSERT_TRUE(lists.Write(out).IsOk());
    AttributeSet expected;
    lists.MoveInto(expected);
    EXPECT_EQ(expected.Count(), 7u);

    coll::MemoryBinaryStream in(out.Data());
    Style read;
    // The bytes hold the lists alone, with no style version, names or table reference ahead of
    // them, so ReadVersioned would not fit here.
    ASSERT_TRUE(read.ReadLegacyAttributes(in).IsOk());
    EXPECT_TRUE(read.Attributes().IsEqual(expected));
    double indent = 0.0;
    ASSERT_TRUE(read.GetMeasure(513, indent));
    EXPECT_EQ(indent, 2540.0);
}

TEST_F(StyleTest, DamagedStoredStylesReportAndStop) {
    // Ends with the version words of the attribute set, so the bytes a row appends begin at the
    // attribute count.
    const std::string prefix = Header(1, 2) + Str("Bad") + Str("") + NullTableRef() + Header(0, 0);
    struct Case {
        const char* what;
        std::string bytes;
        UT_TypedError expected;
    };
    // The first row is complete but names a kind that does not exist. The vast counts are the
    // largest int32 with only an id behind them, so the reader must run out of data in the first
    // entry instead of reserving room for 2147483647. The cut name announces 100 bytes and has
    // three.
    const Case cases[] = {
        {"unknown value kind",
         prefix + Bytes(int32_t{1}) + Bytes(uint32_t{256}) + Bytes(int16_t{19}),
         PersistentStorageError(PersistentStorageError::UnknownKind)},
        {"vast count with few bytes", prefix + Bytes(int32_t{0x7fffffff}) + Bytes(uint32_t{256}),
         PersistentStorageError(PersistentStorageError::StreamFailed)},
        {"legacy list with a vast count",
         Header(1, 0) + Str("Old") + Str("") + NullTableRef() + Header(0, 0) +
             Bytes(int32_t{0x7fffffff}) + Bytes(uint32_t{1}),
         PersistentStorageError(PersistentStorageError::StreamFailed)},
        {"cut inside the name", Header(1, 2) + Bytes(uint32_t{100}) + "abc",
         PersistentStorageError(PersistentStorageError::StreamFailed)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        coll::MemoryBinaryStream in(row.bytes);
        Style style;
        // ReadBack asserts success, so the reader is called directly. Only the error type is
        // compared; what a failed read leaves in style is not checked.
        EXPECT_EQ(style.ReadVersioned(in).GetType(), row.expected.GetType());
    }
}

} // namespace
