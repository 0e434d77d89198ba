/*
 * Keeps a table of colours beside named schemes that give those colours their values. An id ties
 * the two together: entries_ holds its name, cell and shared flag, and each scheme holds a
 * PaletteColour under the same id, so adding, sharing or removing a colour has to deal with both.
 * Values are read and set through the current scheme, which is remembered by name and looked up at
 * each use. AddColour takes new ids from the counter lastId_, which Read corrects if the stored
 * one is too low.
 */
#include "Graphic/Palette.h"

#include "Collections/BinaryStream.h"
#include "Graphic/GraphicError.h"
#include "Utility/UT_StreamHelpers.h"
#include "Utility/UT_TextHelpers.h"

#include <limits>

namespace {

// A bare pointer, null until one is set: nothing here owns the palette, so it must stay alive for
// as long as it is current.
Palette* currentPalette = nullptr;

UT_TypedError Ok() {
    return UT_TypedError::Ok();
}

// "<prefix><n>" for the first n from `start` up that `taken` does not refuse.
template <class Taken>
std::string GenerateName(std::string_view prefix, size_t start, Taken taken) {
    // There is no upper limit, yet the search ends because a table refuses only the names it
    // holds. With three entries AddColour starts at Colour4 and goes on to Colour5 if that name is
    // taken.
    for (int64_t n = static_cast<int64_t>(start);; ++n) {
        std::string name = std::string(prefix) + LongToString(n);
        if (!taken(name)) {
            return name;
        }
    }
}

} // namespace

void SetCurrentPalette(Palette* palette) {
    currentPalette = palette;
}

Palette* CurrentPalette() {
    return currentPalette;
}

Palette::Palette(int32_t rows, int32_t columns) : rows_(rows), columns_(columns) {}

Palette::Palette(const Palette& other)
    : PersistentObject(other), schemes_(other.schemes_), entries_(other.entries_),
      lastId_(other.lastId_), rows_(other.rows_), columns_(other.columns_) {
    // Has to come after schemes_ is filled: the source's selection is looked up in this palette's
    // own table, and the first scheme is chosen when it is not there.
    SelectLike(other);
}

Palette& Palette::operator=(const Palette& other) {
    if (this != &other) {
        PersistentObject::operator=(other);
        schemes_ = other.schemes_;
        entries_ = other.entries_;
        lastId_ = other.lastId_;
        rows_ = other.rows_;
        columns_ = other.columns_;
        SelectLike(other);
    }
    return *this;
}

void Palette::SelectLike(const Palette& source) {
    if (source.currentScheme_ && schemes_.Find(*source.currentScheme_) != nullptr) {
        currentScheme_ = source.currentScheme_;
    } else {
        SelectFirstScheme();
    }
}

void Palette::Clear() {
    schemes_.ClearAndDestroy();
    currentScheme_.reset();
    entries_.Clear();
    // The next colour gets id 1 again, which works only because the entries and schemes that used
    // the old ids are gone. The grid size is kept.
    lastId_ = 0;
}

// In an empty palette the generated name is Palette1, and the scheme becomes current for want of
// another.
void Palette::EnsureScheme() {
    if (schemes_.Count() == 0) {
        (void)AddScheme({});
    }
}

// Takes the fields in the order Write puts them. A failure in the schemes or entries skips the
// remaining fields, but the counter and the current scheme are still put in order below.
UT_TypedError Palette::Read(coll::BinaryInStream& in) {
    in.Get(lastId_);
    UT_TypedError status = schemes_.ReadVersioned(in);
    if (status.IsOk()) {
        status = entries_.ReadVersioned(in);
        if (status.IsOk()) {
            std::string name;
            ReadString(in, name);
            // Write stores an empty name when no scheme is current, so there is nothing to select.
            if (!name.empty()) {
                (void)SelectScheme(name);
            }
            in.Get(rows_);
            in.Get(columns_);
        }
    }
    // New entries must not take the id of one that was read, whatever the stored counter says.
    if (const auto largest = entries_.LargestId(); largest && *largest > lastId_) {
        lastId_ = *largest;
    }
    // Ids that occur only in a scheme count as well. With a stored counter of 5, a largest entry
    // id of 7 and a scheme value under id 9, the counter ends at 9 and the next colour gets 10.
    for (const auto& [name, scheme] : schemes_) {
        if (const auto largest = scheme->values.LargestId(); largest && *largest > lastId_) {
            lastId_ = *largest;
        }
    }
    // A palette with schemes always has a current one.
    if (!currentScheme_) {
        SelectFirstScheme();
    }
    return status;
}

