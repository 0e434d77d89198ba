/*
 * Checks how style tables find, compare, chain, link, copy and store their styles. A small helper
 * puts named styles into a table, and the parent of a style is looked up by name through its
 * table, so the tests can build parent relations within one table or across several. The storage
 * tests write a table to bytes or to a storage file, read it into another table and compare the
 * two; the tables get a file name first, because a stored style refers to its table. The tables on
 * the stack borrow each other through links and chains, so the order in which they are declared,
 * unlinked and destroyed matters in several tests.
 */
#include "StyleTesting.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/StructuredStorage.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Style/LocalStyleTable.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using style_testing::Bytes;
using style_testing::Header;
using style_testing::Str;

class StyleTableTest : public style_testing::StyleFixture {};

// The table takes over the new style and the returned pointer is only borrowed from it. The style
// gets the table at construction, which is what lets it look up its parent by name later; the
// parent need not be there yet.
Style* Add(StyleTable& table, const char* name, const char* parent = "",
           const char* category = "") {
    auto style = std::make_unique<Style>(name, &table, parent);
    if (*category != '\0') {
        style->AddCategory(category);
    }
    return table.Styles().Insert(std::move(style));
}

// Copies the list so that one comparison checks both the names and their order.
std::vector<std::string> Names(const UT_StringList& list) {
    return {list.begin(), list.end()};
}

TEST_F(StyleTableTest, DefaultStyleAndLookUpByExactName) {
    StyleTable table;
    // With no style in the table the default is the shared fallback style. Adding "Normal" below
    // changes that without any call that sets a default name.
    EXPECT_EQ(&table.DefaultStyle(), &GetDefaultStyle());
    Style* normal = Add(table, "Normal");
    Style* lower = Add(table, "normal");
    EXPECT_EQ(&table.DefaultStyle(), normal);
    EXPECT_EQ(table.FindStyle("normal"), lower);
    EXPECT_NE(normal, lower);
    // A default name that no style carries leads to the shared fallback, not to "Normal", although
    // that one is still in the table.
    table.SetDefaultStyleName("Absent");
    EXPECT_EQ(&table.DefaultStyle(), &GetDefaultStyle());

    // A second style of a name replaces the first.
    Style* second = Add(table, "Normal", "normal");
    // The count stays at 2, for "Normal" and "normal". The replaced style must not be reached
    // through its old pointer any more, so the checks below use the new one.
    EXPECT_EQ(table.Styles().Count(), 2u);
    EXPECT_EQ(table.FindOwnStyle("Normal"), second);
    // The parent's name differs from the style's own only in case, so an inexact look-up would
    // make the style its own parent.
    EXPECT_EQ(second->GetParent(), lower);
    EXPECT_TRUE(table.Contains("Normal"));
    EXPECT_FALSE(table.Contains("Absent"));
}

TEST_F(StyleTableTest, IterationCollectionAndEquality) {
    StyleTable table;
    Add(table, "Normal", "", "Paragraph");
    Add(table, "Heading 1", "Normal", "PARAGRAPH");
    Add(table, "Emphasis", "", "Modifier");
    UT_StringList names;
    (void)names.Append("Heading 1");
    // The list already holds "Heading 1", which must not come a second time. Categories match
    // without regard to case, unlike style names: "PARAGRAPH" and "Paragraph" both count, while
    // "Emphasis" is of another category.
    table.CollectNames(names, "paragraph");
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Heading 1", "Normal"}));

    size_t seen = 0;
    // The end is a null current style. The order of the styles is left open here; only their
    // number and identity are checked.
    for (StyleTableIterator it(table); it.Current() != nullptr; it.Next()) {
        EXPECT_EQ(table.FindOwnStyle(it.Current()->GetName()), it.Current());
        ++seen;
    }
    EXPECT_EQ(seen, 3u);

    StyleTable copy(table);
    copy.SetDefaultStyleName("Heading 1");
    // Equality looks at the styles and passes over the default style name, which differs here.
    EXPECT_TRUE(copy.IsEqual(table));
    // Parents are found by name through the style's own table, so the copied heading leads to the
    // copied "Normal" and not to the one in the source.
    EXPECT_EQ(copy.FindOwnStyle("Heading 1")->GetParent(), copy.FindOwnStyle("Normal"));
    copy.FindOwnStyle("Emphasis")->SetLong(style_attr::Italic, 1);
    EXPECT_FALSE(copy.IsEqual(table));
    // Leaves two styles against three. The remaining two are equal, so this checks that a missing
    // style alone makes tables differ.
    copy.Styles().Remove("Emphasis");
    EXPECT_FALSE(copy.IsEqual(table));
}

