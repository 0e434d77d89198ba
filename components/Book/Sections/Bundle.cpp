/*
 * Keeps an ordered list of section pointers and owns what they point at: Add and LoadMember take a
 * section in, Detach and DetachByName give it back to the caller, and Clear and DeleteByName end
 * it through DeleteSection. DeleteSection spares a section that is still counted, so code here
 * must not delete a listed one directly.
 */
#include "Book/Sections/Bundle.h"

#include "Book/BookError.h"
#include "Book/Sections/BundleVisitor.h"

#include <algorithm>

Bundle::Bundle(BookHost* owner) : owner_(owner) {}

Bundle::~Bundle() {
    Clear();
}

void Bundle::DeleteSection(PageBundle* section) {
    if (section == nullptr) {
        return;
    }
    if (section->RefCount() > 0) {
        section->SetOwned(true);
    } else {
        delete section;
    }
}

UT_TypedError Bundle::Add(PageBundle& section) {
    sections_.push_back(&section);
    section.AttachToWorkspace(owner_);
    return UT_TypedError::Ok();
}

int32_t Bundle::Accept(BundleVisitor& visitor) {
    return visitor.VisitCollection(*this);
}

int32_t Bundle::ApplyToAll(BundleVisitor& visitor) {
    int32_t result = 1;
    // The last answer comes back unchanged: answers 1 then 3 give 3, and an empty collection gives
    // 1.
    for (size_t i = 0; i < sections_.size() && result != 0; ++i) {
        result = sections_[i]->Accept(visitor);
    }
    return result;
}

PageBundle* Bundle::FindByName(std::string_view name) const {
    const auto found = std::find_if(sections_.begin(), sections_.end(),
                                    [&](const PageBundle* s) { return s->GetName() == name; });
    return found != sections_.end() ? *found : nullptr;
}

bool Bundle::Contains(const PageBundle& section) const {
    return std::find(sections_.begin(), sections_.end(), &section) != sections_.end();
}

UT_TypedError Bundle::Detach(const PageBundle& section) {
    const auto found = std::find(sections_.begin(), sections_.end(), &section);
    if (found == sections_.end()) {
        return BookError(BookError::SectionState);
    }
    // A section leaving the book lets go of its member in the book's file, which a save in
    // place then removes; should it come back (undo), it is written afresh.
    (*found)->ReleaseStorage();
    sections_.erase(found);
    return UT_TypedError::Ok();
}

PageBundle* Bundle::DetachByName(std::string_view name) {
    PageBundle* section = FindByName(name);
    if (section != nullptr) {
        (void)Detach(*section);
    }
    return section;
}

UT_TypedError Bundle::DeleteByName(std::string_view name) {
    // The call is virtual, so a derived collection's own clean-up on detaching runs before the
    // section is deleted.
    PageBundle* section = DetachByName(name);
    if (section == nullptr) {
        return BookError(BookError::SectionState);
    }
    DeleteSection(section);
    return UT_TypedError::Ok();
}

void Bundle::Clear() {
    std::vector<PageBundle*> sections;
    // The list is emptied before any deletion, so code reached from a section's destructor finds
    // no half-deleted entries here.
    sections.swap(sections_);
    for (PageBundle* section : sections) {
        DeleteSection(section);
    }
}

UT_TypedError Bundle::LoadMember(std::unique_ptr<Storage> storage, PageBundle*& element) {
    auto section = std::make_unique<PageBundle>();
    UT_TypedError status = section->AttachAndLoad(std::move(storage));
    if (status.IsOk()) {
        status = Add(*section);
    }
    // The unique_ptr owns the section until Add succeeds; release then leaves it to sections_,
    // while a failure deletes it on return and hands back null.
    element = status.IsOk() ? section.release() : nullptr;
    return status;
}
