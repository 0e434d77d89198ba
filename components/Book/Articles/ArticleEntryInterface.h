#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ArticleFlowEntry;

// What is asked of an article from outside the section: its stories by name and its own name.
class ArticleEntryInterface {
public:
    virtual ~ArticleEntryInterface() = default;

    // The story joins under its name; one of the same name is replaced and deleted.
    [[nodiscard]] virtual UT_TypedError AddFlow(std::unique_ptr<ArticleFlowEntry> flow) = 0;
    // Null when the article has no story of that name.
    virtual ArticleFlowEntry* FindFlow(std::string_view name) const = 0;
    virtual int32_t FlowCount() const = 0;
    virtual const std::string& NameRef() const = 0;
};
