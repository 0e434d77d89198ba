// Reads arbitrary bytes as the lists of files another program drops or pastes: as a dropped-files
// block and as a URI list. Whatever reads must survive being written again by the drag source
// and read back unchanged.

#include "dwu/ClipboardFormats.h"
#include "dwu/DragDataSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    if (const std::optional<DroppedFiles> files = ReadDroppedFiles(bytes)) {
        DragDataSource source;
        for (const std::string& name : files->names) {
            if (!source.AddFile(name)) {
                std::abort();
            }
        }
        source.SetLocator([point = files->point] { return point; });
        const auto block = source.RenderData(kCF_HDROP);
        if (files->names.empty() ? block.has_value() : !block.has_value()) {
            std::abort();
        }
        if (block) {
            const std::optional<DroppedFiles> again = ReadDroppedFiles(*block);
            if (!again || again->names != files->names || again->point.x != files->point.x ||
                again->point.y != files->point.y ||
                again->point.outsideClient != files->point.outsideClient) {
                std::abort();
            }
        }
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> paths = ReadUriList(text);
    if (ReadUriList(UriListOf(paths)) != paths) {
        std::abort();
    }
    return 0;
}