// A table with a few related styles and a string map, registered so that its styles can store
// their reference to it.
void Fill(StyleTable& table) {
    // The styles form the chain Quote, Body, Normal, and each carries an attribute of another
    // value type. The default name is "Body" because an empty stored name reads as "Normal", and a
    // lost name would then go unnoticed.
    table.SetFileName(FileName("/books/one.qmk"));
    table.SetDefaultStyleName("Body");
    Add(table, "Normal", "", "Paragraph")->SetMeasure(style_attr::FontSize, 3000.0);
    Add(table, "Body", "Normal", "Paragraph")->SetLong(style_attr::Italic, 1);
    Add(table, "Quote", "Body", "Modifier")->SetString(style_attr::FontFace, "Liberation Sans");
    table.StringMap()["key"] = "value";
}

void ExpectSameTable(StyleTable& read, StyleTable& written) {
    // IsEqual covers neither the default name nor the string map, so both are compared separately.
    EXPECT_TRUE(read.IsEqual(written));
    EXPECT_EQ(read.GetDefaultStyleName(), written.GetDefaultStyleName());
    EXPECT_EQ(read.StringMap(), written.StringMap());
    for (StyleTableIterator it(read); it.Current() != nullptr; it.Next()) {
        const Style* style = it.Current();
        // A style read back must belong to the table that read it, and its parent must be what
        // that table's own look-up gives, not a style of the written table.
        EXPECT_EQ(style->GetTable(), &read);
        EXPECT_EQ(style->GetParent(), read.FindStyle(style->GetParentName()));
    }
}

TEST_F(StyleTableTest, WrittenAndReadBack) {
    auto written = std::make_unique<StyleTable>();
    Fill(*written);
    const std::string bytes = StoredBytes(*written);
    StyleTable read;
    ReadBack(bytes, read);
    ExpectSameTable(read, *written);
    EXPECT_EQ(read.FindOwnStyle("Quote")->GetParent(), read.FindOwnStyle("Body"));

    // Save, read, save gives the same bytes, once the table read stands where the first stood.
    const FileName name = written->GetFileName();
    // The name and the id are copied out before the table is destroyed. They are given to the
    // second table only afterwards, so that the two do not hold the same pair at once; the stored
    // bytes depend on both.
    const int32_t id = written->GetId();
    written.reset();
    read.SetFileNameAndId(name, id);
    EXPECT_EQ(StoredBytes(read), bytes);
}

TEST_F(StyleTableTest, OlderAndDamagedStoredTables) {
    StyleTable source;
    Fill(source);
    // The styles are stored on their own so that they can be placed behind a hand-made table
    // header of an older version.
    const std::string styles = StoredBytes(source.Styles());

    // Version 1.0 has no string map; an empty default name reads as "Normal".
    StyleTable old;
    ReadBack(Header(1, 0) + Str("") + styles, old);
    EXPECT_EQ(old.GetDefaultStyleName(), "Normal");
    // Holds although the source has "Body" as its default name and one entry in its string map, as
    // equality covers neither.
    EXPECT_TRUE(old.IsEqual(source));
    EXPECT_TRUE(old.StringMap().empty());

    // A style that cannot be read ends the read with its status; the styles before it stay.
    const std::string badStyle = Header(1, 2) + Str("Bad") + Str("") +
                                 style_testing::NullTableRef() + Header(0, 0) + Bytes(int32_t{1}) +
                                 Bytes(uint32_t{256}) + Bytes(int16_t{-1});
    // Has a 0 where the bad style has a 1 followed by an entry, so there is no entry that could
    // fail and the style reads through to its end.
    const std::string good = Header(1, 2) + Str("Good") + Str("") + style_testing::NullTableRef() +
                             Header(0, 0) + Bytes(int32_t{0}) + Header(0, 0) + Bytes(uint32_t{0});
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t error;
        size_t styles;
    };
    // The first row announces three styles and fails in the second, which leaves one. The second
    // row announces 0xffffffff styles but holds the bytes of one, so the read must stop where the
    // stream runs out and still keep that one.
    const Case cases[] = {
        {"unknown kind",
         Header(1, 1) + Str("Normal") + Header(0, 0) + Bytes(uint32_t{3}) + good + badStyle + good,
         PersistentStorageError::UnknownKind, 1},
        {"vast style count",
         Header(1, 1) + Str("Normal") + Header(0, 0) + Bytes(uint32_t{0xffffffff}) + good,
         PersistentStorageError::StreamFailed, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        coll::MemoryBinaryStream in(row.bytes);
        StyleTable table;
        // The status is compared by its type, with one built from the expected code.
        EXPECT_EQ(table.ReadVersioned(in).GetType(), PersistentStorageError(row.error).GetType());
        EXPECT_EQ(table.Styles().Count(), row.styles);
    }
}

