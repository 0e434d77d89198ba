#pragma once

#include <string_view>

// The few fixed English messages of the bitmap code. They go to the application's message box
// through the installed application services; with no application nothing is shown, so batch
// runs and tests stay quiet.

inline constexpr std::string_view WU_InvalidBitmapFileText = "Invalid Bitmap File";
inline constexpr std::string_view WU_ReadErrorText = "Read error";
inline constexpr std::string_view WU_WriteErrorText = "Write error--possible disk full condition";
inline constexpr std::string_view WU_AllocateErrorText = "Unable to allocate DIB memory";

void WU_ShowProblem(std::string_view text);
