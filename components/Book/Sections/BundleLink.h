#pragma once

#include "Book/Sections/BundleRef.h"
#include "PersistentStorage/Persistent.h"
#include "Utility/UT_TypedError.h"

#include <memory>

class BookHost;
class FrameNode;
class Page;
class PageBundle;
class UT_ReferenceResolver;

// Ties a master section to the place its frames are drawn: the book and every section have two,
// one for the frames drawn behind their pages and one for those drawn in front. The link
// normally owns its section and keeps a page made from the section's first page set, so that
// the master can be edited like a page; the first time that page is asked for, a link without
// a section builds the default structure ("BackForeBundle": one page set of one frame, one
// article "Article1").
//
// Stored form (version 0.0): the section handle, versioned (see BundleRef); a master whose file
// is missing keeps its place in the stored form.
class BundleLink final : public PersistentObject {
public:
    explicit BundleLink(BookHost* workspace = nullptr);
    // The workspace, and a copy of the section the source owns (or the source's section when it
    // only refers to one, or its copy when the same copy makes one); the page is made on demand.
    BundleLink(const BundleLink& source, UT_ReferenceResolver& context);
    BundleLink(const BundleLink&) = delete;
    BundleLink& operator=(const BundleLink&) = delete;
    ~BundleLink() override;

    static constexpr std::string_view kDefaultBundleName = "BackForeBundle";
    static constexpr std::string_view kDefaultArticleName = "Article1";

    // A link read whole makes its page and joins its section to the workspace; one that fails
    // holds no section and makes no page.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // The master page; the default structure is built first when there is none.
    Page* GetPage();
    // Replaces any section by the default structure.
    void BuildDefault();
    // The page becomes one made from the section's first page set, or none.
    void CreatePage();
    // A copy of the section, which must have exactly one page set that it holds itself,
    // replaces the link's; null clears the link. BookError WrongBundleLink for any other
    // section (one that only counts a page set held elsewhere among them), and nothing changes.
    [[nodiscard]] UT_TypedError SetBundle(const PageBundle* bundle);
    // No section and no page.
    void Reset();
    void SetWorkspace(BookHost* workspace);
    void AttachBundleToWorkspace();
    // The frame tree of the frame the section's first page set shows; null without one.
    FrameNode* GetLinkedFrame() const;

    PageBundle* GetBundle() const { return bundleRef_.Get(); }
    bool OwnsBundle() const { return bundleRef_.HoldsInline(); }
    // A master kept in another book file that was not there when the link was read: the link
    // draws nothing but still names it, and saves it so.
    const std::optional<BundleRef::Missing>& GetMissing() const { return bundleRef_.GetMissing(); }
    BookHost* GetWorkspace() const { return workspace_; }

private:
    BundleRef bundleRef_;
    std::unique_ptr<Page> page_;
    BookHost* workspace_ = nullptr;
};