// A and B name each other as parent. A single step to the parent still works, so two steps from A
// arrive at A again; searching the whole chain for an attribute nobody has must end with null
// instead of circling. The comparison must end as well.
TEST_F(StyleTableTest, ParentLoopFromAFileEnds) {
    StyleTable written;
    written.SetFileName(FileName("/books/loop.qmk"));
    Add(written, "A", "B");
    Add(written, "B", "A");
    StyleTable read;
    ReadBack(StoredBytes(written), read);
    const Style* a = read.FindOwnStyle("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetParent()->GetParent(), a);
    EXPECT_EQ(a->FindInChain(style_attr::Italic), nullptr);
    EXPECT_TRUE(read.IsEqual(written));
}

TEST_F(StyleTableTest, ArticleLookUpOrder) {
    StyleTable book;
    Style* bookNormal = Add(book, "Normal", "", "Paragraph");
    ArticleStyleTable article(&book);
    // The link counts as one reference to the book. The book is declared first and so outlives the
    // article that links to it.
    EXPECT_EQ(book.RefCount(), 1);
    EXPECT_EQ(article.FindStyle("Normal"), bookNormal);
    // The article has no styles yet, so its default style also comes through the link.
    EXPECT_EQ(&article.DefaultStyle(), bookNormal);

    Style* own = Add(article, "Normal", "", "Paragraph");
    EXPECT_EQ(article.FindStyle("Normal"), own);

    LocalStyleTable chained;
    Style* chainedNormal = Add(chained, "Normal");
    ASSERT_TRUE(article.ChainTable(&chained));
    // The order is now complete: the chained table comes first, then the article's own styles,
    // then the linked book.
    EXPECT_EQ(article.FindStyle("Normal"), chainedNormal);
    EXPECT_TRUE(article.Contains("Normal"));

    // Names of the category come once, the linked table's after the own ones.
    Add(book, "Body", "Normal", "Paragraph");
    // "Normal" stands in all three tables but is listed once. "Body" is only in the book and
    // therefore comes last.
    UT_StringList names;
    article.CollectNames(names, kParagraphCategory);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"Normal", "Body"}));

    // A style of the article finds its parent through the article's order, and loses it when
    // the table that held it lets go of it.
    Style* body = Add(article, "Quote", "Body");
    EXPECT_EQ(body->GetParent(), book.FindOwnStyle("Body"));
    book.Styles().Remove("Body");
    EXPECT_EQ(body->GetParent(), nullptr);
    article.UnchainNext();
    EXPECT_EQ(article.FindStyle("Normal"), own);

    // Without a chain the order is the table's own styles and then the link. "Body" was removed
    // from the book above, so it is in neither table by now.
    LinkedStyleTable linked(&book);
    EXPECT_EQ(linked.FindStyle("Normal"), bookNormal);
    Style* linkedOwn = Add(linked, "Normal");
    EXPECT_EQ(linked.FindStyle("Normal"), linkedOwn);
    EXPECT_TRUE(linked.Contains("Body") == false && linked.Contains("Normal"));
}

