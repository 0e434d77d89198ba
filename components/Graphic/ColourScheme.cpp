/*
 * Streams a palette's colour schemes and keeps them in a table that owns one scheme per name.
 * Reading and copying both file their schemes through Insert, and Remove goes through Detach. The
 * key is a copy of the name made at insertion, so changing a scheme's name afterwards does not
 * move it in the table.
 */
#include "Graphic/ColourScheme.h"

#include "Graphic/GraphicError.h"
#include "Utility/UT_StreamHelpers.h"

UT_TypedError ColourScheme::Read(coll::BinaryInStream& in) {
    ReadString(in, name);
    // In an older scheme the values follow the name directly; reading a description there would
    // consume their bytes.
    if (VersionAtLeast(1, 1)) {
        ReadString(in, description);
    }
    return values.ReadVersioned(in);
}

UT_TypedError ColourScheme::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name);
    WriteString(out, description);
    return values.WriteVersioned(out, inPlace);
}

UT_TypedError ColourScheme::RemoveValue(int32_t id) {
    if (!values.Remove(id)) {
        return GraphicError(GraphicError::NoSuchColour);
    }
    return UT_TypedError::Ok();
}

ColourSchemeTable::ColourSchemeTable(const ColourSchemeTable& other)
    : PersistentObject(other), table_(PaletteTableBuckets) {
    for (const auto& [name, scheme] : other.table_) {
        (void)Insert(std::make_unique<ColourScheme>(*scheme));
    }
}

ColourSchemeTable& ColourSchemeTable::operator=(const ColourSchemeTable& other) {
    if (this != &other) {
        // The copy is finished before this table is touched, so an exception while copying leaves
        // the table as it was.
        ColourSchemeTable copy(other);
        PersistentObject::operator=(other);
        table_ = std::move(copy.table_);
    }
    return *this;
}

UT_TypedError ColourSchemeTable::Read(coll::BinaryInStream& in) {
    uint32_t count = 0;
    in.Get(count);
    UT_TypedError status(0);
    // Schemes already in the table stay unless one of the same name is read. Testing the stream as
    // well ends the loop early when count promises more than the stream holds.
    for (uint32_t i = 0; i < count && status.IsOk() && in.Good(); ++i) {
        auto scheme = std::make_unique<ColourScheme>();
        status = scheme->ReadVersioned(in);
        if (status.IsOk() && in.Good()) {
            (void)Insert(std::move(scheme));
        }
    }
    return status;
}

UT_TypedError ColourSchemeTable::Write(coll::BinaryOutStream& out, bool inPlace) {
    out.Put(static_cast<uint32_t>(table_.Count()));
    UT_TypedError status(0);
    for (auto& [name, scheme] : table_) {
        status = scheme->WriteVersioned(out, inPlace);
        if (!status.IsOk()) {
            break;
        }
    }
    return status;
}

UT_TypedError ColourSchemeTable::Insert(std::unique_ptr<ColourScheme> scheme) {
    // The name is copied first because the call below gives the scheme away, and the order in
    // which its arguments are evaluated is not fixed.
    const std::string name = scheme->name;
    (void)table_.Insert(name, std::move(scheme));
    return UT_TypedError::Ok();
}

ColourScheme* ColourSchemeTable::Find(std::string_view name) {
    std::unique_ptr<ColourScheme>* scheme = table_.Find(std::string(name));
    return scheme != nullptr ? scheme->get() : nullptr;
}

const ColourScheme* ColourSchemeTable::Find(std::string_view name) const {
    return const_cast<ColourSchemeTable*>(this)->Find(name);
}

std::unique_ptr<ColourScheme> ColourSchemeTable::Detach(std::string_view name) {
    std::optional<std::unique_ptr<ColourScheme>> taken = table_.Take(std::string(name));
    return taken ? std::move(*taken) : nullptr;
}

UT_TypedError ColourSchemeTable::Remove(std::string_view name) {
    // The detached scheme is a temporary here and is deleted at the end of the condition.
    if (Detach(name) == nullptr) {
        return GraphicError(GraphicError::NoSuchScheme);
    }
    return UT_TypedError::Ok();
}

ColourScheme* ColourSchemeTable::First() {
    return table_.begin() != table_.end() ? table_.begin()->second.get() : nullptr;
}

UT_TypedError ColourSchemeTable::SetValueInAll(int32_t id, const PaletteColour* value) {
    const PaletteColour& given = value != nullptr ? *value : DefaultPaletteColour();
    for (auto& [name, scheme] : table_) {
        scheme->values.Set(id, given);
    }
    return UT_TypedError::Ok();
}

UT_TypedError ColourSchemeTable::RemoveValueFromAll(int32_t id) {
    for (auto& [name, scheme] : table_) {
        // Schemes before the failing one have already lost their value: if the second of three
        // lacks the id, the first is changed and the third is not.
        const UT_TypedError status = scheme->RemoveValue(id);
        if (!status.IsOk()) {
            return status;
        }
    }
    return UT_TypedError::Ok();
}
