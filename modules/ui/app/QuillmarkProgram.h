#pragma once

// The program's whole run, shared by its main and by the test that drives the program as a
// person would: the same application object, services, help, automation object and event loop.

#include <functional>

namespace quillmark_program {

// Writes the desktop files into the user's data folder ("quillmark -Register"); the exit code.
int Register();

// Makes the application object, starts the program with the arguments left after Qt's own,
// runs its event loop and shuts it down; the exit code. `applicationMade`, when given, is
// called once the application object exists and before the program starts, so that a caller
// can set timers that act inside the program's event loops (the start-up dialog is modal).
int Run(int& argc, char** argv, const std::function<void()>& applicationMade = {});

} // namespace quillmark_program
