#pragma once

#include "FileStorage/FileName.h"
#include "Utility/UT_ReferenceResolver.h"

#include <cstdint>

// What a copy of part of a book is made for. A copy inserted into the book (an item's Clone, a
// section copied in) takes its own images with it; one published or linked from another section
// leaves them shared.
enum class CopyPurpose : int32_t { Share = 0, Insert = 1 };

// The copy context of the book model: made on the stack by an operation that copies a graph of
// book objects, passed to every copy constructor of the graph, destroyed when the copy is
// complete. Copies register under their sources and copied references are redirected to the
// copies through it (it is a reference resolver); image sources read the purpose.
class CloneContext : public UT_ReferenceResolver {
public:
    explicit CloneContext(CopyPurpose purpose = CopyPurpose::Insert) : purpose_(purpose) {}

    CopyPurpose Purpose() const { return purpose_; }
    // Where copied objects that need a file to live in are registered; empty for a copy in
    // memory.
    const FileName& GetFileName() const { return fileName_; }
    void SetFileName(const FileName& name) { fileName_ = name; }

private:
    FileName fileName_;
    CopyPurpose purpose_;
};

// Section copies know the same context by this name.
using ImageLinkHolder = CloneContext;
