// Writes seeds for the story fuzz target, each the pages of a section and then a story:
//   story_seeds CORPUS-FOLDER
// two pages whose frames hold page flows and a story with text and styles running through
// both; no pages and a story holding an image; two pages and a story record of version 1.2
// whose first pair comes again at the end; two pages whose frames show parts of the story.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sets/ListSetRefs.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "Graphic/ImageHandlers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A page of one frame with the flow "story" (a text frame) and the flow "pictures" (an image
// frame).
SetRef& AddPage(ListSetRefs& pages) {
    auto* frame = new PageFrame;
    for (const char* name : {"story", "pictures"}) {
        (void)frame->AddFlow(std::make_unique<PageFlowEntry>(name));
    }
    (void)frame->AddFrameToFlowByName(*new TextFrameItem, "story", -1);
    (void)frame->AddFrameToFlowByName(*new ImageFrameItem, "pictures", -1);
    auto* set = new PageFrameSet;
    set->AddFrame(*frame, -1);
    auto* page = new SetRef(*set);
    pages.InsertAt(*page, -1);
    return *page;
}

bool Save(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TwoPagesAndAStory(bool oldRecordWithRepeat) {
    ListSetRefs pages;
    SetRef& first = AddPage(pages);
    SetRef& second = AddPage(pages);
    const std::string pageBytes = StoredOrAbort(pages);
    ArticleFlowEntry story("Main");
    (void)story.AddStyle(std::make_unique<Style>("Body", nullptr, ""));
    (void)story.AddFlowPair(first, "story", -1);
    (void)story.AddFlowPair(second, "story", -1);
    (void)story.SetText(std::make_unique<Text>(u"The story runs through two pages."));
    (void)story.SetAutoAddPages(1);
    (void)story.SetTag("seed");
    if (!oldRecordWithRepeat) {
        return pageBytes + StoredOrAbort(story);
    }
    // Version 1.2: the same parts up to the content, then two switches; the first pair again at
    // the end of the list.
    coll::MemoryBinaryStream record;
    record.Put(int16_t{1}).Put(int16_t{2});
    record.PutString("Old");
    VirtualInlineRef<StyleTable> none;
    (void)none.WriteVersioned(record);
    record.Put(int16_t{0}).Put(int16_t{0}).Put(uint32_t{3});
    for (SetRef* page : {&first, &second, &first}) {
        FlowPair pair(page, "story");
        (void)pair.WriteVersioned(record);
    }
    (void)story.Content().WriteVersioned(record);
    record.Put(int32_t{1}).Put(int32_t{0});
    return pageBytes + record.Data();
}

// The pages stored after their frames were given parts of the story's text, as a layout leaves
// them: reading the story binds the frames' ranges to the markers of its text.
std::string FramesShowingTheStory() {
    ListSetRefs pages;
    ArticleFlowEntry story("Shown");
    SetRef* shown[] = {&AddPage(pages), &AddPage(pages)};
    for (SetRef* page : shown) {
        (void)story.AddFlowPair(*page, "story", -1);
    }
    (void)story.SetText(std::make_unique<Text>(u"Each frame shows a part of the story."));
    Text& text = *story.GetText();
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        const int32_t start = 20 * i;
        story.FrameSource().SegmentAt(i)->SetTextStart(text.PositionAt(start));
        story.FrameSource().SegmentAt(i)->SetTextEnd(text.PositionAt(start + 15));
    }
    // The pages first: the story names them by the identities their record gives them.
    const std::string pageBytes = StoredOrAbort(pages);
    return pageBytes + StoredOrAbort(story);
}

std::string StoryWithAnImage() {
    ListSetRefs pages;
    const std::string pageBytes = StoredOrAbort(pages);
    ArticleFlowEntry story("Pictures");
    (void)story.SetImage(std::make_unique<Image>(FileName("/pictures/seed.png")));
    return pageBytes + StoredOrAbort(story);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: story_seeds CORPUS-FOLDER\n");
        return 2;
    }
    RegisterBookKindsOnce();
    RegisterImageHandlerKinds();
    const std::filesystem::path corpus = argv[1];
    return Save(corpus / "two-pages-and-a-story", TwoPagesAndAStory(false)) &&
                   Save(corpus / "story-with-an-image", StoryWithAnImage()) &&
                   Save(corpus / "old-record-with-a-repeated-pair", TwoPagesAndAStory(true)) &&
                   Save(corpus / "frames-showing-the-story-text", FramesShowingTheStory())
               ? 0
               : 1;
}
