#include "rd/ScriptRun.h"

#include "Rendara/Rendara.h"

#include <algorithm>
#include <cstring>

namespace {

struct Cursor {
    std::string_view text;
    std::size_t at = 0;
};

size_t ReadText(void* destination, size_t size, size_t count, void* cursor) {
    auto* c = static_cast<Cursor*>(cursor);
    const std::size_t n = std::min((c->text.size() - c->at) / size, count);
    std::memcpy(destination, c->text.data() + c->at, n * size);
    c->at += n * size;
    return n;
}

} // namespace

bool RunScriptText(std::string_view script) {
    Cursor cursor{script};
    return RD_parse(ReadText, nullptr, &cursor, nullptr, nullptr) != 0;
}
