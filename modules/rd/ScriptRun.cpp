/*
 * Feeds a script held in memory to the engine's parser through a read callback that keeps its
 * place in a cursor between calls.
 */
#include "rd/ScriptRun.h"

#include "Rendara/Rendara.h"

#include <algorithm>
#include <cstring>

std::size_t ReadScriptCursor(void* destination, std::size_t size, std::size_t count, void* cursor) {
    auto* c = static_cast<ScriptCursor*>(cursor);
    if (size == 0 || count == 0) {
        return 0;
    }
    const std::size_t remaining = c->text.size() - c->delivered;
    // Compares before multiplying, so a huge count cannot overflow the product.
    const std::size_t wanted = count > remaining / size + 1 ? remaining : size * count;
    const std::size_t bytes = std::min(wanted, remaining);
    std::memcpy(destination, c->text.data() + c->delivered, bytes);
    c->delivered += bytes;
    const std::size_t whole = bytes / size;
    // Ten bytes in elements of 4 give two whole ones and a tail of 2, counted as a third.
    const std::size_t tail = bytes % size;
    if (tail == 0) {
        return whole;
    }
    std::memset(static_cast<char*>(destination) + bytes, 0, size - tail);
    return whole + 1;
}

bool RunScriptText(std::string_view script) {
    ScriptCursor cursor{script};
    return RD_parse(ReadScriptCursor, nullptr, &cursor, nullptr, nullptr) != 0;
}
