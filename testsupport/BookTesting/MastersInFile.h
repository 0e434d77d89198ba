#pragma once

#include <string>
#include <string_view>

class BundleLink;

namespace book_testing {

// Makes the link's master a section kept in a book file of its own, as older books keep shared
// masters: a one-page section of the name is written into the compound file `file` (made anew)
// and the link counts it there without holding it, so the book stores only where it lies. The
// section belongs to the link's references from then on. False when a step failed.
bool KeepMasterInFile(BundleLink& link, const std::string& file, std::string_view name);

} // namespace book_testing
