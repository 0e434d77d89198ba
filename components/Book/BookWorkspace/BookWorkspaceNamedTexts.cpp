#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/PageBundleArticleIterator.h"
#include "Text/Text.h"

#include <vector>

// A named text that changes value lets go of the ranges stories tied to it: their characters
// stay as they are (a range's shown value is not the book's to recompute), and the stories are
// laid out again.
void BookWorkspace::SetNamedText(std::string_view name, std::string_view value) {
    auto& texts = EnsuredStyleTable().StringMap();
    const std::string key(name);
    const bool existed = texts.contains(key);
    texts[key] = value;
    if (existed) {
        VisitStoryTexts([&](Text& text) { return text.ReleaseNamedItems(name); });
    }
}

void BookWorkspace::RemoveNamedText(std::string_view name) {
    if (styleTable_.Get() != nullptr && styleTable_->StringMap().erase(std::string(name)) > 0) {
        VisitStoryTexts([&](Text& text) { return text.DeleteNamedItems(name); });
    }
}

const std::map<std::string, std::string>& BookWorkspace::GetNamedTexts() {
    return EnsuredStyleTable().StringMap();
}

// The place is a name, not an iterator, so that a text set or removed between two steps never
// leaves the walk holding a dead entry: the next step goes on from the first name at or after it.
BookWorkspaceInterface::NamedTextPosition BookWorkspace::FirstNamedText() const {
    if (styleTable_.Get() == nullptr || styleTable_->StringMap().empty()) {
        return std::nullopt;
    }
    return styleTable_->StringMap().begin()->first;
}

void BookWorkspace::NextNamedText(NamedTextPosition& position, std::string& name,
                                  std::string& value) const {
    if (!position) {
        return;
    }
    if (styleTable_.Get() == nullptr) {
        position.reset();
        return;
    }
    const auto& texts = styleTable_->StringMap();
    auto at = texts.lower_bound(*position);
    if (at == texts.end()) {
        position.reset();
        return;
    }
    name = at->first;
    value = at->second;
    ++at;
    position = at != texts.end() ? std::optional<std::string>(at->first) : std::nullopt;
}

// Every story of the sections and of every master, each once; an article whose text changed is
// laid out again.
void BookWorkspace::VisitStoryTexts(const std::function<bool(Text&)>& step) {
    std::vector<PageBundle*> bundles;
    auto addMaster = [&bundles](const BundleLink& link) {
        if (PageBundle* master = link.GetBundle()) {
            bundles.push_back(master);
        }
    };
    addMaster(leadingLink_);
    addMaster(trailingLink_);
    for (size_t i = 0; i < sections_.GetCount(); ++i) {
        PageBundle* section = sections_.At(i);
        bundles.push_back(section);
        addMaster(section->GetLeadingLink());
        addMaster(section->GetTrailingLink());
    }
    for (PageBundle* bundle : bundles) {
        PageBundle::ArticleIterator articles(*bundle);
        while (ArticleEntry* entry = articles.NextEntry()) {
            ArticleEntry& article = *entry;
            bool changed = false;
            article.Flows().Rewind();
            while (ArticleFlowEntry* flow = article.Flows().Next()) {
                if (Text* text = flow->GetText()) {
                    changed = step(*text) || changed;
                }
            }
            if (changed) {
                (void)article.RelayoutAll();
            }
        }
    }
}
