// Writes the seeds of the book fuzz target, books made through the book workspace, and checks
// that each opens whole in the target (BookOpening.h), wherever the program runs:
//   book_seeds CORPUS-FOLDER           writes the seeds, then checks them
//   book_seeds --check CORPUS-FOLDER   checks the seeds kept there
// The seeds: three sections (a cover with an image frame, a story through three pages, a back
// page with a group), a master behind every page, a published copy of the cover, a guide, a
// palette colour, a definition and the free values; two sections whose story is laid out
// through the text frames of two pages, with a picture on the cover, a master of the book and
// one of the body; and a story section beside one whose pages show empty frames kept in storages
// of their own.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"
#include "BookOpening.h"
#include "FileStorage/ObjectRegistry.h"
#include "Font/FontCache.h"
#include "Graphic/Image.h"
#include "Graphic/Palette.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Text/Text.h"
#include "Typesetter/TypesetterEngines.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A section of pages of one frame each, every frame with the flow and one frame item.
PageBundle& AddSection(BookWorkspace& book, std::string_view name, int pages, bool image) {
    auto* section = new PageBundle(name);
    for (int i = 0; i < pages; ++i) {
        auto* frame = new PageFrame;
        (void)frame->AddFlow(std::make_unique<PageFlowEntry>("story"));
        PageItem* item = image ? static_cast<PageItem*>(new ImageFrameItem)
                               : static_cast<PageItem*>(new TextFrameItem);
        (void)frame->AddFrameToFlowByName(*item, "story", -1);
        auto* set = new PageFrameSet;
        set->AddFrame(*frame, -1);
        section->AddFrameSet(*set, -1);
    }
    (void)book.InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd});
    return *section;
}

ShapeItem& Box(double x) {
    return *new ShapeItem(std::make_unique<RectangleShape>(RealRect(x, 0, x + 10, 10)));
}

// The story of the article `name` through the "story" flows of the section's pages.
ArticleFlowEntry& AddStory(PageBundle& section, std::string_view name) {
    auto article = std::make_unique<ArticleEntry>(name);
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    for (size_t i = 0; i < section.GetSetRefCount(); ++i) {
        (void)flow->AddFlowPair(*section.GetSetRefAt(i), "story", -1);
    }
    ArticleFlowEntry& story = *flow;
    (void)article->AddFlow(std::move(flow));
    (void)section.AddArticle(std::move(article));
    return story;
}

// A one-page section holding a box, to be copied in as a master.
std::unique_ptr<PageBundle> MasterWithABox(std::string_view name) {
    auto master = std::make_unique<PageBundle>(name);
    auto* frame = new PageFrame;
    (void)frame->AddItem(Box(0));
    auto* set = new PageFrameSet;
    set->AddFrame(*frame, -1);
    master->AddFrameSet(*set, -1);
    return master;
}

bool MakeBookOfTables(BookWorkspace& book) {
    PageBundle& cover = AddSection(book, "Front", 1, true);
    PageBundle& body = AddSection(book, "Body", 3, false);
    PageBundle& back = AddSection(book, "Back", 1, false);
    (void)AddStory(body, "Main").SetText(std::make_unique<Text>(u"A story over three pages."));

    PageFrame& frame = *back.GetFrameAt(0);
    ShapeItem& a = Box(0);
    ShapeItem& b = Box(50);
    auto& group = *new GroupItem;
    (void)frame.AddItem(a);
    (void)frame.AddItem(b);
    (void)frame.AddItem(group);
    (void)frame.AddToGroup(group, a, -1);
    (void)frame.AddToGroup(group, b, -1);

    (void)book.GetLeadingPage();
    (void)book.PublishCopy(cover);
    auto guide = std::make_unique<HorizontalGuideLine>();
    guide->SetPosition(12000.0);
    (void)book.AddGuide(std::move(guide));
    int32_t id = 0;
    (void)book.GetPalette().AddColour("Red", 0, 0, id);
    (void)book.GetDefinitions().Add(
        std::make_unique<FunctionDefinitionRecord>("blend", "extern blend()\n"));
    book.SetTitle("Guide");
    (void)book.SetExtraText("notes");
    book.GetExtraProperties()["edition"] = "2";
    (void)book.SetCurrentPage(4);
    return true;
}

// The body's story is laid out in the default face, so the book stores the lines of its text;
// false when it was not.
bool MakeLaidOutBook(BookWorkspace& book) {
    PageBundle& cover = AddSection(book, "Cover", 1, true);
    PageBundle& body = AddSection(book, "Body", 2, false);
    (void)AddStory(cover, "Pictures")
        .SetImage(std::make_unique<Image>(FileName("/pictures/cover.png")));
    ArticleFlowEntry& story = AddStory(body, "Main");
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        (void)story.FrameSource().SegmentAt(i)->GetFrameInterface()->SetShape(
            RectangleShape(RealRect(0, 0, 40000, 12000)));
    }
    (void)story.SetText(std::make_unique<Text>(
        u"A short story laid out through the text frames of two pages, long enough to need "
        u"more than one line in each of them."));
    (void)story.Relayout();
    (void)book.SetLeadingBundle(MasterWithABox("Book master").get());
    (void)body.GetLeadingLink().SetBundle(MasterWithABox("Body master").get());
    const auto* lines = dynamic_cast<const TypesettingAttributes*>(
        story.GetText()->FindAttributeList(TypesettingAttributes::kKindId));
    return lines != nullptr && lines->LineCount() > 1;
}