UT_TypedError Palette::Write(coll::BinaryOutStream& out, bool inPlace) {
    out.Put(lastId_);
    UT_TypedError status = schemes_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        status = entries_.WriteVersioned(out, inPlace);
        if (status.IsOk()) {
            std::string name;
            if (!CurrentSchemeName(name).IsOk()) {
                name.clear();
            }
            WriteString(out, name);
            out.Put(rows_);
            out.Put(columns_);
        }
    }
    return status;
}

// Null when no scheme is selected, and also when the table has none of that name.
const ColourScheme* Palette::CurrentScheme() const {
    return currentScheme_ ? schemes_.Find(*currentScheme_) : nullptr;
}

ColourScheme* Palette::MutableCurrentScheme() {
    return currentScheme_ ? schemes_.Find(*currentScheme_) : nullptr;
}

// The new scheme starts with the current one's values, but becomes current only if none was. A
// caller that passes an empty name learns the generated one from madeName, which is written on
// success only.
UT_TypedError Palette::AddScheme(std::string_view name, std::string* madeName) {
    std::string schemeName(name);
    if (schemeName.empty()) {
        schemeName = GenerateName("Palette", schemes_.Count() + 1, [&](const std::string& n) {
            return schemes_.Find(n) != nullptr;
        });
    }
    if (schemes_.Find(schemeName) != nullptr) {
        return GraphicError(GraphicError::SchemeExists);
    }
    std::unique_ptr<ColourScheme> scheme;
    if (const ColourScheme* current = CurrentScheme()) {
        scheme = std::make_unique<ColourScheme>(*current);
        // The copy brought the current scheme's name along; inserted under that, it would clash
        // with its model.
        scheme->name = schemeName;
    } else {
        // Every scheme holds a value for every entry, also one made before any scheme.
        scheme = std::make_unique<ColourScheme>(schemeName);
        for (const auto& [id, entry] : entries_) {
            scheme->values.Set(id, DefaultPaletteColour());
        }
    }
    (void)schemes_.Insert(std::move(scheme));
    if (!currentScheme_) {
        SelectFirstScheme();
    }
    if (madeName != nullptr) {
        *madeName = schemeName;
    }
    return Ok();
}

// Colours are matched by grid cell, as the ids of two palettes have nothing to do with each other.
// An entry already in the cell keeps its id and name and takes the source's value; otherwise a
// colour is added there, with that value in every scheme.
UT_TypedError Palette::AddSchemeFrom(const Palette& source, std::string_view name) {
    const ColourScheme* sourceScheme = source.schemes_.Find(name);
    if (sourceScheme == nullptr) {
        return GraphicError(GraphicError::NoSuchScheme);
    }
    if (const UT_TypedError status = AddScheme(name); !status.IsOk()) {
        return status;
    }
    // Must precede the loop, because SetValue writes to the current scheme. The new scheme stays
    // selected afterwards.
    currentScheme_ = std::string(name);
    for (const auto& [sourceId, entry] : source.entries_) {
        const PaletteColour* found = sourceScheme->values.Find(sourceId);
        const PaletteColour value = found != nullptr ? *found : DefaultPaletteColour();
        int32_t id = 0;
        // For a shared entry SetValue changes the other schemes too. If AddColour refuses the
        // source's name because another cell's colour has it, the second try passes an empty name
        // and gets a generated one.
        if (entries_.FindAtCell(entry.row, entry.column, id)) {
            (void)SetValue(id, value);
        } else if (!AddColour(entry.name, entry.row, entry.column, id, &value, 0).IsOk()) {
            (void)AddColour("", entry.row, entry.column, id, &value, 0);
        }
    }
    return Ok();
}

UT_TypedError Palette::SelectScheme(std::string_view name) {
    if (schemes_.Find(name) == nullptr) {
        return GraphicError(GraphicError::NoSuchScheme);
    }
    currentScheme_ = std::string(name);
    return Ok();
}

