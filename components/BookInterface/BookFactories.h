#pragma once

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/PageItemInterface.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <string_view>

// The model objects the user interface makes, each handed to the caller, or null when memory
// runs out. The workspace of a new book is CreateBookWorkspace (BookWorkspace.h).

// New items (text frame, image frame, group), as their item interface.
std::unique_ptr<PageItemInterface> CreateTextFrameItem();
std::unique_ptr<PageItemInterface> CreateImageFrameItem();
std::unique_ptr<PageItemInterface> CreateGroupItem();

std::unique_ptr<PageFlowEntry> CreatePageFlowEntry(std::string_view name);

// What can own the style table of a new story: an object answering a counted reference to its
// table (page items, the book workspace).
template <class Owner>
concept StyleTableOwner = requires(Owner& owner) {
    { owner.GetStyleTableRef().Get() } -> std::convertible_to<StyleTable*>;
};

// A story of the name whose table falls back on nothing: its styles are only its own until an
// article links it to the book's.
std::unique_ptr<ArticleFlowEntry> CreateArticleFlowEntry(std::string_view name,
                                                         std::nullptr_t = nullptr);
std::unique_ptr<ArticleFlowEntry> CreateArticleFlowEntryOver(std::string_view name,
                                                             StyleTable* table);
// A story of the name whose table falls back on the owner's table (null: as above).
template <StyleTableOwner Owner>
std::unique_ptr<ArticleFlowEntry> CreateArticleFlowEntry(std::string_view name, Owner* owner) {
    if (owner == nullptr) {
        return CreateArticleFlowEntry(name);
    }
    // The reference holds the table while the story links to it, and goes with this call.
    const auto table = owner->GetStyleTableRef();
    return CreateArticleFlowEntryOver(name, table.Get());
}
