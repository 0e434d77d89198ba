#include "Book/Sections/BundleLink.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "PersistentStorage/InlineRefVector.h"

BundleLink::BundleLink(BookHost* workspace) : workspace_(workspace) {
    bundleRef_.SetLink(this);
}

BundleLink::BundleLink(const BundleLink& source, UT_ReferenceResolver& context)
    : PersistentObject(source), workspace_(source.workspace_) {
    bundleRef_.SetLink(this);
    TakeCopyOf(bundleRef_, source.bundleRef_, context);
    if (!bundleRef_) {
        bundleRef_.TakeMissing(source.bundleRef_);
    }
    AttachBundleToWorkspace();
}

BundleLink::~BundleLink() {
    page_.reset();
}

// A section made while reading whose masters lead back here is let go: the links would go round
// for ever.
UT_TypedError BundleLink::Read(coll::BinaryInStream& in) {
    page_.reset();
    UT_TypedError status = bundleRef_.ReadVersioned(in);
    if (status.IsOk() && bundleRef_ && bundleRef_->LeadsTo(*this)) {
        status = BookError(BookError::WrongBundleLink);
    }
    if (status.IsOk()) {
        CreatePage();
        AttachBundleToWorkspace();
    } else {
        bundleRef_.AssignPointer(nullptr);
    }
    return status;
}

UT_TypedError BundleLink::Write(coll::BinaryOutStream& out, bool inPlace) {
    return bundleRef_.WriteVersioned(out, inPlace);
}

Page* BundleLink::GetPage() {
    if (page_ == nullptr) {
        BuildDefault();
    }
    return page_.get();
}

void BundleLink::BuildDefault() {
    page_.reset();
    bundleRef_.AssignPointer(nullptr);
    auto bundle = std::make_unique<PageBundle>(kDefaultBundleName);
    auto* set = new PageFrameSet;
    auto* ref = new SetRef(*set);
    set->AddFrame(*new PageFrame, -1);
    (void)bundle->AddSetRef(*ref, -1);
    (void)bundle->AddArticle(std::make_unique<ArticleEntry>(kDefaultArticleName));
    bundleRef_.AssignPointer(bundle.release());
    CreatePage();
    AttachBundleToWorkspace();
}

void BundleLink::CreatePage() {
    page_.reset();
    SetRef* first = bundleRef_ ? bundleRef_->GetSetRefAt(0) : nullptr;
    if (first != nullptr) {
        page_ = std::make_unique<Page>(*first);
    }
}

// A failed replacement keeps the page too: views may be showing it.
UT_TypedError BundleLink::SetBundle(const PageBundle* bundle) {
    if (bundle != nullptr && bundle->GetSetRefCount() != 1) {
        return BookError(BookError::WrongBundleLink);
    }
    // The copy is made before the link lets go: the section given may be the link's own.
    std::unique_ptr<PageBundle> copy;
    if (bundle != nullptr) {
        CloneContext context(CopyPurpose::Share);
        copy = std::make_unique<PageBundle>(*bundle, context);
        // A page set the copy only counts is another section's: the master page would take
        // over the page of that section's reference.
        const SetRef* first = copy->GetSetRefAt(0);
        if (first == nullptr || first->GetBundle() != copy.get()) {
            return BookError(BookError::WrongBundleLink);
        }
    }
    page_.reset();
    bundleRef_.AssignPointer(copy.release());
    AttachBundleToWorkspace();
    CreatePage();
    return UT_TypedError::Ok();
}

void BundleLink::Reset() {
    page_.reset();
    bundleRef_.AssignPointer(nullptr);
}

void BundleLink::SetWorkspace(BookHost* workspace) {
    workspace_ = workspace;
    AttachBundleToWorkspace();
}

void BundleLink::AttachBundleToWorkspace() {
    if (bundleRef_) {
        bundleRef_->AttachToWorkspace(workspace_);
    }
}

FrameNode* BundleLink::GetLinkedFrame() const {
    PageFrame* frame = bundleRef_ ? bundleRef_->GetFrameAt(0) : nullptr;
    return frame != nullptr ? &frame->GetFrameTree() : nullptr;
}
