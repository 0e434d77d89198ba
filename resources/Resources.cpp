/*
 * Looks up strings, menus, accelerator tables and help pages in the constant tables of
 * resources::data. The Find functions share one binary search, which works only while each table
 * stays sorted by its key, and they turn a miss into an empty optional. Nothing is cached or
 * changed here.
 */
#include "resources/Resources.h"

#include "resources/ResourceData.h"

#include <algorithm>

namespace resources {

namespace {

template <typename Entry, typename Key, typename KeyOf>
const Entry* FindSorted(std::span<const Entry> table, const Key& key, KeyOf keyOf) {
    // Gives the first entry whose key is not below the wanted one: with keys 8006 and 10018, a
    // search for 9000 lands on 10018, and the equality test below rejects it. A key past the last
    // gives end(), so that test must come first.
    const auto found = std::lower_bound(
        table.begin(), table.end(), key,
        [&](const Entry& entry, const Key& wanted) { return keyOf(entry) < wanted; });
    return found != table.end() && keyOf(*found) == key ? &*found : nullptr;
}

} // namespace

std::span<const String> Strings() {
    return data::StringTable();
}

std::optional<std::string_view> FindString(uint32_t id) {
    const String* found = FindSorted(Strings(), id, [](const String& s) { return s.id; });
    return found ? std::optional(found->text) : std::nullopt;
}

std::span<const Menu> Menus() {
    return data::MenuTable();
}

std::optional<Menu> FindMenu(uint32_t id) {
    const Menu* found = FindSorted(Menus(), id, [](const Menu& m) { return m.id; });
    // Copies only the id and the span; the entries stay in the table.
    return found ? std::optional(*found) : std::nullopt;
}

std::span<const AcceleratorTable> AcceleratorTables() {
    return data::AcceleratorTableList();
}

std::optional<AcceleratorTable> FindAccelerators(uint32_t id) {
    const AcceleratorTable* found =
        FindSorted(AcceleratorTables(), id, [](const AcceleratorTable& t) { return t.id; });
    return found ? std::optional(*found) : std::nullopt;
}

std::span<const HelpPage> HelpPages() {
    return data::HelpPageTable();
}

std::optional<std::string_view> FindHelpPage(std::string_view name) {
    const HelpPage* found =
        FindSorted(HelpPages(), name, [](const HelpPage& page) { return page.name; });
    return found ? std::optional(found->html) : std::nullopt;
}

} // namespace resources
