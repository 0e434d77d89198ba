#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookFile.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Sections/Page.h"
#include "BookWorkspaceTesting.h"
#include "Collections/MemoryStreamBuf.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/StructuredStorage.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "FontTesting/FontTest.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"
#include "Utility/UT_Utf8.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using booktest::kEnd;
using booktest::Spelt;
using sectiontest::NewSection;

ShapeItem& NewBox(std::string_view name, double x) {
    auto* item = new ShapeItem(std::make_unique<RectangleShape>(RealRect(x, 0, x + 10, 10)));
    item->SetName(name);
    return *item;
}

PageFrame& FirstFrame(const PageBundle& section, size_t index) {
    return *section.GetSetRefAt(index)->GetFrameSet()->FrameAt(0);
}

// A small book: a cover with an image frame, a body whose story runs through the text frames of
// its three pages, a back page with a group, a master with a background frame behind every
// page, and the book's guides, palette, definitions, styles and free values.
void MakeBook(BookWorkspace& book) {
    PageBundle& front = *NewSection("Front", {"cover:I"}).release();
    PageBundle& body = *NewSection("Body", {"story:T", "story:T", "story:T"}).release();
    PageBundle& back = *NewSection("Back", {"notes:T"}).release();
    for (PageBundle* section : {&front, &body, &back}) {
        ASSERT_TRUE(book.InsertBundle(*section, kEnd).IsOk());
    }

    auto article = std::make_unique<ArticleEntry>("Main");
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(flow->AddFlowPair(*body.GetSetRefAt(i), "story", -1).IsOk());
    }
    ASSERT_TRUE(flow->SetText(std::make_unique<Text>(u"A story over three pages.")).IsOk());
    ASSERT_TRUE(article->AddFlow(std::move(flow)).IsOk());
    ASSERT_TRUE(body.AddArticle(std::move(article)).IsOk());

    PageFrame& backFrame = FirstFrame(back, 0);
    ShapeItem& a = NewBox("A", 0);
    ShapeItem& b = NewBox("B", 50);
    auto& group = *new GroupItem;
    group.SetName("G");
    for (PageItem* item :
         {static_cast<PageItem*>(&a), static_cast<PageItem*>(&b), static_cast<PageItem*>(&group)}) {
        ASSERT_TRUE(backFrame.AddItem(*item).IsOk());
    }
    ASSERT_TRUE(backFrame.AddToGroup(group, a, -1).IsOk());
    ASSERT_TRUE(backFrame.AddToGroup(group, b, -1).IsOk());

    auto master = NewSection("Master", {"bg:-"});
    ASSERT_TRUE(FirstFrame(*master, 0).AddItem(NewBox("Background", 0)).IsOk());
    ASSERT_TRUE(book.SetLeadingBundle(master.get()).IsOk());
    ASSERT_TRUE(book.PublishCopy(front).IsOk());

    auto guide = std::make_unique<HorizontalGuideLine>();
    guide->SetPosition(12000.0);
    ASSERT_TRUE(book.AddGuide(std::move(guide)).IsOk());
    int32_t id = 0;
    ASSERT_TRUE(book.GetPalette().AddColour("Red", 0, 0, id).IsOk());
    ASSERT_TRUE(book.GetDefinitions()
                    .Add(std::make_unique<FunctionDefinitionRecord>("blend", "extern blend()\n"))
                    .IsOk());
    ASSERT_TRUE(book.AddStyle(std::make_unique<Style>("Caption", nullptr, "Normal")).IsOk());
    book.SetTitle("Guide");
    ASSERT_TRUE(book.SetExtraText("notes").IsOk());
    book.GetExtraProperties()["edition"] = "2";
    (void)book.SetCurrentPage(4);
    ImpositionSettings settings;
    ASSERT_TRUE(settings.SetLayoutType(3));
    ASSERT_TRUE(book.SetImpositionSettings(settings).IsOk());
}

// Saves the book afresh into a new compound file of that name.
bool SaveBook(BookWorkspace& book, const FileName& file) {
    StructuredStorage root(file, StorageModeCreateReadWrite);
    return root.IsOk() && book.SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
           root.Commit().IsOk();
}

