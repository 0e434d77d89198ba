#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A list of files as Linux programs drag and paste it: one "file://" URI a line, each ending
// CR LF, with every byte but the unreserved ones and '/' percent-encoded. It is the one form the
// program hands out and takes for a list of files; the drop targets of this desktop read no
// other, so no dropped-files block of another platform is made beside it.
inline constexpr std::string_view kUriListType = "text/uri-list";

// The names as a URI list. Names that are not absolute paths cannot be named so and are left out.
std::string UriListOf(std::span<const std::string> names);
// The absolute paths a URI list names: "file:" URIs with no host or "localhost", percent-
// decoded; comment lines, other URIs and paths holding a zero byte are left out.
std::vector<std::string> ReadUriList(std::string_view text);
