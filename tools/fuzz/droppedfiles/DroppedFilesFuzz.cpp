// Reads arbitrary bytes as the list of files another program drops or pastes, a URI list.
// Whatever reads must survive being written again and read back unchanged.

#include "dwu/UriList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> paths = ReadUriList(text);
    if (ReadUriList(UriListOf(paths)) != paths) {
        std::abort();
    }
    return 0;
}
