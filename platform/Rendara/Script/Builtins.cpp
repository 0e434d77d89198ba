/*
 * Looks up a built-in by name in one hash table, filled from the four family spans on the first
 * call and kept for later ones.
 */
#include "Rendara/Script/Builtins.h"

#include <string>
#include <unordered_map>

namespace rendara::script {

const Builtin* FindBuiltin(std::string_view name) {
    static const std::unordered_map<std::string_view, const Builtin*> table = [] {
        std::unordered_map<std::string_view, const Builtin*> all;
        for (const auto family :
             {PathBuiltins(), StateBuiltins(), ObjectBuiltins(), DeviceBuiltins()}) {
            for (const Builtin& builtin : family) {
                // emplace keeps the first row of a name; keys and pointers refer to the families'
                // static arrays.
                all.emplace(builtin.name, &builtin);
            }
        }
        return all;
    }();
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}

} // namespace rendara::script
