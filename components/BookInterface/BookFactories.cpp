/*
 * Builds the model objects on the heap and hands them out as owning pointers. Every factory goes
 * through one template, which catches only bad_alloc, whether the allocation or the constructor
 * threw it; other exceptions pass on to the caller. Both ways of making a story end in
 * CreateArticleFlowEntryOver, which gives the story its style table.
 */
#include "BookInterface/BookFactories.h"

#include "Book/Frames/GroupItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItem.h"

#include <new>

namespace {

// A new object, or null when memory runs out.
template <class Object, class... Args>
std::unique_ptr<Object> MakeOrNull(Args&&... args) {
    try {
        return std::make_unique<Object>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<PageItemInterface> CreateTextFrameItem() {
    return MakeOrNull<TextFrameItem>();
}

std::unique_ptr<PageItemInterface> CreateImageFrameItem() {
    return MakeOrNull<ImageFrameItem>();
}

std::unique_ptr<PageItemInterface> CreateGroupItem() {
    return MakeOrNull<GroupItem>();
}

std::unique_ptr<PageFlowEntry> CreatePageFlowEntry(std::string_view name) {
    return MakeOrNull<PageFlowEntry>(std::string(name));
}

// A literal nullptr as the owner also lands here, since the owner template cannot deduce a type
// from it.
std::unique_ptr<ArticleFlowEntry> CreateArticleFlowEntry(std::string_view name, std::nullptr_t) {
    return CreateArticleFlowEntryOver(name, nullptr);
}

std::unique_ptr<ArticleFlowEntry> CreateArticleFlowEntryOver(std::string_view name,
                                                             StyleTable* table) {
    return MakeOrNull<ArticleFlowEntry>(name, table);
}