UT_TypedError Palette::CurrentSchemeName(std::string& name) const {
    if (!currentScheme_) {
        return GraphicError(GraphicError::NoCurrentScheme);
    }
    name = *currentScheme_;
    return Ok();
}

void Palette::SelectFirstScheme() {
    const ColourScheme* first = schemes_.First();
    currentScheme_ = first != nullptr ? std::optional<std::string>(first->name) : std::nullopt;
}

UT_TypedError Palette::RemoveScheme(std::string_view name) {
    // Tested before the name is looked up, so an unknown name in a palette with one scheme is also
    // answered with TooFewSchemes.
    if (schemes_.Count() < 2) {
        return GraphicError(GraphicError::TooFewSchemes);
    }
    if (const UT_TypedError status = schemes_.Remove(name); !status.IsOk()) {
        return status;
    }
    if (currentScheme_ == name) {
        currentScheme_.reset();
        SelectFirstScheme();
    }
    return Ok();
}

UT_TypedError Palette::RemoveCurrentScheme() {
    if (!currentScheme_) {
        return GraphicError(GraphicError::NoCurrentScheme);
    }
    // RemoveScheme takes a view and resets currentScheme_, so it is given a copy that outlives the
    // reset.
    const std::string name = *currentScheme_;
    return RemoveScheme(name);
}

UT_TypedError Palette::RenameCurrentScheme(std::string_view newName) {
    if (!currentScheme_) {
        return GraphicError(GraphicError::NoCurrentScheme);
    }
    // Without this the check below would find the scheme itself and refuse.
    if (*currentScheme_ == newName) {
        return Ok();
    }
    // Two schemes of one name cannot both stay in the table: refuse as AddScheme does.
    if (schemes_.Find(newName) != nullptr) {
        return GraphicError(GraphicError::SchemeExists);
    }
    // Schemes are found by name, so this one leaves the table while its name changes and goes back
    // under the new one. currentScheme_ has to follow, or it would name a scheme that is not
    // there.
    std::unique_ptr<ColourScheme> scheme = schemes_.Detach(*currentScheme_);
    scheme->name = std::string(newName);
    (void)schemes_.Insert(std::move(scheme));
    currentScheme_ = std::string(newName);
    return Ok();
}

// All checks come before the first change, so a refusal leaves the palette and id as they were.
UT_TypedError Palette::AddColour(std::string_view name, int32_t row, int32_t column, int32_t& id,
                                 const PaletteColour* value, int32_t shared) {
    int32_t existing = 0;
    std::string colourName(name);
    if (colourName.empty()) {
        colourName = GenerateName("Colour", entries_.Count() + 1, [&](const std::string& n) {
            return entries_.FindByName(n, existing);
        });
    }
    if (entries_.FindByName(colourName, existing)) {
        return GraphicError(GraphicError::ColourNameExists);
    }
    if (lastId_ == std::numeric_limits<int32_t>::max()) {
        // Ids are never reused; a palette read with the counter at its end takes no more.
        return GraphicError(GraphicError::NoSuchColour);
    }
    // One missing coordinate is enough for both to be chosen anew. When no cell is free the colour
    // goes to row 0, column 0.
    if (row == NoCell || column == NoCell) {
        (void)FindFreeCell(row, column);
    }
    id = ++lastId_;
    entries_.Set(id, ColourEntry(colourName, row, column, shared));
    (void)schemes_.SetValueInAll(id, value);
    return Ok();
}

// The counter is not lowered, so the removed id is not handed out again.
UT_TypedError Palette::RemoveColour(int32_t id) {
    if (!entries_.Remove(id)) {
        return GraphicError(GraphicError::NoSuchColour);
    }
    // A scheme without a value for the entry (one made empty) stops the removal there and is
    // reported; the entry is gone all the same.
    return schemes_.RemoveValueFromAll(id);
}

UT_TypedError Palette::RenameColour(int32_t id, std::string_view newName) {
    ColourEntry* entry = entries_.Find(id);
    if (entry == nullptr) {
        return GraphicError(GraphicError::NoSuchColour);
    }
    // Answered early because the name search below would find this very entry and report a
    // conflict.
    if (entry->name == newName) {
        return Ok();
    }
    int32_t other = 0;
    if (entries_.FindByName(newName, other)) {
        return GraphicError(GraphicError::ColourNameExists);
    }
    entry->name = std::string(newName);
    return Ok();
}

