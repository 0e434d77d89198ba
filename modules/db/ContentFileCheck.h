#pragma once

#include <string>

// What the embedded content database file on this computer is, found before the program opens
// it: a file that is damaged or is another program's database would otherwise give the driver's
// errors at every read of the browsers.
enum class ContentFileState {
    Missing, // no file: the sample content is made
    Empty,   // a file of no bytes: nothing in it to keep
    Usable,  // a database with the content tables that reads whole
    Damaged, // a database file the driver finds malformed or cut short
    Foreign, // not a database file, or one without the content tables
};

// Looks at `file` without changing it: its first bytes, then (read-only) the driver's quick
// check and the content tables. `detail` is set to the driver's text where it gave one.
ContentFileState InspectContentFile(const std::string& file, std::string& detail);