void ExpectSameSection(const PageBundle& saved, const PageBundle& read) {
    EXPECT_EQ(read.GetName(), saved.GetName());
    ASSERT_EQ(read.GetSetRefCount(), saved.GetSetRefCount()) << saved.GetName();
    for (size_t i = 0; i < saved.GetSetRefCount(); ++i) {
        EXPECT_TRUE(read.GetSetRefAt(i)->Equals(*saved.GetSetRefAt(i))) << saved.GetName() << i;
    }
    ASSERT_EQ(read.GetArticles().Count(), saved.GetArticles().Count());
}

class BookRoundTripTest : public sectiontest::SectionsFixture {
protected:
    void TearDown() override {
        saved.reset();
        read.reset();
        sectiontest::SectionsFixture::TearDown();
    }

    std::unique_ptr<BookWorkspace> saved = CreateBookWorkspace();
    std::unique_ptr<BookWorkspace> read = CreateBookWorkspace();
};

TEST_F(BookRoundTripTest, ABookSavedIntoACompoundFileOpensEqual) {
    MakeBook(*saved);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Spelt(*saved), "Front1 Body1 Body2 Body3 Back1");
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    ASSERT_TRUE(SaveBook(*saved, file));
    // The book saved is closed before it is opened again: a section of an open book is never
    // taken to hold by a book being read. What it is compared with is the same book made anew.
    saved = CreateBookWorkspace();
    MakeBook(*saved);
    ASSERT_FALSE(HasFatalFailure());
    // Opened into a workspace that held another book.
    ASSERT_TRUE(read->InsertBundle(*NewSection("Stale", {"s:T"}).release(), kEnd).IsOk());
    ASSERT_TRUE(read->AddGuide(std::make_unique<VerticalGuideLine>()).IsOk());
    read->Initialise();
    StructuredStorage root(file, StorageModeRead);
    ASSERT_TRUE(root.IsOk());
    {
        std::unique_ptr<Storage> bookStorage;
        ASSERT_TRUE(root.OpenStorage("Book Storage", bookStorage, StorageModeRead).IsOk());
        for (const char* stream : {"Data", "ListPage", "BundleInstIds", "BundlePublishIds"}) {
            std::unique_ptr<BinaryStorageStream> member;
            EXPECT_TRUE(bookStorage->OpenStream(stream, member, StorageModeRead).IsOk()) << stream;
        }
    }
    ASSERT_TRUE(read->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());

    EXPECT_EQ(Spelt(*read), "Front1 Body1 Body2 Body3 Back1");
    ASSERT_EQ(read->GetSections()->GetCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        ExpectSameSection(*saved->GetSections()->At(i), *read->GetSections()->At(i));
    }
    ASSERT_EQ(read->GetPublishedBundles().GetCount(), 1u);
    ExpectSameSection(*saved->GetPublishedBundles().At(0), *read->GetPublishedBundles().At(0));

    const ArticleFlowEntry* story =
        read->GetSections()->At(1)->GetArticles().At(0)->FindFlow("story");
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(
        story->IsEqualTo(*saved->GetSections()->At(1)->GetArticles().At(0)->FindFlow("story")));
    ASSERT_NE(story->GetText(), nullptr);
    EXPECT_EQ(story->GetText()->ToString(), u"A story over three pages.");

    const PageBundle* master = read->GetLeadingLink()->GetBundle();
    ASSERT_NE(master, nullptr);
    ExpectSameSection(*saved->GetLeadingLink()->GetBundle(), *master);
    EXPECT_EQ(read->GetTrailingLink()->GetBundle(), nullptr);

    ASSERT_EQ(read->GetGuides().GetCount(), 1u);
    EXPECT_EQ(read->GetGuides().ElementAt(0)->GetKind(), GuideLine::Horizontal);
    EXPECT_EQ(read->GetGuides().ElementAt(0)->GetPosition(), 12000.0);
    std::string text;
    EXPECT_TRUE(read->GetPalette().ColourName(1, text));
    EXPECT_EQ(text, "Red");
    EXPECT_NE(read->GetDefinitions().Find("blend"), nullptr);
    EXPECT_EQ(read->GetDefinitions().GetCount(), 1u);
    EXPECT_TRUE(read->EnsuredStyleTable().IsEqual(saved->EnsuredStyleTable()));
    read->GetTitle(text);
    EXPECT_EQ(text, "Guide");
    ASSERT_TRUE(read->GetExtraText(text).IsOk());
    EXPECT_EQ(text, "notes");
    EXPECT_EQ(read->GetExtraProperties(), saved->GetExtraProperties());
    EXPECT_EQ(read->GetCurrentPage(), 4);
    ImpositionSettings settings;
    read->GetImpositionSettings(settings);
    EXPECT_EQ(settings.GetLayoutType(), 3);
    EXPECT_EQ(read->GetPage(5)->Imposition().GetLayoutType(), 3);
}

