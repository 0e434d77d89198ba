#pragma once

#include "Graphic/ColourScheme.h"
#include "Graphic/PaletteTables.h"
#include "PersistentStorage/Persistent.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A book's colours: named colour entries placed in a grid, and named colour schemes that give
// every entry a value. Exactly one scheme is current once there is any; reads and most writes
// of values go to it, so switching the scheme recolours everything that refers to entries.
class Palette : public PersistentObject {
public:
    // No cell given: AddColour looks for a free one.
    static constexpr int32_t NoCell = -1;

    Palette(int32_t rows, int32_t columns);
    Palette(const Palette& other);
    Palette& operator=(const Palette& other);

    std::string_view TypeName() const override { return "Palette"; }
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // Deletes every scheme and entry; rows and columns stay.
    void Clear();
    // A palette without schemes gets one of a generated name (every entry black in it), so that
    // the colours added to it keep their values; a palette with schemes is left as it is.
    void EnsureScheme();

    // Schemes
    // An empty name generates "Palette<n>". The new scheme copies the current one (or starts
    // with the default value for every entry when none is current) and becomes current only
    // when no scheme was.
    UT_TypedError AddScheme(std::string_view name, std::string* madeName = nullptr);
    // Brings the scheme `name` of `source` in as a new current scheme, matching entries by
    // cell. The source palette is only read.
    UT_TypedError AddSchemeFrom(const Palette& source, std::string_view name);
    UT_TypedError SelectScheme(std::string_view name);
    UT_TypedError CurrentSchemeName(std::string& name) const;
    void SelectFirstScheme();
    UT_TypedError RemoveScheme(std::string_view name);
    UT_TypedError RemoveCurrentScheme();
    // Refused with SchemeExists when another scheme has the new name.
    UT_TypedError RenameCurrentScheme(std::string_view newName);

    // Entries
    UT_TypedError AddColour(std::string_view name, int32_t row, int32_t column, int32_t& id,
                            const PaletteColour* value = nullptr, int32_t shared = 0);
    UT_TypedError RemoveColour(int32_t id);
    UT_TypedError RenameColour(int32_t id, std::string_view newName);
    bool ColourName(int32_t id, std::string& name) const;
    bool ColourCell(int32_t id, int32_t& row, int32_t& column) const;
    UT_TypedError SetColourCell(int32_t id, int32_t row, int32_t column);
    bool IsShared(int32_t id, int32_t& shared) const;
    UT_TypedError SetShared(int32_t id, int32_t shared);
    // The first free cell in reading order; false with (0, 0) when the grid is full.
    bool FindFreeCell(int32_t& row, int32_t& column) const;

    // Values, in the current scheme
    bool GetValue(int32_t id, PaletteColour& value) const;
    UT_TypedError SetValue(int32_t id, const PaletteColour& value);
    bool FindValue(const PaletteColour& value, int32_t& id) const;

    const ColourScheme* CurrentScheme() const;
    const ColourSchemeTable& Schemes() const { return schemes_; }
    const ColourEntryTable& Entries() const { return entries_; }
    int32_t LastId() const { return lastId_; }
    int32_t Rows() const { return rows_; }
    int32_t Columns() const { return columns_; }
    // The grid's size; entries keep their cells (one outside the grid is shown nowhere).
    void SetGridSize(int32_t rows, int32_t columns) {
        rows_ = rows;
        columns_ = columns;
    }

private:
    ColourScheme* MutableCurrentScheme();
    // After copying: the scheme named like the source's current one, else the first.
    void SelectLike(const Palette& source);

    ColourSchemeTable schemes_;
    // The current scheme is kept by name, so that replacing or renaming schemes in the table
    // can never leave it pointing at a scheme that is gone.
    std::optional<std::string> currentScheme_;
    ColourEntryTable entries_;
    int32_t lastId_ = 0;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
};

// The palette of the open book (not owned), or null. A palette does not clear it when
// destroyed; tests reset it with SetCurrentPalette(nullptr).
void SetCurrentPalette(Palette* palette);
Palette* CurrentPalette();
