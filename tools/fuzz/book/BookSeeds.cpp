// Writes the seed of the book fuzz target:
//   book_seeds CORPUS-FOLDER
// a book file of three sections (a cover, a story through three pages, a back page with a
// group), a master behind every page, a published copy of the cover, a guide, a palette
// colour, a definition and the free values.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"
#include "BookFuzzing.h"
#include "FileStorage/StructuredStorage.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Text/Text.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

void MakeBook(BookWorkspace& book) {
    PageBundle& cover = AddSection(book, "Front", 1, true);
    PageBundle& body = AddSection(book, "Body", 3, false);
    PageBundle& back = AddSection(book, "Back", 1, false);

    auto article = std::make_unique<ArticleEntry>("Main");
    auto flow = std::make_unique<ArticleFlowEntry>("story");
    for (size_t i = 0; i < 3; ++i) {
        (void)flow->AddFlowPair(*body.GetSetRefAt(i), "story", -1);
    }
    (void)flow->SetText(std::make_unique<Text>(u"A story over three pages."));
    (void)article->AddFlow(std::move(flow));
    (void)body.AddArticle(std::move(article));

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
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: book_seeds CORPUS-FOLDER\n");
        return 2;
    }
    RegisterBookKindsOnce();
    const std::filesystem::path folder(argv[1]);
    auto book = CreateBookWorkspace();
    MakeBook(*book);
    StructuredStorage root(FileName((folder / "book-with-story-group-master-and-tables").string()),
                           StorageModeCreateReadWrite);
    if (!root.IsOk() || !book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() ||
        !root.Commit().IsOk()) {
        std::fprintf(stderr, "could not write the seed\n");
        return 1;
    }
    return 0;
}
