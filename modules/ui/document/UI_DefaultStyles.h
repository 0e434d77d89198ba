#pragma once

#include <string>
#include <string_view>

class Style;
class StyleTable;

// The attribute sets a text style starts with: the four paragraph styles a new style table
// gets ("Normal" and three headings), and the paragraph a person adds in the style panel.
// Each of the four sets first resets the style's main colour, so that a style made over an
// older one does not keep its palette colour. Face, sizes, colour and measure are the book
// library's (default_styles).

// Takes out the palette colour (770) and makes the main tint (771) a plain factor of 1.
void ResetStyleMainColour(Style& style);

void SetNormalStyleDefaults(Style& style);
void SetHeading1StyleDefaults(Style& style);
void SetHeading2StyleDefaults(Style& style);
void SetHeading3StyleDefaults(Style& style);
// A paragraph made in the style panel: Times New Roman, 10 points, weight 400; alignment and
// indent from the default style.
void SetNewParagraphStyleDefaults(Style& style);

// Gives the style the set of the default style of that name; false, changing nothing, for a
// name that is none of the four.
bool UI_SetDefaultTextStyle(Style& style, std::string_view name);

// Puts "Normal", "Heading 1", "Heading 2" and "Heading 3", each with its set, into the table
// (replacing styles of those names).
void AddDefaultTextStyles(StyleTable& table);
