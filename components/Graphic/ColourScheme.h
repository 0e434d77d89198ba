#pragma once

#include "Collections/BucketTable.h"
#include "Graphic/PaletteTables.h"
#include "PersistentStorage/Persistent.h"

#include <memory>
#include <optional>
#include <string>

// A named set of colour values, one for each entry of its palette.
class ColourScheme : public PersistentObject {
public:
    ColourScheme() = default;
    explicit ColourScheme(std::string name) : name(std::move(name)) {}

    std::string_view TypeName() const override { return "ColourScheme"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    // A scheme stored before 1.1 has no description. The status is that of the values.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // GraphicError NoSuchColour when the scheme has no value for the id.
    UT_TypedError RemoveValue(int32_t id);
    std::optional<int32_t> FindIdByValue(const PaletteColour& value) const {
        return values.FindIdByValue(value);
    }

    std::string name;
    PaletteColourTable values;
    std::string description;
};

struct SchemeNameHash {
    uint32_t operator()(const std::string& name) const { return HashString(name); }
};

// A palette's schemes by name, owned. Stored as a list: an unsigned 32-bit count, then each
// scheme versioned, in table order.
class ColourSchemeTable : public PersistentObject {
public:
    using Table = coll::BucketTable<std::string, std::unique_ptr<ColourScheme>, SchemeNameHash>;

    ColourSchemeTable() : table_(PaletteTableBuckets) {}
    // A copy of every scheme of the other, walked in table order.
    ColourSchemeTable(const ColourSchemeTable& other);
    ColourSchemeTable& operator=(const ColourSchemeTable& other);

    std::string_view TypeName() const override { return "ColourSchemeTable"; }
    // Reads the count and then the schemes, stopping at the first that fails; a scheme read
    // under a name already present replaces that scheme.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // Puts the scheme under its own name. A scheme already there under that name is deleted:
    // the table owns one scheme per name.
    UT_TypedError Insert(std::unique_ptr<ColourScheme> scheme);
    ColourScheme* Find(std::string_view name);
    const ColourScheme* Find(std::string_view name) const;
    // Takes the scheme out without deleting it.
    std::unique_ptr<ColourScheme> Detach(std::string_view name);
    // Detaches and deletes; GraphicError NoSuchScheme when there is none.
    UT_TypedError Remove(std::string_view name);
    void ClearAndDestroy() { table_.Clear(); }
    size_t Count() const { return table_.Count(); }
    // The first scheme in table order.
    ColourScheme* First();

    // Every scheme gets `value` (the default value when null) under the id.
    UT_TypedError SetValueInAll(int32_t id, const PaletteColour* value);
    // Removes the id's value from each scheme in table order, stopping at the first scheme
    // without one, whose status is returned.
    UT_TypedError RemoveValueFromAll(int32_t id);

    Table::const_iterator begin() const { return table_.begin(); }
    Table::const_iterator end() const { return table_.end(); }

private:
    Table table_;
};
