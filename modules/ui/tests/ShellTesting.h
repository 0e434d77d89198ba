#pragma once

#include <string>

namespace shell_testing {

// Saves an empty book with the title into a new book file at `path`; false when it could not.
bool SaveEmptyBook(const std::string& path, const std::string& title);

} // namespace shell_testing
