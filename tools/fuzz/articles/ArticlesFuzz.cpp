// Reads a section's articles from arbitrary bytes: an "Article" list whose articles hold their
// stories. What was read is written and read back to equal articles, copied, matched against
// its copy, walked and looked up by every story's name (after renaming every other story), and
// laid out. Readers must only ever return a status: no crash, no read out of bounds, no
// allocation beyond the input, and nothing left alive.

#include "Book/Articles/Article.h"
#include "Book/Articles/ArticleFlowIterator.h"
#include "Book/Items/CloneContext.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Every story is found under its name; every other one is renamed and found under its new name.
void LookUp(ArticleEntry& article) {
    int n = 0;
    for (ArticleFlowEntry* flow : article.Flows().Flows()) {
        if (n++ % 2 == 1) {
            (void)flow->SetName(flow->NameRef() + "'");
        }
    }
    for (ArticleFlowIterator it(article.Flows()); it.Current() != nullptr; it.Next()) {
        ArticleFlowEntry* found = article.FindFlow(it.Current()->NameRef());
        if (found == nullptr || found->NameRef() != it.Current()->NameRef()) {
            std::abort();
        }
    }
}

void ReadArticles(coll::BinaryInStream& in) {
    Article articles;
    if (!articles.ReadVersioned(in).IsOk()) {
        return;
    }
    // Read back, the articles hold equal stories. (Not the same bytes: a text with style
    // references reads back with a higher marker counter.)
    {
        const std::string first = StoredOrAbort(articles);
        Article back;
        coll::MemoryBinaryStream again(first);
        if (!back.ReadVersioned(again).IsOk() || back.Count() != articles.Count()) {
            std::abort();
        }
        for (size_t i = 0; i < articles.Count(); ++i) {
            if (back.At(i)->NameRef() != articles.At(i)->NameRef() ||
                !back.At(i)->Flows().IsEqualTo(articles.At(i)->Flows())) {
                std::abort();
            }
        }
    }
    std::unique_ptr<Article> copied;
    {
        CloneContext context;
        copied = std::make_unique<Article>(articles, context);
    }
    std::unique_ptr<Article> working = Article::WorkingList(*copied);
    for (size_t i = 0; i < articles.Count(); ++i) {
        ArticleEntry& article = *articles.At(i);
        if (ArticleEntry* match = working->BestMatchFor(article)) {
            (void)article.TakeOverContentFrom(*match, ArticleFlow());
        }
        (void)article.RelayoutAll();
        LookUp(article);
        article.RemoveUnplacedFlows();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    coll::MemoryBinaryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
    ReadArticles(in);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
