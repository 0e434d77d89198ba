#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>

class ArticleEntry;
class Page;
class PageBundle;
class PageFrame;
class SetRef;
class ThumbnailImage;

// A section as the rest of the program holds it: its names and texts, its page sets, its
// articles, its two master pages and the layout of its stories. Positions are 0-based insert
// indices; -1 or any index past the end appends.
class PageBundleInterface {
public:
    virtual ~PageBundleInterface() = default;

    virtual const std::string& GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual void SetThumbnail(const ThumbnailImage& thumbnail) = 0;
    // The section takes the reference over and publishes its page.
    [[nodiscard]] virtual UT_TypedError AddSetRef(SetRef& ref, int32_t position) = 0;
    [[nodiscard]] virtual UT_TypedError AddArticle(std::unique_ptr<ArticleEntry> article) = 0;
    // BookError NoSuchArticle when the article is not the section's.
    [[nodiscard]] virtual UT_TypedError RemoveArticle(const ArticleEntry& article) = 0;
    // Stories that reach no page flow are dropped, then page flows without segments.
    [[nodiscard]] virtual UT_TypedError CleanUpFlows() = 0;
    [[nodiscard]] virtual UT_TypedError ReflowArticles() = 0;
    // Only the stories waiting for a layout.
    [[nodiscard]] virtual UT_TypedError ReflowMarkedArticles() = 0;
    // The master pages, each built with its default structure on first use.
    virtual Page* GetTrailingPage() = 0;
    virtual Page* GetLeadingPage() = 0;
    virtual ThumbnailImage& GetThumbnail() = 0;
    virtual uint32_t GetSetRefCount() const = 0;
    // The frame the page set at the index shows; null past the end.
    virtual PageFrame* GetFrameAt(size_t index) const = 0;
    // The title when there is one (true), else the name (false).
    virtual bool GetTitle(std::string& title) const = 0;
    // True when the new title is not empty.
    virtual bool SetTitle(const std::string& title) = 0;
    virtual void GetNameText(std::string& name) const = 0;
    virtual void SetDescription(const std::string& description) = 0;
    virtual void GetDescription(std::string& description) const = 0;
    virtual PageBundle& GetBundle() = 0;
};