TEST_F(StyleTableTest, ChainsAskTheirFarEndFirstAndNeverLoop) {
    LocalStyleTable a;
    LocalStyleTable b;
    LocalStyleTable t;
    Style* inB = Add(b, "X");
    Style* inT = Add(t, "X");
    Add(t, "OnlyT");
    ASSERT_TRUE(a.ChainTable(&b));
    // A table is chained directly behind the one called, ahead of what was there: a, b becomes a,
    // t, b. The look-up asks b first because it stands at the far end, which is why its "X" wins
    // over the one in t.
    ASSERT_TRUE(a.ChainTable(&t));
    EXPECT_EQ(a.NextTable(), &t);
    EXPECT_EQ(t.NextTable(), &b);
    EXPECT_EQ(a.FindStyle("X"), inB);

    // Refused: itself, a table already in the chain, a table whose chain leads back here.
    EXPECT_FALSE(a.ChainTable(&a));
    EXPECT_FALSE(a.ChainTable(&b));
    EXPECT_FALSE(b.ChainTable(&a));
    LocalStyleTable other;
    // The table called is in no chain itself; the refusal comes from t, which already stands in
    // the chain of a with b behind it.
    EXPECT_FALSE(other.ChainTable(&t));
    // The refused calls must leave the chain as it was: a, t, b.
    EXPECT_EQ(a.NextTable(), &t);
    EXPECT_EQ(t.NextTable(), &b);

    // Takes out only the next table and closes the gap, so a is followed by b again. The removed t
    // keeps no successor and finds its own "X" from here on.
    a.UnchainNext();
    EXPECT_EQ(a.NextTable(), &b);
    EXPECT_EQ(t.NextTable(), nullptr);
    EXPECT_EQ(a.FindStyle("OnlyT"), nullptr);
    EXPECT_EQ(t.FindStyle("X"), inT);

    // A chained table that goes away leaves the chain closed behind it.
    {
        // Leaving the block destroys the table while it stands between a and b, so its destruction
        // has to join the two.
        LocalStyleTable middle;
        ASSERT_TRUE(a.ChainTable(&middle));
        EXPECT_EQ(middle.NextTable(), &b);
    }
    EXPECT_EQ(a.NextTable(), &b);
    EXPECT_EQ(a.FindStyle("X"), inB);
}

TEST_F(StyleTableTest, LinksThatWouldLoopAreRefused) {
    LinkedStyleTable first;
    LinkedStyleTable second(&first);
    // The second table already links to the first, so a link back would send a look-up round in
    // circles. The refused calls leave the first without a link, and a search for an unknown name
    // through both ends with null.
    EXPECT_FALSE(first.SetLinkedTable(&second));
    EXPECT_FALSE(first.SetLinkedTable(&first));
    EXPECT_EQ(first.GetLinkedTable(), nullptr);
    EXPECT_EQ(second.FindStyle("Nothing"), nullptr);
}

// Each change of a table, and whether the generation of the article table (chained to `chained`,
// linked to `book`) moves on with it; `other` is searched by nobody.
TEST_F(StyleTableTest, GenerationsFollowOnlyTheTablesSearched) {
    StyleTable book;
    StyleTable other;
    LocalStyleTable chained;
    ArticleStyleTable article(&book);
    ASSERT_TRUE(article.ChainTable(&chained));
    Add(book, "Normal");
    Style* inChain = Add(chained, "Body", "Normal");
    Style* elsewhere = Add(other, "Body");
    Add(article, "Own");

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool moves;
    };
    // Declared before the cases that chain it and alive until they have all run, since the later
    // cases still search it.
    LocalStyleTable spare;
    // The rows run in this order and build on each other. "New" and "Extra" must be added before
    // they are removed, and the spare table must be chained before a style added to it counts.
    // After the link moves from the book to the other table the two swap roles: changes in the
    // book no longer matter, those in the other table do.
    const std::vector<Case> cases = {
        {"a style added elsewhere", [&] { Add(other, "New"); }, false},
        {"a style renamed elsewhere", [&] { elsewhere->SetName("Renamed"); }, false},
        {"a style removed elsewhere", [&] { other.Styles().Remove("New"); }, false},
        {"a style added to the linked table", [&] { Add(book, "Extra"); }, true},
        {"a style removed from the linked table", [&] { book.Styles().Remove("Extra"); }, true},
        {"a style re-parented in the chain", [&] { inChain->SetParentName("Other"); }, true},
        {"a style renamed in the chain", [&] { inChain->SetName("Quote"); }, true},
        {"an own style taken out", [&] { (void)article.Styles().Take("Own"); }, true},
        {"the default style name", [&] { article.SetDefaultStyleName("Quote"); }, true},
        {"a table chained behind", [&] { ASSERT_TRUE(chained.ChainTable(&spare)); }, true},
        {"a style of the table chained behind", [&] { Add(spare, "Far"); }, true},
        {"the link changed", [&] { ASSERT_TRUE(article.SetLinkedTable(&other)); }, true},
        {"a style of the old link", [&] { Add(book, "Gone"); }, false},
        {"a style of the new link", [&] { Add(other, "Near"); }, true},
    };
    for (const Case& c : cases) {
        // Read anew for each row, so that a row is judged by its own change alone. Only whether
        // the number differs is checked, not by how much.
        const uint64_t before = article.Generation();
        c.apply();
        EXPECT_EQ(article.Generation() != before, c.moves) << c.change;
    }
}

