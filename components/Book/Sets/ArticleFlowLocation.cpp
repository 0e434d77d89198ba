/*
 * Finds an article flow in a book, either by its address, to give its section, article and flow
 * names, or by those names, to give the objects. Both searches run through WalkFlows, which goes
 * over sections, articles and flows in order and stops at the first flow its visitor accepts. The
 * visitor fills the outputs just before it answers true, so a failed search leaves them as they
 * were.
 */
#include "Book/Sets/ArticleFlowLocation.h"

namespace {

// Calls `visit` (section, article, flow index) for every flow of the book in order until it
// answers true; answers whether one did. `enter` filters the sections and articles walked into.
template <class EnterSection, class EnterArticle, class Visit>
bool WalkFlows(const ArticleFlowDirectory& book, EnterSection enterSection,
               EnterArticle enterArticle, Visit visit) {
    for (size_t s = 0; s < book.GetSectionCount(); ++s) {
        ArticleFlowDirectory::Section* section = book.GetSection(s);
        // A null section or one filtered out is skipped and the walk goes on, so a later section
        // of the same name is still searched.
        if (section == nullptr || !enterSection(*section)) {
            continue;
        }
        for (size_t a = 0; a < section->GetArticleCount(); ++a) {
            ArticleFlowDirectory::Article* article = section->GetArticle(a);
            if (article == nullptr || !enterArticle(*article)) {
                continue;
            }
            for (size_t f = 0; f < article->GetFlowCount(); ++f) {
                if (visit(*section, *article, f)) {
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

bool FindArticleFlowLocation(const ArticleFlowDirectory& book, const ArticleFlowEntry& flow,
                             ArticleFlowNames& names) {
    const auto any = [](const auto&) { return true; };
    return WalkFlows(book, any, any, [&](const auto& section, const auto& article, size_t f) {
        // Identity decides, so a flow of the same name elsewhere is no match.
        if (article.GetFlow(f) != &flow) {
            return false;
        }
        names = {std::string(section.GetName()), std::string(article.GetName()),
                 std::string(article.GetFlowName(f))};
        return true;
    });
}

bool FindArticleFlowByNames(const ArticleFlowDirectory& book, const ArticleFlowNames& names,
                            ArticleFlowDirectory::Section*& section,
                            ArticleFlowDirectory::Article*& article, ArticleFlowEntry*& flow) {
    return WalkFlows(
        book, [&](const auto& s) { return s.GetName() == names.section; },
        [&](const auto& a) { return a.GetName() == names.article; },
        [&](auto& s, auto& a, size_t f) {
            if (a.GetFlowName(f) != names.flow) {
                return false;
            }
            section = &s;
            article = &a;
            flow = a.GetFlow(f);
            return true;
        });
}