// The same book with its story of `wordCount` words in the fixture face, laid out through the
// three text frames of the body (each of two lines, four words a line).
void MakeLaidOutBook(BookWorkspace& book, int wordCount) {
    MakeBook(book);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto body = std::make_unique<Style>("Body", nullptr, "Normal");
    body->SetString(style_attr::FontFace, fixture::kKerned);
    body->SetMeasure(style_attr::FontSize, 4000.0);
    ASSERT_TRUE(book.AddStyle(std::move(body)).IsOk());
    ArticleFlowEntry& story = *book.GetSections()->At(1)->GetArticles().At(0)->FindFlow("story");
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        ASSERT_TRUE(story.FrameSource().SegmentAt(i)->GetFrameInterface()->SetShape(
            RectangleShape(RealRect(0, 0, 40000, 12000))));
    }
    std::u16string words;
    for (int w = 0; w < wordCount; ++w) {
        words += std::u16string(w % 3 == 0 ? u"mix" : w % 3 == 1 ? u"AV" : u"Him") + u' ';
    }
    auto text = std::make_unique<Text>(words);
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
    ASSERT_TRUE(runs.AddReference(text->PositionAt(0), "Body"));
    ASSERT_TRUE(story.SetText(std::move(text)).IsOk());
}

ArticleFlowEntry& StoryOf(BookWorkspace& book) {
    return *book.GetSections()->At(1)->GetArticles().At(0)->FindFlow("story");
}

// The story's lines as "baseline y, first x: the characters" and each frame's part of the text
// as "frame i: start-end", marked when the range is not one of the story's text (a frame drawn
// would show nothing of it).
std::string Lines(const Text& text) {
    std::string out;
    const auto* lines = dynamic_cast<const TypesettingAttributes*>(
        text.FindAttributeList(TypesettingAttributes::kKindId));
    const std::u16string characters = text.ToString();
    for (size_t l = 0; lines != nullptr && l < lines->LineCount(); ++l) {
        const TypesetLine& line = lines->LineAt(l);
        const RealPoint start = line.Baseline()->Start();
        out +=
            std::to_string(std::lround(start.y)) + "," + std::to_string(std::lround(start.x)) + ":";
        for (size_t w = 0; w < line.WordCount(); ++w) {
            const TypesetWord& word = line.WordAt(w);
            for (size_t c = 0; c < word.LetterCount(); ++c) {
                out +=
                    static_cast<char>(characters.at(static_cast<size_t>(word.StartOffset()) + c));
            }
        }
        out += "\n";
    }
    return out;
}

std::string Frames(const ArticleFlowEntry& story) {
    std::string out;
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        const FlowSegment& segment = *story.FrameSource().SegmentAt(i);
        const TextPosition start = segment.GetTextStart();
        out += "frame " + std::to_string(i) + ": " + std::to_string(start.Offset()) + "-" +
               std::to_string(segment.GetTextEnd().Offset());
        if (start.IsValid() && start.GetText() != story.GetText()) {
            out += " of another text";
        }
        out += "\n";
    }
    return out;
}

// The story reads back with the lines it was laid out in and every frame showing the characters
// it showed, and laid out again in the book opened it gives the same.
class BookLayoutRoundTripTest : public BookRoundTripTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AddFixtureFonts()); }
    void SetUp() override {
        BookRoundTripTest::SetUp();
        RegisterTypesettingKind();
        ClearFontCache();
    }
    void TearDown() override {
        BookRoundTripTest::TearDown();
        ReleaseTypesetterEngines();
        ClearFontCache();
    }
};

