// Reads arbitrary bytes as a print-job script sent line by line to a printer. Every block must
// carry its length, hold at most 1023 bytes of text and be full unless it ends a line, and the
// blocks together must be the script's lines, each without its line end and then CR LF, empty
// lines left out.

#include "pr/PassThroughLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The text the blocks must add up to, made the plain way.
std::string Expected(const std::string& script) {
    std::string expected;
    std::size_t start = 0;
    while (start < script.size()) {
        const std::size_t feed = script.find('\n', start);
        std::string line =
            script.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
        if (feed != std::string::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            expected += line + "\r\n";
        }
        start = feed == std::string::npos ? script.size() : feed + 1;
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::istringstream in(script);
    std::string sent;
    const bool all = SendLinesPassThrough(in, [&](std::span<const uint8_t> block) {
        if (block.size() < 3 ||
            block.size() - 2 != static_cast<std::size_t>(block[0] | (block[1] << 8)) ||
            block.size() - 2 > kPassThroughText) {
            std::abort();
        }
        const std::string text(block.begin() + 2, block.end());
        const bool endsLine = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
        if (!endsLine && text.size() != kPassThroughText - 2) {
            std::abort();
        }
        sent += text;
        return true;
    });
    if (!all || sent != Expected(script)) {
        std::abort();
    }
    return 0;
}
