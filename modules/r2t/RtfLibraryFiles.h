#pragma once

#include "r2t/RtfInput.h"

#include <memory>
#include <string>
#include <string_view>

// Where the reader's library files (the character-set maps) are found. The program sets the
// folder at start-up from its settings.

// Where the installation puts the map files, below its prefix.
inline constexpr std::string_view kInstalledReaderLibraryFolder = "share/quillmark/rtf";

// Stores a copy of the folder; an empty folder forgets it.
void SetReaderLibraryFolder(std::string_view folder);
const std::string& ReaderLibraryFolder();

// Opens a library file for reading. An absolute name is opened as it is; any other name is
// looked for in the folder named by the environment variable RTFLIBDIR, then in the library
// folder, then among the maps that ship with the program (kInstalledReaderLibraryFolder beside
// the installed program, else the source tree's), never in the current folder. The file found
// is logged to the debug stream. Null when there is none.
std::unique_ptr<RtfInput> OpenReaderLibraryFile(const std::string& name);
