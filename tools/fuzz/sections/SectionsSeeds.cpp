// Writes seeds for the sections fuzz target, each a section record, the page list and steps:
//   sections_seeds CORPUS-FOLDER
// a section of two pages with a story through both and a default master behind its pages, the
// pages naming its page sets, then every step once; and a section record of version 2.0, whose
// page sets would be child storages.

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "Utility/UT_StreamHelpers.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

SetRef& AddPage(PageBundle& section) {
    auto* frame = new PageFrame;
    (void)frame->AddFlow(std::make_unique<PageFlowEntry>("story"));
    (void)frame->AddFrameToFlowByName(*new TextFrameItem, "story", -1);
    auto* set = new PageFrameSet;
    set->AddFrame(*frame, -1);
    return section.AddFrameSet(*set, -1);
}

bool Save(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string SectionWithPages() {
    PageBundle section("Body");
    SetRef& first = AddPage(section);
    SetRef& second = AddPage(section);
    auto article = std::make_unique<ArticleEntry>("Main");
    auto story = std::make_unique<ArticleFlowEntry>("story");
    (void)story->AddFlowPair(first, "story", -1);
    (void)story->AddFlowPair(second, "story", -1);
    (void)article->AddFlow(std::move(story));
    (void)section.AddArticle(std::move(article));
    (void)section.GetLeadingPage();
    (void)section.SetTitle("Seed");
    const std::string record = StoredOrAbort(section);
    ListPage pages(nullptr, [] { return std::make_unique<Page>(); });
    for (SetRef* ref : {&first, &second}) {
        (void)pages.InsertPage(std::make_unique<Page>(*ref), InsertPosition::AtEnd());
    }
    coll::MemoryBinaryStream list;
    (void)pages.WriteVersioned(list);
    std::string steps;
    for (char op = 0; op < 7; ++op) {
        steps += std::string{op, 1};
    }
    return record + list.Data() + steps;
}

std::string OldRecord() {
    PageBundle section("Old");
    coll::MemoryBinaryStream record;
    record.Put(int16_t{2}).Put(int16_t{0});
    WriteString(record, section.GetName());
    (void)section.GetTrailingLink().WriteVersioned(record);
    (void)section.GetLeadingLink().WriteVersioned(record);
    (void)section.GetThumbnail().WriteVersioned(record);
    return record.Data();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sections_seeds CORPUS-FOLDER\n");
        return 2;
    }
    RegisterBookKindsOnce();
    const std::filesystem::path corpus = argv[1];
    return Save(corpus / "section-with-pages-and-every-step", SectionWithPages()) &&
                   Save(corpus / "section-record-2-0", OldRecord())
               ? 0
               : 1;
}
