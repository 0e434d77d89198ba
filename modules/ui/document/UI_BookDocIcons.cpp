// The document's part in the workspace: the icon list the workspace view binds to it, the
// selected icon, and icons for content a layout left over.

#include "ui/document/UI_BookDoc.h"

#include "ui/document/UI_WSIcon.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlow.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "BookInterface/BookIteratorAdapters.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Text/Text.h"

#include <algorithm>

namespace {

// One story of an article a layout handed back, as the workspace asks of it.
class LeftoverStory final : public UI_LeftoverContent {
public:
    // Only a reference is kept, so the story must outlive this object; PutOnWorkspace uses it as a
    // temporary within one expression.
    explicit LeftoverStory(const ArticleFlowEntry& story) : story_(story) {}

    bool IsText() const override { return story_.HasText(); }
    const Text* GetText() const override { return story_.GetText(); }
    // Text wins: a story that has text does not count as an image, even when it also names an
    // image file.
    bool IsImage() const override { return !IsText() && !ImageFileName().empty(); }
    // The file name stored with the story comes first, then the name its image reports; the result
    // is empty when there is neither.
    std::string ImageFileName() const override {
        FileName name;
        story_.GetImageFileName(name);
        if (!name.FullPath().empty()) {
            return name.FullPath();
        }
        Image* image = story_.GetImage();
        return image != nullptr ? image->EffectiveFileName() : std::string();
    }

private:
    const ArticleFlowEntry& story_;
};

} // namespace

// Returns null for content that is neither text nor a named image, which InsertIcon takes as
// nothing to insert.
std::unique_ptr<UI_WSIcon> UI_BookDoc::MakeIconForItem(const UI_LeftoverContent& item) {
    if (item.IsText() && item.GetText() != nullptr) {
        // The icon holds the text, so that putting it on the workspace loses nothing.
        return std::make_unique<UI_WSTextIcon>(std::make_unique<Text>(*item.GetText()));
    }
    if (item.IsImage() && !item.ImageFileName().empty()) {
        return std::make_unique<UI_WSImageIcon>(
            std::make_unique<Image>(FileName(item.ImageFileName())));
    }
    return nullptr;
}

// The icon is taken by value, so a refused icon is destroyed here. New icons go to the front of
// the list.
bool UI_BookDoc::InsertIcon(UI_WSIconList* list, std::unique_ptr<UI_WSIcon> icon) {
    if (list == nullptr || !icon) {
        return false;
    }
    list->push_front(std::move(icon));
    return true;
}

// Counts only the icons that really went in: three stories of which one has neither text nor image
// give 2. With no list bound the count stays 0.
int32_t UI_BookDoc::PutOnWorkspace(const std::vector<std::unique_ptr<ArticleEntry>>& leftovers) {
    int32_t made = 0;
    for (const auto& article : leftovers) {
        ArticleFlowIteratorHandle stories(*article);
        while (const ArticleFlowEntry* story = stories.NextItem()) {
            if (InsertIcon(iconList_, MakeIconForItem(LeftoverStory(*story)))) {
                ++made;
            }
        }
    }
    return made;
}

// Hands ownership of the icon to the caller, or returns null and changes nothing when the icon is
// not in the list.
std::unique_ptr<UI_WSIcon> UI_BookDoc::RemoveIconFromList(UI_WSIconList* list,
                                                          const UI_WSIcon* icon) {
    if (list == nullptr || icon == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(list->begin(), list->end(),
                                    [icon](const auto& entry) { return entry.get() == icon; });
    if (found == list->end()) {
        return nullptr;
    }
    // The icon is moved out before the erase, which then destroys only an empty pointer.
    std::unique_ptr<UI_WSIcon> removed = std::move(*found);
    list->erase(found);
    selectedIcon_ = nullptr;
    return removed;
}

// Compares addresses without following selectedIcon_, so a selection that is not in this list
// simply yields null.
UI_WSIcon* UI_BookDoc::FindSelectedIcon(const UI_WSIconList* list) const {
    if (list == nullptr || selectedIcon_ == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(list->rbegin(), list->rend(), [this](const auto& entry) {
        return entry.get() == selectedIcon_;
    });
    return found != list->rend() ? found->get() : nullptr;
}

void UI_BookDoc::DeleteAllIcons(UI_WSIconList* list) {
    if (list != nullptr) {
        list->clear();
    }
    selectedIcon_ = nullptr;
}
