#pragma once

#include "Book/Sections/Bundle.h"

// The published sections: kept by name for later use. Publishing replaces the section of the
// same name.
class BundlePublish final : public Bundle {
public:
    explicit BundlePublish(BookHost* owner) : Bundle(owner) {}

    std::string_view TypeName() const override { return "BundlePublish"; }

    // The namesake is deleted and the section joins at the end. Publishing a section that is
    // already here changes nothing.
    [[nodiscard]] UT_TypedError Publish(PageBundle& section);
    // Publishes a copy made for sharing; the caller keeps the section.
    [[nodiscard]] UT_TypedError PublishCopy(const PageBundle& section);
    int32_t Accept(BundleVisitor& visitor) override;
};
