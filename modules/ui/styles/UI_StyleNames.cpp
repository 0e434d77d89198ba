/*
 * Proposes, checks, changes and looks up style names against a StyleTable. RenameStyle does its
 * work silently and returns an outcome, which UI_RenameStyleTold turns into a message and a bool.
 * FindStyleEntry works on a plain list of names and needs no table.
 */
#include "ui/styles/UI_StyleNames.h"

#include "Style/Style.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Messages.h"

#include <algorithm>
#include <cctype>
#include <memory>

std::string MakeNewStyleName(const StyleTable& table, int lastNumber) {
    std::string name(kNormalStyleName);
    // Each candidate is tested before the next is made: with "Normal" and "heading 1" held, the
    // result is "heading 2".
    for (int number = 1; table.FindOwnStyle(name) != nullptr && number <= lastNumber; ++number) {
        name = "heading " + std::to_string(number);
    }
    return name;
}

UI_StyleRename RenameStyle(StyleTable& table, std::string_view from, std::string_view to) {
    if (to.empty()) {
        return UI_StyleRename::EmptyName;
    }
    const Style* old = table.FindOwnStyle(from);
    if (old == nullptr) {
        return UI_StyleRename::NoStyle;
    }
    // Tested before the taken check, which would find the style itself and answer NameTaken.
    if (from == to) {
        return UI_StyleRename::Unchanged;
    }
    if (table.FindOwnStyle(to) != nullptr) {
        return UI_StyleRename::NameTaken;
    }
    // Copied before Remove, because `old` points at the style the table holds.
    auto renamed = std::make_unique<Style>(*old);
    renamed->SetName(to);
    (void)table.Styles().Remove(from);
    (void)table.Styles().Insert(std::move(renamed));
    table.Invalidate();
    return UI_StyleRename::Renamed;
}

bool UI_StyleNameIsFree(const StyleTable& table, const std::string& name) {
    if (name.empty()) {
        (void)ShowInfoMessage(style_names::kEmptyName);
        return false;
    }
    if (table.FindOwnStyle(name) != nullptr) {
        (void)ShowInfoMessage(style_names::kNameTaken);
        return false;
    }
    return true;
}

bool UI_RenameStyleTold(StyleTable& table, const std::string& from, const std::string& to) {
    switch (RenameStyle(table, from, to)) {
    case UI_StyleRename::Renamed:
        return true;
    case UI_StyleRename::EmptyName:
        (void)ShowInfoMessage(style_names::kEmptyName);
        return false;
    case UI_StyleRename::NameTaken:
        (void)ShowInfoMessage(style_names::kNameTaken);
        return false;
    // Unchanged and NoStyle end here, without a message.
    default:
        return false;
    }
}

int FindStyleEntry(const std::vector<std::string>& entries, std::string_view name) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == name) {
            return static_cast<int>(i);
        }
    }
    // std::tolower is undefined for negative values, hence the unsigned char.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // The size test keeps std::equal inside the entry. An empty name fits the first entry.
        if (entry.size() >= name.size() &&
            std::equal(name.begin(), name.end(), entry.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
