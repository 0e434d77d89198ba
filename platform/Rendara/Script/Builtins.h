#pragma once

// The built-in functions of the script language. Each is one row: its name, the argument counts
// it takes and the handler that makes its engine calls. The rows live with their handlers, by
// family: paths (BuiltinsPath.cpp), matrix and graphic state (BuiltinsState.cpp), objects,
// fonts and files (BuiltinsObjects.cpp), device set-up (BuiltinsDevice.cpp).

#include "Rendara/Script/Value.h"

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace rendara::script {

class CallArgs;
class Interpreter;

struct Builtin {
    // Any number of arguments (the handler checks the count).
    static constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

    std::string_view name;
    std::size_t minArgs;
    std::size_t maxArgs;
    Value (*run)(Interpreter& interpreter, const CallArgs& args);

    bool Takes(std::size_t count) const { return count >= minArgs && count <= maxArgs; }
};

// The built-in of that name (letter case counts); null when there is none.
const Builtin* FindBuiltin(std::string_view name);

std::span<const Builtin> PathBuiltins();
std::span<const Builtin> StateBuiltins();
std::span<const Builtin> ObjectBuiltins();
std::span<const Builtin> DeviceBuiltins();

} // namespace rendara::script