// A table whose search ends in an exception is searched again afterwards.
TEST_F(StyleTableTest, ASearchThatThrowsLeavesTheTableSearchable) {
    // Deriving from the table gives access to Searching, which runs the given callback. The lambda
    // names bool as its return type because a body that only throws would otherwise be deduced as
    // void.
    class ThrowingTable : public LocalStyleTable {
    public:
        void SearchAndThrow() const {
            (void)Searching(false, []() -> bool { throw std::runtime_error("search failed"); });
        }
    };
    ThrowingTable table;
    Style* normal = Add(table, "Normal");
    EXPECT_THROW(table.SearchAndThrow(), std::runtime_error);
    // Both look-ups would miss the style if the exception had left the table marked as being
    // searched.
    EXPECT_EQ(table.FindStyle("Normal"), normal);
    EXPECT_TRUE(table.Contains("Normal"));
}

TEST_F(StyleTableTest, DerivedTablesWrittenAndReadBack) {
    StyleTable book;
    Fill(book);
    ArticleStyleTable article(&book);
    // This is the same file name that Fill gave the book, so the two tables are told apart by
    // their ids.
    article.SetFileName(FileName("/books/one.qmk"));
    Add(article, "Caption", "Body", "Paragraph");
    LocalStyleTable chained;
    ASSERT_TRUE(article.ChainTable(&chained));

    ArticleStyleTable read;
    ReadBack(StoredBytes(article), read);
    ExpectSameTable(read, article);
    // The stored link is resolved to the live book, not to a new table. The chain is not stored,
    // so the table read has no next one although the article had.
    EXPECT_EQ(read.GetLinkedTable(), &book);
    EXPECT_EQ(read.NextTable(), nullptr);
    EXPECT_EQ(read.FindOwnStyle("Caption")->GetParent(), book.FindOwnStyle("Body"));

    LinkedStyleTable linked(&book);
    linked.SetFileName(FileName("/books/one.qmk"));
    LinkedStyleTable linkedRead;
    ReadBack(StoredBytes(linked), linkedRead);
    EXPECT_EQ(linkedRead.GetLinkedTable(), &book);

    // A stored link that leads back to the table reading it is dropped; the read goes on.
    LinkedStyleTable self;
    self.SetFileName(FileName("/books/self.qmk"));
    LinkedStyleTable target;
    // The id must be the one given to the reader below: the bytes then hold a link to exactly the
    // name and id that the reader has when it reads them.
    target.SetFileNameAndId(FileName("/books/self.qmk"), 40);
    ASSERT_TRUE(self.SetLinkedTable(&target));
    const std::string bytes = StoredBytes(self);
    ASSERT_TRUE(self.SetLinkedTable(nullptr));
    // Gives up the name and id so that the reader can take them. From then on the stored link
    // leads to the reader itself.
    target.Unregister(target.GetFileName());
    LinkedStyleTable reader;
    reader.SetFileNameAndId(FileName("/books/self.qmk"), 40);
    ReadBack(bytes, reader);
    EXPECT_EQ(reader.GetLinkedTable(), nullptr);
}

