#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StyleTable;

// The messages and name dialog strings of New and Rename.
namespace style_names {
inline constexpr uint32_t kNameTaken = 10141;
inline constexpr uint32_t kEmptyName = 10142;
inline constexpr uint32_t kNamePrompt = 10143;
inline constexpr uint32_t kNewCaption = 10144;
inline constexpr uint32_t kRenameCaption = 10145;
inline constexpr uint32_t kDeleteQuestion = 10024;
// The name of the undo of a changed named style.
inline constexpr uint32_t kChangeStyleUndo = 8024;
} // namespace style_names

// The name of the one image style a table holds, and of the item's own style the lists hide.
inline constexpr std::string_view kImageStyleName = "Image";

// The name proposed for a new style of the table: "Normal" while the table has none, else the
// first of "heading 1", "heading 2" ... "heading <last>" the table does not hold; the last one
// when all are taken. The style table window counts to 999, the inspector's panel to 99.
std::string MakeNewStyleName(const StyleTable& table, int lastNumber = 999);

// What renaming a style came to. A name another style of the table has is refused, as a new
// style of that name is, so that renaming never replaces (and loses) the other style.
enum class UI_StyleRename { Renamed, Unchanged, EmptyName, NameTaken, NoStyle };

// Renames the table's style `from` to `to` (a copy under the new name takes its place); a style
// renamed to its own name is left as it is.
UI_StyleRename RenameStyle(StyleTable& table, std::string_view from, std::string_view to);

// Whether a new style may take the name; an empty name or one the table holds is refused
// after its message.
bool UI_StyleNameIsFree(const StyleTable& table, const std::string& name);
// RenameStyle, with the message of a refusal; true when the style was renamed.
bool UI_RenameStyleTold(StyleTable& table, const std::string& from, const std::string& to);

// The entry a selection by name picks: the entry of exactly that name, else the first entry
// that begins with it ignoring case ("heading 1" must not pick an earlier "heading 10"); -1 for
// none.
int FindStyleEntry(const std::vector<std::string>& entries, std::string_view name);
