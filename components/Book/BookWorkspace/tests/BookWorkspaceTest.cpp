#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/BookWorkspace/DefaultStyles.h"
#include "Book/Items/GuideLine.h"
#include "Book/Sections/BundleVisitor.h"
#include "Book/Sections/Page.h"
#include "BookWorkspaceTesting.h"
#include "Collections/MemoryStreamBuf.h"
#include "Style/Style.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class BookWorkspaceTest : public booktest::BookFixture {};

TEST_F(BookWorkspaceTest, ANewBookHasNoPagesAndTheTwoDefaultStyles) {
    EXPECT_EQ(book->GetPageCount(), 0u);
    EXPECT_EQ(book->GetPage(1), nullptr);
    EXPECT_EQ(book->GetCurrentPage(), 1);
    EXPECT_EQ(book->GetPageAt({-1, PagePlacement::AtEnd}), nullptr);
    EXPECT_EQ(book->GetWorkspaceItems().GetName(), "Bk_WorkSpace");
    EXPECT_EQ(CurrentPalette(), &book->GetPalette());

    StyleTable& table = book->EnsuredStyleTable();
    EXPECT_EQ(table.Styles().Count(), 2u);
    const Style* normal = table.FindOwnStyle("Normal");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(table.FindOwnStyle("Image"), nullptr);
    // Held by "Normal" itself, not answered from the defaults.
    std::string face;
    double size = 0;
    EXPECT_TRUE(normal->GetString(256, face));
    EXPECT_TRUE(normal->GetMeasure(262, size));
    EXPECT_EQ(face, "Times New Roman");
    EXPECT_DOUBLE_EQ(size, 3528.06);
}

TEST_F(BookWorkspaceTest, PageNumbersOutsideTheBookAnswerNoPage) {
    Place("A", {"s:T", "s:T", "s:T"});
    EXPECT_EQ(book->GetPage(0), nullptr);
    EXPECT_EQ(book->GetPage(-1), nullptr);
    EXPECT_EQ(book->GetPage(-4294967295LL), nullptr);
    EXPECT_EQ(book->GetPage(4), nullptr);
    EXPECT_NE(book->GetPage(3), nullptr);
    EXPECT_EQ(book->GetPageAt({-1, PagePlacement::AtEnd}), book->GetPage(3));
    EXPECT_EQ(book->GetPageAt({2, PagePlacement::AtPageNumber}), book->GetPage(2));
}

TEST_F(BookWorkspaceTest, TheCurrentPageIsAPageOfTheBook) {
    Place("A", {"s:T", "s:T", "s:T"});
    EXPECT_EQ(book->SetCurrentPage(2), 1);
    EXPECT_EQ(book->SetCurrentPage(0), 2);
    EXPECT_EQ(book->SetCurrentPage(4), 2);
    EXPECT_EQ(book->GetCurrentPage(), 2);
}

TEST_F(BookWorkspaceTest, InitialiseLeavesNothingOfTheBookBefore) {
    Place("A", {"s:T", "s:T"});
    ASSERT_TRUE(book->PublishCopy(*book->GetSections()->At(0)).IsOk());
    book->SetTitle("Old");
    ASSERT_TRUE(book->SetExtraText("notes").IsOk());
    book->GetExtraProperties()["key"] = "value";
    ASSERT_TRUE(book->AddGuide(std::make_unique<VerticalGuideLine>()).IsOk());
    ASSERT_TRUE(book->AddStyle(std::make_unique<Style>("Extra", nullptr, "")).IsOk());
    (void)book->SetCurrentPage(2);
    ImpositionSettings settings;
    ASSERT_TRUE(settings.SetLayoutType(3));
    ASSERT_TRUE(book->SetImpositionSettings(settings).IsOk());
    // Held, so that the table before stays alive to be told from the new one.
    const PersistentRef<StyleTable> before = book->GetStyleTableRef();

    book->Initialise();

    EXPECT_EQ(book->GetPageCount(), 0u);
    EXPECT_EQ(book->GetSections()->GetCount(), 0u);
    EXPECT_EQ(book->GetPublishedBundles().GetCount(), 0u);
    EXPECT_EQ(book->GetGuides().GetCount(), 0u);
    EXPECT_TRUE(book->GetExtraProperties().empty());
    std::string text = "x";
    book->GetTitle(text);
    EXPECT_EQ(text, "");
    ASSERT_TRUE(book->GetExtraText(text).IsOk());
    EXPECT_EQ(text, "");
    EXPECT_EQ(book->GetCurrentPage(), 1);
    EXPECT_NE(&book->EnsuredStyleTable(), before.Get());
    EXPECT_EQ(book->EnsuredStyleTable().Styles().Count(), 2u);
    EXPECT_EQ(book->FindStyle("Extra"), nullptr);
    // Whoever still holds the table before keeps it whole.
    EXPECT_NE(before->FindOwnStyle("Extra"), nullptr);
    // The print layout is the book document's setting and stays.
    book->GetImpositionSettings(settings);
    EXPECT_EQ(settings.GetLayoutType(), 3);
}

