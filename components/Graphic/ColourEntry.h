#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstdint>
#include <string>

// One named colour of a palette: its name (unique within the palette), its cell in the
// palette's grid and whether it has the same value in every scheme.
class ColourEntry : public PersistentObject {
public:
    ColourEntry() = default;
    ColourEntry(std::string name, int32_t row, int32_t column, int32_t shared)
        : name(std::move(name)), row(row), column(column), shared(shared) {}

    std::string_view TypeName() const override { return "ColourEntry"; }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    std::string name;
    int32_t row = 0;
    int32_t column = 0;
    int32_t shared = 0;
};