TEST_F(BookLayoutRoundTripTest, AStoryIsLaidOutTheSameInTheBookOpened) {
    // A story that fills every frame, one whose last frame overflows, and one that leaves the
    // last two frames empty.
    struct Case {
        int words;
        bool overflow;
        size_t emptyFrames;
    };
    for (const Case& c : {Case{24, false, 0}, Case{40, true, 0}, Case{3, false, 2}}) {
        SCOPED_TRACE(c.words);
        saved = CreateBookWorkspace();
        read = CreateBookWorkspace();
        MakeLaidOutBook(*saved, c.words);
        ASSERT_FALSE(HasFatalFailure());
        const ArticleFlowEntry& before = StoryOf(*saved);
        const std::string lines = Lines(*before.GetText());
        const std::string frames = Frames(before);
        size_t empty = 0;
        for (size_t at = 0; (at = frames.find(": -1--1", at)) != std::string::npos; ++at) {
            ++empty;
        }
        ASSERT_EQ(empty, c.emptyFrames) << frames;
        ASSERT_EQ(before.LastLayout().overflow, c.overflow);

        test_support::TempFolder tree;
        const FileName file(tree.Path() + "/book.qmk");
        ASSERT_TRUE(SaveBook(*saved, file));
        saved.reset();
        StructuredStorage root(file, StorageModeRead);
        ASSERT_TRUE(root.IsOk());
        ASSERT_TRUE(read->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
        ArticleFlowEntry& after = StoryOf(*read);
        ASSERT_NE(after.GetText(), nullptr);
        EXPECT_EQ(Lines(*after.GetText()), lines);
        EXPECT_EQ(Frames(after), frames);

        (void)after.Relayout();
        EXPECT_EQ(Lines(*after.GetText()), lines);
        EXPECT_EQ(Frames(after), frames);
    }
}

// The story's lines as they are stored.
std::string StoredLines(Text& text) {
    coll::MemoryBinaryStream stream;
    EXPECT_TRUE(
        text.GetAttributeList(TypesettingAttributes::kKindId)->WriteVersioned(stream).IsOk());
    return stream.Data();
}

// A book opened keeps the lines no one has asked for in the bytes they were read from: saved
// again untouched, or after some or all of its lines were read, its story stores the lines the
// book saved stored (the rest of a story names the file it is in).
TEST_F(BookLayoutRoundTripTest, ABookOpenedAndSavedAgainStoresTheSameStory) {
    MakeLaidOutBook(*saved, 40);
    ASSERT_FALSE(HasFatalFailure());
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    ASSERT_TRUE(SaveBook(*saved, file));
    const std::string lineBytes = StoredLines(*StoryOf(*saved).GetText());
    saved.reset();
    for (const size_t linesRead : {size_t{0}, size_t{1}, size_t{1000}}) {
        SCOPED_TRACE(linesRead);
        read = CreateBookWorkspace();
        {
            StructuredStorage root(file, StorageModeRead);
            ASSERT_TRUE(root.IsOk());
            ASSERT_TRUE(read->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
        }
        Text& text = *StoryOf(*read).GetText();
        const auto& lines = dynamic_cast<const TypesettingAttributes&>(
            *text.FindAttributeList(TypesettingAttributes::kKindId));
        ASSERT_GT(lines.LineCount(), 2u);
        ASSERT_EQ(lines.StoredLineCount(), lines.LineCount());
        for (size_t l = 0; l < std::min(linesRead, lines.LineCount()); ++l) {
            (void)lines.LineAt(l);
        }
        ASSERT_TRUE(SaveBook(*read, FileName(tree.Path() + "/again.qmk")));
        EXPECT_TRUE(StoredLines(text) == lineBytes);
        read.reset();
    }
}

// Every typeset line of the stories of the book's sections, each as its baseline's start and
// end, top and bottom and its letters' parameters, to the last bit.
std::string EveryLine(BookWorkspace& book) {
    std::ostringstream out;
    out.precision(17);
    size_t lines = 0;
    for (size_t s = 0; s < book.GetSections()->GetCount(); ++s) {
        Article& articles = book.GetSections()->At(s)->GetArticles();
        for (size_t a = 0; a < articles.Count(); ++a) {
            for (const ArticleFlowEntry* flow : articles.At(a)->Flows().Flows()) {
                const Text* text = flow->GetText();
                const auto* list =
                    text == nullptr ? nullptr
                                    : dynamic_cast<const TypesettingAttributes*>(
                                          text->FindAttributeList(TypesettingAttributes::kKindId));
                for (size_t l = 0; list != nullptr && l < list->LineCount(); ++l, ++lines) {
                    const TypesetLine& line = list->LineAt(l);
                    EXPECT_NE(line.Baseline(), nullptr);
                    if (line.Baseline() == nullptr) {
                        continue;
                    }
                    const RealPoint start = line.Baseline()->Start();
                    const RealPoint end = line.Baseline()->End();
                    out << start.x << ',' << start.y << ' ' << end.x << ',' << end.y << ' '
                        << line.Top() << ' ' << line.Bottom() << ':';
                    for (size_t w = 0; w < line.WordCount(); ++w) {
                        for (const double p : line.WordAt(w).Letters().Values()) {
                            out << ' ' << p;
                        }
                    }
                    out << '\n';
                }
            }
        }
    }
    EXPECT_GT(lines, 0u);
    return out.str();
}

// A design the program wrote before a line's baseline was stored as an outline (its start and
// end, under the same line version) opens with every line, where it was written (below a search
// root) and moved; saved again, its lines are stored as outlines and read back the same.
TEST_F(BookLayoutRoundTripTest, ABookOfTheEarlierBaselineFormOpensWithItsLines) {
    const std::string fixture =
        BOOK_WORKSPACE_TEST_DIR "/fixtures/flyer-of-the-earlier-baseline-form.qmk";
    test_support::TempFolder tree;
    const std::string inPlace = tree.Folder("designs") + "/market-day-flyer.qmk";
    const std::string moved = tree.Path() + "/moved.qmk";
    std::filesystem::copy_file(fixture, inPlace);
    std::filesystem::copy_file(fixture, moved);
    const fs_testing::RootsGuard roots{tree.Path()};
    std::string written;
    for (const std::string& path : {inPlace, moved}) {
        SCOPED_TRACE(path);
        read = CreateBookWorkspace();
        ASSERT_TRUE(OpenBookFile(*read, FileName(path)).IsOk());
        const std::string lines = EveryLine(*read);
        if (written.empty()) {
            written = lines;
        }
        EXPECT_EQ(lines, written);
        const FileName again(tree.Path() + "/again.qmk");
        std::filesystem::remove(again.FullPath());
        ASSERT_TRUE(SaveBook(*read, again));
        read = CreateBookWorkspace();
        ASSERT_TRUE(OpenBookFile(*read, again).IsOk());
        EXPECT_EQ(EveryLine(*read), lines);
    }
}

// A saved book keeps the storages it was saved into, and with them its file, so that a later
// save can write back into them; once it lets them go, the file is free and the same book
// saves afresh into it, and opens whole.
// The masters a book holds are read from the file being opened, whatever path the file had when
// it was saved: a book moved and renamed (or made on another machine) opens with its masters.
TEST_F(BookRoundTripTest, AMovedBookOpensWithItsOwnMasters) {
    MakeBook(*saved);
    ASSERT_FALSE(HasFatalFailure());
    test_support::TempFolder tree;
    const std::string before = tree.Path() + "/book.qmk";
    ASSERT_TRUE(SaveBook(*saved, FileName(before)));
    saved.reset();
    const std::string after = tree.Folder("moved") + "/renamed.qmk";
    std::filesystem::rename(before, after);

    StructuredStorage root(FileName(after), StorageModeRead);
    ASSERT_TRUE(read->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
    EXPECT_EQ(Spelt(*read), "Front1 Body1 Body2 Body3 Back1");
    const BundleLink& leading = *read->GetLeadingLink();
    ASSERT_NE(leading.GetBundle(), nullptr);
    EXPECT_TRUE(leading.OwnsBundle());
    EXPECT_EQ(leading.GetBundle()->GetName(), "Master");
    EXPECT_EQ(leading.GetBundle()->GetFrameAt(0)->GetItemCount(), 1u);
}

TEST_F(BookRoundTripTest, ABookThatLetGoOfItsStoragesSavesAfreshIntoItsFile) {
    MakeBook(*saved);
    ASSERT_FALSE(HasFatalFailure());
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    const auto save = [&] { return SaveBook(*saved, file); };
    ASSERT_TRUE(save());
    EXPECT_FALSE(StructuredStorage(file, StorageModeCreateReadWrite).IsOk());
    saved->ReleaseStorage();
    ASSERT_TRUE(save());
    saved.reset();
    StructuredStorage root(file, StorageModeRead);
    ASSERT_TRUE(root.IsOk());
    ASSERT_TRUE(read->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
    EXPECT_EQ(Spelt(*read), "Front1 Body1 Body2 Body3 Back1");
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// A compound file holding one stream of the given bytes, at "Data" of "Book Storage" or at a
// name of its own.
void WriteCompoundFile(const FileName& file, bool asBook, const std::string& bytes) {
    StructuredStorage root(file, StorageModeCreateReadWrite);
    ASSERT_TRUE(root.IsOk());
    std::unique_ptr<Storage> book;
    Storage* parent = &root;
    if (asBook) {
        ASSERT_TRUE(root.OpenStorage("Book Storage", book, StorageModeCreateReadWrite).IsOk());
        parent = book.get();
    }
    std::unique_ptr<BinaryStorageStream> stream;
    ASSERT_TRUE(
        parent->OpenStream(asBook ? "Data" : "Notes", stream, StorageModeCreateWrite).IsOk());
    ASSERT_TRUE(stream->WriteBytes(bytes.data(), bytes.size()));
    stream.reset();
    if (book != nullptr) {
        ASSERT_TRUE(book->Commit().IsOk());
        book.reset();
    }
    ASSERT_TRUE(root.Commit().IsOk());
}

// A book file that is not whole is refused as damaged and the person is told so, with the file's
// name; the book before is gone and none is half read. A file that is whole opens.
TEST_F(BookRoundTripTest, ABookFileNotWholeIsRefusedAsDamagedNamingTheFile) {
    MakeBook(*saved);
    ASSERT_FALSE(HasFatalFailure());
    test_support::TempFolder tree;
    const std::string wholePath = tree.Path() + "/book.qmk";
    ASSERT_TRUE(SaveBook(*saved, FileName(wholePath)));
    saved.reset();
    const std::string whole = FileBytes(wholePath);
    std::string overwritten = whole;
    std::fill_n(overwritten.begin(), 8, 'x');

    const FileName damaged(tree.Path() + "/damaged book.qmk");
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"cut in half",
         [&] { WriteFileBytes(damaged.FullPath(), whole.substr(0, whole.size() / 2)); }},
        {"cut inside its header",
         [&] { WriteFileBytes(damaged.FullPath(), whole.substr(0, 100)); }},
        {"empty", [&] { WriteFileBytes(damaged.FullPath(), ""); }},
        {"its signature overwritten", [&] { WriteFileBytes(damaged.FullPath(), overwritten); }},
        {"a compound file with no book", [&] { WriteCompoundFile(damaged, false, "notes"); }},
        {"the book's own fields cut short", [&] { WriteCompoundFile(damaged, true, "\x01"); }},
        // Zeros read as a record of version 0.0 with empty lists: never an empty book.
        {"the book's own fields zeroed",
         [&] { WriteCompoundFile(damaged, true, std::string(256, '\0')); }},
        {"a book whose mini-stream sectors are zeroed",
         [&] {
             std::filesystem::copy_file(BOOK_WORKSPACE_TEST_DIR "/fixtures/zeroed-mini-stream.qmk",
                                        damaged.FullPath());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(damaged.FullPath());
        c.make();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(read->InsertBundle(*NewSection("Stale", {"s:T"}).release(), kEnd).IsOk());
        const UT_TypedError status = OpenBookFile(*read, damaged);
        EXPECT_EQ(status, FileStorageError(FileStorageError::Damaged));
        EXPECT_EQ(read->GetPageCount(), 0u);
        EXPECT_EQ(BookFileFailureText(status, damaged),
                  "The book file \"" + damaged.FullPath() +
                      "\" is damaged or incomplete: it cannot be opened.");
    }

    // A file that is not there is not called damaged.
    const FileName missing(tree.Path() + "/missing.qmk");
    const UT_TypedError notThere = OpenBookFile(*read, missing);
    EXPECT_EQ(notThere, FileStorageError(FileStorageError::NotFound));
    EXPECT_EQ(BookFileFailureText(notThere, missing),
              "The book file \"" + missing.FullPath() + "\" cannot be opened.");

    // The program's own text for the message, when it has one.
    FakeApplication application;
    application.strings[kBookFileDamagedMessage] = "Damaged: %s";
    EXPECT_EQ(BookFileFailureText(FileStorageError(FileStorageError::Damaged), damaged),
              "Damaged: " + damaged.FullPath());

    ASSERT_TRUE(OpenBookFile(*read, FileName(wholePath)).IsOk());
    EXPECT_EQ(Spelt(*read), "Front1 Body1 Body2 Body3 Back1");
    read->Initialise();
}

// Every storage and stream under `storage` as our reader lists them, in the lines of
// list_compound_file.py ("storage PATH", "stream PATH SIZE").
void ListTree(const std::shared_ptr<CfStorage>& storage, const std::string& prefix,
              std::vector<std::string>& lines) {
    std::vector<CfStat> children;
    ASSERT_EQ(storage->Enumerate(children), CfResult::Ok);
    for (const CfStat& child : children) {
        const std::string path = prefix + UT_Utf8FromUtf16(child.name);
        if (child.type == CfElementType::Stream) {
            lines.push_back("stream " + path + " " + std::to_string(child.size));
            continue;
        }
        lines.push_back("storage " + path);
        std::shared_ptr<CfStorage> inner;
        ASSERT_EQ(storage->OpenStorage(child.name, CfRead | CfShareExclusive, inner), CfResult::Ok);
        ListTree(inner, path + "/", lines);
    }
}

// Another reader (olefile) finds in a saved book the storages and streams ours finds, with the
// same sizes, and reads every stream through.
TEST_F(BookRoundTripTest, AnotherReaderListsTheSavedBookAsOursDoes) {
    if (::access("/usr/bin/python3", X_OK) != 0) {
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    }
    MakeBook(*saved);
    ASSERT_FALSE(HasFatalFailure());
    test_support::TempFolder tree;
    const std::string path = tree.Path() + "/book.qmk";
    ASSERT_TRUE(SaveBook(*saved, FileName(path)));
    saved.reset();

    std::vector<std::string> ours;
    {
        std::shared_ptr<CfStorage> root;
        ASSERT_EQ(CompoundFile::Open(path, CfRead | CfShareDenyWrite, root), CfResult::Ok);
        ListTree(root, "", ours);
    }
    ASSERT_FALSE(HasFatalFailure());
    std::sort(ours.begin(), ours.end());
    std::string expected;
    for (const std::string& line : ours) {
        expected += line + "\n";
    }
    // A book of sections, pages and published sections in storages of their own.
    EXPECT_NE(expected.find("storage Book Storage/BundleInst"), std::string::npos) << expected;
    EXPECT_NE(expected.find("stream Book Storage/ListPage "), std::string::npos) << expected;

    const std::string command =
        "/usr/bin/python3 " BOOK_WORKSPACE_TEST_DIR "/list_compound_file.py '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listed;
    char buffer[4096];
    for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        listed.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "python3-olefile is not installed";
    ASSERT_EQ(WEXITSTATUS(status), 0) << listed;
    EXPECT_EQ(listed, expected);
}

// Saving writes a whole new file beside the old and renames it over: a save killed at any moment
// leaves the old book or the new one, never a broken file, and the temporary it left is cleared
// by the next writer. (A saved book keeps its sections' storages, and with them the file, so
// each save is of a book made afresh.)
TEST_F(BookRoundTripTest, ASaveKilledAtAnyMomentLeavesAWholeBook) {
    test_support::TempFolder tree;
    const FileName file(tree.Path() + "/book.qmk");
    const auto save = [&file] {
        auto book = CreateBookWorkspace();
        MakeBook(*book);
        return SaveBook(*book, file);
    };
    // Kills must fall before, inside and after saves, however slow a save is on this machine
    // and under its load, so the window is a few times what one save takes here.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(save());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    const int64_t window = std::max<int64_t>(250000, 3 * took.count());
    std::mt19937 random(45);
    int replaced = 0;
    for (int round = 0; round < 200; ++round) {
        const auto before = std::filesystem::last_write_time(tree.Path() + "/book.qmk");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                (void)save();
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, window)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        replaced += std::filesystem::last_write_time(tree.Path() + "/book.qmk") != before ? 1 : 0;

        {
            StructuredStorage root(file, StorageModeRead);
            ASSERT_TRUE(root.IsOk()) << round;
            ASSERT_TRUE(read->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk()) << round;
            ASSERT_EQ(Spelt(*read), "Front1 Body1 Body2 Body3 Back1") << round;
        }
        // The book read lets go of the file before the next writer starts.
        read->Initialise();
    }
    // Some kills came after a save had ended.
    EXPECT_GT(replaced, 0);
    ASSERT_TRUE(save());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"book.qmk"});
}

} // namespace
