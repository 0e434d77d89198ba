// Reads arbitrary bytes as a printer's options on the print server and the device mode its
// service is given: the first byte is the length of the device mode that follows, the rest
// lines "name=value". The device mode the service offers must be readable, as long as the one
// it was given (or a fresh header when that one could not be read), with the same driver data.

#include "WindowsUtility/WU_PrinterQuery.h"
#include "pr/DestinationDevModeService.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t modeBytes = std::min<std::size_t>(data[0] * 4u, size - 1);
    DevModeBuffer current;
    if (!current.SetFrom(std::span(data + 1, modeBytes))) {
        current.Clear();
    }
    WU_PrinterDestination printer{"fuzz", false, {}};
    std::string_view text(reinterpret_cast<const char*>(data + 1 + modeBytes),
                          size - 1 - modeBytes);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            printer.options.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    const DevModeBuffer offered = DestinationDevModeService(printer).Updated(current);
    if (DevModeBuffer::BlockSize(offered.Bytes()) != offered.GetByteCount()) {
        std::abort();
    }
    if (!current.IsEmpty()) {
        const std::span<const uint8_t> given = current.Bytes();
        const std::span<const uint8_t> made = offered.Bytes();
        const std::size_t header = std::min<std::size_t>(
            given[DevModeBuffer::kSizeField] | (given[DevModeBuffer::kSizeField + 1] << 8),
            given.size());
        if (made.size() != given.size() ||
            !std::equal(given.begin() + static_cast<std::ptrdiff_t>(header), given.end(),
                        made.begin() + static_cast<std::ptrdiff_t>(header))) {
            std::abort();
        }
    }
    return 0;
}