// An unknown id leaves name untouched. ColourCell and IsShared treat their outputs the same way,
// whereas GetValue fills in a default.
bool Palette::ColourName(int32_t id, std::string& name) const {
    const ColourEntry* entry = entries_.Find(id);
    if (entry != nullptr) {
        name = entry->name;
    }
    return entry != nullptr;
}

bool Palette::ColourCell(int32_t id, int32_t& row, int32_t& column) const {
    const ColourEntry* entry = entries_.Find(id);
    if (entry != nullptr) {
        row = entry->row;
        column = entry->column;
    }
    return entry != nullptr;
}

UT_TypedError Palette::SetColourCell(int32_t id, int32_t row, int32_t column) {
    ColourEntry* entry = entries_.Find(id);
    if (entry == nullptr) {
        return GraphicError(GraphicError::NoSuchColour);
    }
    // Stored as given: neither the grid's bounds nor another entry in that cell is looked at.
    entry->row = row;
    entry->column = column;
    return Ok();
}

bool Palette::IsShared(int32_t id, int32_t& shared) const {
    const ColourEntry* entry = entries_.Find(id);
    if (entry != nullptr) {
        shared = entry->shared;
    }
    return entry != nullptr;
}

UT_TypedError Palette::SetShared(int32_t id, int32_t shared) {
    ColourEntry* entry = entries_.Find(id);
    if (entry == nullptr) {
        return GraphicError(GraphicError::NoSuchColour);
    }
    // Turning sharing on spreads the current scheme's value to all schemes, and SetValue keeps
    // them equal from then on. Turning it off changes no value; the schemes merely can differ
    // again.
    if (entry->shared == 0 && shared != 0) {
        if (ColourScheme* current = MutableCurrentScheme()) {
            // A copy, since SetValueInAll also writes to the scheme this value comes from.
            const PaletteColour value = current->values.FindOrAdd(id);
            (void)schemes_.SetValueInAll(id, &value);
        }
    }
    entry->shared = shared;
    return Ok();
}

bool Palette::FindFreeCell(int32_t& row, int32_t& column) const {
    // Each occupied cell holds an entry, so this ends after at most Count() + 1 cells, however
    // large a stored grid claims to be.
    int32_t id = 0;
    // Goes along each row before the next: with two rows of three and cells 0,0 and 0,1 taken, the
    // answer is 0,2. The test on columns_ stops a grid without columns at once, where a huge row
    // count would otherwise be walked for nothing.
    for (int32_t r = 0; r < rows_ && columns_ > 0; ++r) {
        for (int32_t c = 0; c < columns_; ++c) {
            if (!entries_.FindAtCell(r, c, id)) {
                row = r;
                column = c;
                return true;
            }
        }
    }
    row = 0;
    column = 0;
    return false;
}

// Fills value in either case; the result tells whether it came from the current scheme or is the
// default.
bool Palette::GetValue(int32_t id, PaletteColour& value) const {
    const ColourScheme* current = CurrentScheme();
    const PaletteColour* found = current != nullptr ? current->values.Find(id) : nullptr;
    value = found != nullptr ? *found : DefaultPaletteColour();
    return found != nullptr;
}

UT_TypedError Palette::SetValue(int32_t id, const PaletteColour& value) {
    ColourScheme* current = MutableCurrentScheme();
    // The current scheme must already hold a value for the id; this method changes values and adds
    // none.
    PaletteColour* stored = current != nullptr ? current->values.Find(id) : nullptr;
    if (stored == nullptr) {
        return GraphicError(GraphicError::NoSuchColour);
    }
    const ColourEntry* entry = entries_.Find(id);
    // Covers the current scheme as well, so nothing is left to store afterwards.
    if (entry != nullptr && entry->shared != 0) {
        return schemes_.SetValueInAll(id, &value);
    }
    *stored = value;
    return Ok();
}

// Searches the current scheme only, and leaves id untouched when no colour matches.
bool Palette::FindValue(const PaletteColour& value, int32_t& id) const {
    const ColourScheme* current = CurrentScheme();
    if (current == nullptr) {
        return false;
    }
    const std::optional<int32_t> found = current->FindIdByValue(value);
    if (found) {
        id = *found;
    }
    return found.has_value();
}
