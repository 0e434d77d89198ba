#pragma once

#include "Book/Sections/PageBundle.h"
#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class BookHost;
class BundleVisitor;

// An ordered collection of sections that the book workspace owns (the sections placed in the
// book, the published ones). The collection owns its sections and tells each one it adds which
// workspace holds it. Names compare exactly; the first section of a name wins.
//
// Deleting a section that a counted reference still holds (a section-removal record) hands it
// to its references instead: the last of them deletes it.
//
// Stored form, an id table: the stream <type name>Ids holds the count and each section's id;
// the section with id n is the child storage <type name>n. Reading stops at the first section
// that fails; the sections read before stay.
class Bundle : public PersistentIdTable<PageBundle> {
public:
    explicit Bundle(BookHost* owner);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;
    ~Bundle() override;

    // Deletes a section the collection let go of (see above).
    static void DeleteSection(PageBundle* section);

    // Does nothing: the first operation of the collection interface.
    [[nodiscard]] virtual UT_TypedError NoOperation(PageBundle*) { return UT_TypedError::Ok(); }
    [[nodiscard]] virtual UT_TypedError Add(PageBundle& section);
    virtual int32_t Accept(BundleVisitor& visitor);
    // Each section's visit in order until one answers 0; that answer, or 1 when none did.
    int32_t ApplyToAll(BundleVisitor& visitor);

    PageBundle* FindByName(std::string_view name) const;
    bool Contains(const PageBundle& section) const;
    // BookError SectionState when the section is not in the collection.
    [[nodiscard]] UT_TypedError Detach(const PageBundle& section);
    // The first section of the name, out of the collection but not deleted; null when none.
    virtual PageBundle* DetachByName(std::string_view name);
    // DetachByName, then the section is deleted; BookError SectionState when none has the name.
    [[nodiscard]] UT_TypedError DeleteByName(std::string_view name);
    void Clear();

    BookHost* GetOwner() const { return owner_; }
    size_t GetCount() const { return sections_.size(); }
    PageBundle* At(size_t index) const {
        return index < sections_.size() ? sections_[index] : nullptr;
    }

    // PersistentIdTable
    size_t Count() const override { return sections_.size(); }
    void Rewind() override { cursor_ = 0; }
    PageBundle* Next() override {
        return cursor_ < sections_.size() ? sections_[cursor_++] : nullptr;
    }
    // A section loaded whole joins through Add; one that fails is deleted.
    UT_TypedError LoadMember(std::unique_ptr<Storage> storage, PageBundle*& element) override;

private:
    std::vector<PageBundle*> sections_;
    size_t cursor_ = 0;
    BookHost* owner_;
};
