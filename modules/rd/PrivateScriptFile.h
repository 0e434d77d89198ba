#pragma once

#include <string>

// The folder for the program's temporary scripts: the user's runtime folder ($XDG_RUNTIME_DIR)
// when it is a folder of this user that no one else may enter, else a folder of ours under the
// temporary folder made (or found) with the same properties. Empty when neither can be had.
std::string PrivateScriptFolder();

// A new empty file of mode 0600 in that folder, made with mkstemp; its path, or empty.
std::string MakePrivateScriptFile();
