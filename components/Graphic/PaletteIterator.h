#pragma once

#include "Graphic/Palette.h"

#include <optional>

// Walks the entries of a palette in table order. After each successful Next the current
// entry's id and a copy of the entry are exposed. The palette must not change meanwhile.
class PaletteIterator {
public:
    explicit PaletteIterator(const Palette& palette)
        : palette_(palette), next_(palette.Entries().begin()) {}

    bool Next() {
        if (next_ == palette_.Entries().end()) {
            return false;
        }
        id_ = next_->first;
        entry_ = next_->second;
        ++next_;
        return true;
    }
    int32_t Id() const { return id_; }
    const ColourEntry& Entry() const { return entry_; }
    const std::string& Name() const { return entry_.name; }
    int32_t Row() const { return entry_.row; }
    int32_t Column() const { return entry_.column; }

private:
    const Palette& palette_;
    ColourEntryTable::Table::const_iterator next_;
    int32_t id_ = 0;
    ColourEntry entry_;
};

// Walks the schemes of a palette in table order.
class PaletteHashIterator {
public:
    explicit PaletteHashIterator(const Palette& palette)
        : palette_(palette), next_(palette.Schemes().begin()) {}

    bool Next() {
        if (next_ == palette_.Schemes().end()) {
            return false;
        }
        scheme_ = next_->second.get();
        ++next_;
        return true;
    }
    const ColourScheme* Scheme() const { return scheme_; }
    const std::string& Name() const { return scheme_->name; }

private:
    const Palette& palette_;
    ColourSchemeTable::Table::const_iterator next_;
    const ColourScheme* scheme_ = nullptr;
};