TEST_F(StyleTableTest, KindsAndCopiesThroughTheResolver) {
    StyleTable book;
    LocalStyleTable local;
    LinkedStyleTable linked;
    ArticleStyleTable article(&book);
    // The position in the array is the expected kind number, 0 to 3. The factory makes each of
    // these kinds except the linked one, for which it returns null.
    const StyleTable* tables[] = {&book, &local, &linked, &article};
    for (int32_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(tables[kind]->GetKind(), kind);
        std::unique_ptr<StyleTable> made = UT_FactoryTable<StyleTable>::Shared().Create(kind);
        ASSERT_EQ(made != nullptr, kind != LinkedStyleTable::kKind);
        if (made != nullptr) {
            EXPECT_EQ(made->GetKind(), kind);
        }
    }

    Add(article, "Normal", "", "Paragraph");
    UT_ReferenceResolver resolver;
    VirtualRef<StyleTable> reference(&article);
    VirtualRef<StyleTable> copied;
    // Asked for before the copy exists. The resolver sets the reference to the copy once the
    // article has been cloned, which the first check below confirms.
    copied.ResolveCopyOf(reference, resolver);
    std::unique_ptr<StyleTable> copy = article.Clone(resolver);
    EXPECT_EQ(copied.Get(), copy.get());
    ASSERT_EQ(copy->GetKind(), ArticleStyleTable::kKind);
    EXPECT_TRUE(copy->IsEqual(article));
    EXPECT_EQ(dynamic_cast<ArticleStyleTable&>(*copy).GetLinkedTable(), &book);
    // The article and its copy both link to the same book, which was not cloned itself, so it is
    // referenced twice.
    EXPECT_EQ(book.RefCount(), 2);
    // The copy is declared last and so destroyed first; the reference has to let go of it before
    // that.
    copied.AssignPointer(nullptr);
}

TEST_F(StyleTableTest, StoredReferenceRecreatesTheTableKind) {
    const test_support::TempFolder folder("qm-style");
    StructuredStorage root(FileName(folder.Path() + "/book.qmk"), StorageModeCreateReadWrite);
    ASSERT_TRUE(root.IsOk());
    FileName tableName(root.GetFileName());
    tableName.Append("Articles");
    {
        StyleTable book;
        FileName bookName(root.GetFileName());
        // The file name of each table is the storage's name plus the name under which it is saved
        // below, so that a stored reference leads back to the right place.
        bookName.Append("Book");
        book.SetFileName(bookName);
        Add(book, "Normal");
        ArticleStyleTable article(&book);
        Add(article, "Caption", "Normal");
        article.SetFileName(tableName);
        // Both tables are saved; the reference to the article table goes into a stream of its own.
        ASSERT_TRUE(book.SaveToStorage(root, "Book", false).IsOk());
        ASSERT_TRUE(article.SaveToStorage(root, "Articles", false).IsOk());
        VirtualRef<StyleTable> reference(&article);
        std::unique_ptr<BinaryStorageStream> refs;
        ASSERT_TRUE(root.OpenStream("Refs", refs, StorageModeCreateWrite).IsOk());
        ASSERT_TRUE(reference.WriteVersioned(*refs).IsOk());
        ASSERT_TRUE(refs->Good());
    }
    // Both tables went away with the block. The reference read next therefore finds no live table
    // and has to make one from the storage.
    ASSERT_EQ(StyleTable::ClassRegistry().Size(), 0u);

    std::unique_ptr<BinaryStorageStream> refs;
    ASSERT_TRUE(root.OpenStream("Refs", refs, StorageModeRead).IsOk());
    VirtualRef<StyleTable> reference;
    ASSERT_TRUE(reference.ReadVersioned(*refs).IsOk());
    ASSERT_NE(reference.Get(), nullptr);
    reference->SetOwned(true);
    // The reference is typed for the base table, so this shows that the stored kind decides which
    // class is made.
    EXPECT_EQ(reference->GetKind(), ArticleStyleTable::kKind);
    auto* article = dynamic_cast<ArticleStyleTable*>(reference.Get());
    ASSERT_NE(article, nullptr);
    ASSERT_NE(article->FindOwnStyle("Caption"), nullptr);
    EXPECT_EQ(article->FindOwnStyle("Caption")->GetTable(), article);
    // The linked table was made and loaded from its own stream; the model would own it.
    StyleTable* book = article->GetLinkedTable();
    ASSERT_NE(book, nullptr);
    book->SetOwned(true);
    EXPECT_EQ(book->GetKind(), StyleTable::kKind);
    // The two styles were saved in different tables, so the parent is found only if the reloaded
    // link works.
    EXPECT_EQ(article->FindOwnStyle("Caption")->GetParent(), book->FindOwnStyle("Normal"));
}

} // namespace
