/*
 * Publishes sections by deleting the namesake before adding, directly or through a heap copy.
 */
#include "Book/Sections/BundlePublish.h"

#include "Book/Items/CloneContext.h"
#include "Book/Sections/BundleVisitor.h"

UT_TypedError BundlePublish::Publish(PageBundle& section) {
    // Without this test, DeleteByName would find the section under its own name and delete it.
    if (Contains(section)) {
        return UT_TypedError::Ok();
    }
    (void)DeleteByName(section.GetName());
    return Add(section);
}

UT_TypedError BundlePublish::PublishCopy(const PageBundle& section) {
    ImageLinkHolder context(CopyPurpose::Share);
    auto* copy = new PageBundle(section, context);
    return Publish(*copy);
}

int32_t BundlePublish::Accept(BundleVisitor& visitor) {
    return visitor.VisitPublished(*this);
}
