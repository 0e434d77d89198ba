#pragma once

#include <string>
#include <string_view>

// Splitting and joining of file paths. Every path text of the program uses this one separator;
// inner paths of compound files are joined with it too.

inline constexpr char kPathSeparator = '/';

// Splits a path at its last separator into folder and name, then the name at its last dot into
// name and extension (the extension keeps its dot). A separator at index 0 does not split: the
// folder stays empty and the name keeps the separator, so "/name.txt" gives "", "/name", ".txt".
// A dot at the start of the name is not an extension: ".profile" keeps its whole name.
void SplitPath(std::string_view path, std::string& folder, std::string& name,
               std::string& extension);

// Appends the component, with a separator before it when the path is not empty. A separator
// that is already there is not looked at; CollapseSeparators tidies the result.
void AppendPathComponent(std::string& path, std::string_view component);

// Copies source into result with every run of separators shortened to one, except that the
// separators at index 0 and 1 are always kept, so a leading double separator survives.
void CollapseSeparators(std::string_view source, std::string& result);
