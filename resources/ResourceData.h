#pragma once

#include "resources/Resources.h"

// The tables the resource compiler writes (ResourceData.cpp in the build folder). Each is sorted
// by its key, which the compiler has checked to be unique.
namespace resources::data {

std::span<const String> StringTable();
std::span<const Menu> MenuTable();
std::span<const AcceleratorTable> AcceleratorTableList();
std::span<const HelpPage> HelpPageTable();

} // namespace resources::data