// The name the target gives the root of a file it opens from memory, and so the names a reader
// finds beside the streams it reads when a seed names its storages that way.
FileName NameAsOpened(std::initializer_list<std::string_view> components) {
    FileName name(".", 1);
    for (std::string_view component : components) {
        name.Append(component);
    }
    return name;
}

// The section "Blank" is stored under its id as "BundleInst900"; its pages' frames are empty and
// each kept in a storage of its own beside the section's record ("PageFrame1", "PageFrame2"),
// which the sets name by reference: the older way of keeping frames.
constexpr int32_t kBlankSectionId = 900;
constexpr std::string_view kBlankSectionMember = "BundleInst900";

bool MakeBookOfBlankFrames(BookWorkspace& book) {
    PageBundle& body = AddSection(book, "Body", 2, false);
    (void)AddStory(body, "Main").SetText(std::make_unique<Text>(u"A story beside blank pages."));
    auto* blank = new PageBundle("Blank");
    blank->SetFileNameAndId(NameAsOpened({}), kBlankSectionId);
    for (int32_t id : {1, 2}) {
        // Only counted by its set, and owned: it goes with the set.
        auto* frame = new PageFrame;
        frame->SetOwned(true);
        frame->SetName("blank " + std::to_string(id));
        frame->SetFileNameAndId(NameAsOpened({BookWorkspace::kStorageName, kBlankSectionMember,
                                              "PageFrame" + std::to_string(id)}),
                                id);
        auto* set = new PageFrameSet;
        set->AddFrameReference(*frame, -1);
        blank->AddFrameSet(*set, -1);
    }
    (void)book.InsertBundle(*blank, {PagePlacement::kNoPage, PagePlacement::AtEnd});
    (void)book.GetLeadingPage();
    return true;
}

// Once the book is saved: each blank frame into its storage beside the section's record.
bool SaveBlankFrames(BookWorkspace& book) {
    PageBundle* blank = nullptr;
    for (size_t i = 0; i < book.GetSections()->GetCount(); ++i) {
        if (book.GetSections()->At(i)->GetName() == "Blank") {
            blank = book.GetSections()->At(i);
        }
    }
    Storage* storage = blank != nullptr ? blank->AttachedStorage() : nullptr;
    if (storage == nullptr ||
        !FileNameEqual(storage->GetFileName(),
                       NameAsOpened({BookWorkspace::kStorageName, kBlankSectionMember}))) {
        return false;
    }
    bool saved = true;
    for (size_t i = 0; i < blank->GetSetRefCount(); ++i) {
        PageFrame* frame = blank->GetFrameAt(i);
        if (frame == nullptr) {
            return false;
        }
        saved = saved &&
                frame->SaveToStorage(*storage, "PageFrame" + std::to_string(i + 1), false).IsOk();
        frame->ReleaseStorage();
    }
    return saved;
}

struct Seed {
    const char* name;
    bool (*make)(BookWorkspace&);
    uint32_t pages;
    size_t sections;
    // What is written once the book is saved, into the storages the book has then; its file's
    // names are then those the target gives it (NameAsOpened).
    bool (*finish)(BookWorkspace&) = nullptr;
};

const Seed kSeeds[] = {
    {"book-with-story-group-master-and-tables", &MakeBookOfTables, 5, 3},
    {"laid-out-story-image-two-sections-masters", &MakeLaidOutBook, 3, 2},
    {"empty-page-frames-in-storages-of-their-own", &MakeBookOfBlankFrames, 4, 2, &SaveBlankFrames},
};

bool Write(const Seed& seed, const std::filesystem::path& folder) {
    auto book = CreateBookWorkspace();
    if (!seed.make(*book)) {
        return false;
    }
    StructuredStorage root(FileName((folder / seed.name).string()), StorageModeCreateReadWrite);
    if (seed.finish != nullptr) {
        root.SetFileName(NameAsOpened({}));
    }
    return root.IsOk() && book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
           (seed.finish == nullptr || seed.finish(*book)) && root.Commit().IsOk();
}

// Opened from its bytes with no book of the program open, as the target opens it.
bool OpensWhole(const Seed& seed, const std::filesystem::path& folder) {
    std::ifstream in(folder / seed.name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ObjectRegistry::ResetAllForTest();
    const book_fuzz::OpenedBook opened = book_fuzz::OpenBook(bytes);
    SetCurrentPalette(nullptr);
    ObjectRegistry::ResetAllForTest();
    const bool whole = opened.opened && opened.pages == seed.pages &&
                       opened.sections == seed.sections && opened.leadingMaster;
    if (!whole) {
        std::fprintf(stderr, "the seed %s does not open whole\n", seed.name);
    }
    return whole;
}

} // namespace

int main(int argc, char** argv) {
    const bool checkOnly = argc == 3 && std::string_view(argv[1]) == "--check";
    if (argc != 2 && !checkOnly) {
        std::fprintf(stderr, "usage: book_seeds [--check] CORPUS-FOLDER\n");
        return 2;
    }
    RegisterBookKindsOnce();
    const std::filesystem::path folder(argv[argc - 1]);
    int failures = 0;
    for (const Seed& seed : kSeeds) {
        if (!checkOnly && !Write(seed, folder)) {
            std::fprintf(stderr, "could not write the seed %s\n", seed.name);
            ++failures;
        } else if (!OpensWhole(seed, folder)) {
            ++failures;
        }
    }
    ReleaseTypesetterEngines();
    ClearFontCache();
    return failures == 0 ? 0 : 1;
}