// A colour added to the book's palette keeps its value, in a new book, in one cleared for the
// next, and in one read from a book whose palette was stored without a colour scheme.
TEST_F(BookWorkspaceTest, ColoursAddedToTheBooksPaletteKeepTheirValues) {
    auto stored = CreateBookWorkspace();
    stored->GetPalette().Clear();
    int32_t oldId = 0;
    ASSERT_TRUE(
        stored->GetPalette().AddColour("Old", Palette::NoCell, Palette::NoCell, oldId).IsOk());
    coll::MemoryBinaryStream data;
    ASSERT_TRUE(stored->WriteVersioned(data).IsOk());
    stored.reset();

    const struct {
        const char* name;
        std::function<void(BookWorkspace&)> make;
    } cases[] = {
        {"a new book", [](BookWorkspace&) {}},
        {"a book cleared", [](BookWorkspace& b) { b.Initialise(); }},
        {"a book read", [&data](BookWorkspace& b) { ASSERT_TRUE(b.ReadVersioned(data).IsOk()); }},
    };
    const PaletteColour red(UT_Colour(255, 0, 0, 255), 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        book = CreateBookWorkspace();
        c.make(*book);
        ASSERT_FALSE(HasFatalFailure());
        Palette& palette = book->GetPalette();
        EXPECT_EQ(CurrentPalette(), &palette);
        int32_t id = 0;
        ASSERT_TRUE(palette.AddColour("Red", Palette::NoCell, Palette::NoCell, id, &red).IsOk());
        PaletteColour value;
        EXPECT_TRUE(palette.GetValue(id, value));
        EXPECT_EQ(value, red);
        EXPECT_EQ(palette.Schemes().Count(), 1u);
    }
    // The colour stored without a scheme is there, black, and takes a value.
    Palette& read = book->GetPalette();
    PaletteColour value = red;
    EXPECT_TRUE(read.GetValue(oldId, value));
    EXPECT_EQ(value, DefaultPaletteColour());
    EXPECT_TRUE(read.SetValue(oldId, red).IsOk());
}

TEST_F(BookWorkspaceTest, AcceptHandsTheBookToTheVisitorsBookOperation) {
    struct BookVisitor : BundleVisitor {
        int32_t VisitWorkspace(BookWorkspace& visited) override {
            seen = &visited;
            return 7;
        }
        BookWorkspace* seen = nullptr;
    } visitor;
    BookWorkspaceInterface& asInterface = *book;
    EXPECT_EQ(asInterface.Accept(visitor), 7);
    EXPECT_EQ(visitor.seen, book.get());
    BundleVisitor plain;
    EXPECT_EQ(book->Accept(plain), 1);
}

// The named texts walked step by step: in name order, and a text removed or added ahead of the
// walk is left out or met, as a fresh walk would.
TEST_F(BookWorkspaceTest, TheNamedTextsAreWalkedInNameOrderWhileTheyChange) {
    using Texts = std::vector<std::pair<std::string, std::string>>;
    EXPECT_FALSE(book->FirstNamedText());
    auto walk = [this](auto duringFirstStep) {
        Texts seen;
        auto position = book->FirstNamedText();
        for (std::string name, value; position;) {
            book->NextNamedText(position, name, value);
            seen.emplace_back(name, value);
            if (seen.size() == 1) {
                duringFirstStep();
            }
        }
        return seen;
    };
    book->SetNamedText("who", "Anna");
    book->SetNamedText("date", "May");
    book->SetNamedText("place", "Oslo");
    EXPECT_EQ(walk([] {}), (Texts{{"date", "May"}, {"place", "Oslo"}, {"who", "Anna"}}));
    EXPECT_EQ(walk([this] {
                  book->RemoveNamedText("place");
                  book->SetNamedText("title", "Notes");
              }),
              (Texts{{"date", "May"}, {"title", "Notes"}, {"who", "Anna"}}));

    // A step at none, or past the last text, changes nothing it is given.
    std::optional<std::string> none;
    std::string name = "n", value = "v";
    book->NextNamedText(none, name, value);
    std::optional<std::string> past = std::string("zzz");
    book->NextNamedText(past, name, value);
    EXPECT_FALSE(past);
    EXPECT_EQ(name + value, "nv");
}

} // namespace
