#include "Book/Sections/BundleInst.h"

#include "Book/Sections/BundleVisitor.h"
#include "Book/Sections/ListPage.h"

BundleInst::BundleInst(ListPage* pageList, BookHost* owner) : Bundle(owner), pageList_(pageList) {}

UT_TypedError BundleInst::Add(PageBundle& section) {
    section.SetPageList(pageList_);
    return Bundle::Add(section);
}

UT_TypedError BundleInst::AddAt(PageBundle& section, PagePlacement placement) {
    section.SetPageList(pageList_);
    const UT_TypedError status = section.PublishSetRefs(placement);
    if (!status.IsOk()) {
        section.SetPageList(nullptr);
        return status;
    }
    return Bundle::Add(section);
}

// A section out of the book no longer knows the page list: pages it gains meanwhile would land
// in the book without it, and again when it comes back.
UT_TypedError BundleInst::Remove(PageBundle& section) {
    const UT_TypedError status = Detach(section);
    if (status.IsOk()) {
        section.SetPageList(nullptr);
        if (pageList_ != nullptr) {
            (void)pageList_->RemovePagesOfBundle(&section);
        }
    }
    return status;
}

PageBundle* BundleInst::DetachByName(std::string_view name) {
    PageBundle* section = FindByName(name);
    if (section != nullptr) {
        (void)Remove(*section);
    }
    return section;
}

UT_TypedError BundleInst::Delete(PageBundle& section) {
    const UT_TypedError status = Remove(section);
    if (status.IsOk()) {
        DeleteSection(&section);
    }
    return status;
}

int32_t BundleInst::Accept(BundleVisitor& visitor) {
    return visitor.VisitPlaced(*this);
}
