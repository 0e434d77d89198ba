#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where a drop lands, as the dropped-files block records it: the point in the client
// coordinates of the window under the cursor, and whether it lies outside that window's client
// area (over its title bar or frame).
struct DropPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool outsideClient = false;
};

// A window's client area on the screen, as the user-interface layer finds it under the cursor.
struct ClientArea {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The point on the screen given in the client coordinates of the area, outside when it is not
// within the area.
DropPoint DropPointIn(const ClientArea& area, int32_t screenX, int32_t screenY);

// The dropped-files block: a 20-byte header (the offset of the first name, the drop point, the
// outside flag, the wide-character flag, four little-endian words each), then each name with
// its terminating zero and one more zero at the end.
inline constexpr size_t kDroppedFilesHeaderSize = 20;

// A list of files read back from a dropped-files block.
struct DroppedFiles {
    DropPoint point;
    std::vector<std::string> names;
};
// None unless the bytes are a whole block of 8-bit names: the offset lies inside the bytes and
// past the header, the wide-character flag is 0, and the names end with an empty one before
// the bytes end.
std::optional<DroppedFiles> ReadDroppedFiles(std::span<const uint8_t> bytes);

// The names as a URI list, the form other Linux programs take a dropped list of files in: one
// "file://" URI a line, each ending CR LF, with every byte but the unreserved ones and '/'
// percent-encoded. Names that are not absolute paths cannot be named so and are left out.
inline constexpr std::string_view kUriListType = "text/uri-list";
std::string UriListOf(std::span<const std::string> names);
// The absolute paths a URI list names: "file:" URIs with no host or "localhost", percent-
// decoded; comment lines, other URIs and paths holding a zero byte are left out.
std::vector<std::string> ReadUriList(std::string_view text);

// A drag source handing out a list of files: the dropped-files block for the receivers of this
// family, once, and the URI list beside it for other Linux programs. The block holds 8-bit
// names; the cursors of the drag belong to the user-interface layer that starts it.
class DragDataSource {
public:
    using Locator = std::function<DropPoint()>;

    DragDataSource() = default;
    // A source holding the one file when a name is given and can be added.
    explicit DragDataSource(std::string_view name);

    // Finds where the drop lands when the block is handed out; without one the point is 0, 0
    // inside the client area.
    void SetLocator(Locator locator) { locator_ = std::move(locator); }

    // Appends the name to the block. Refuses (and changes nothing) an empty name or one holding
    // a zero byte, which would end the list early, and a block that would outgrow memory.
    [[nodiscard]] bool AddFile(std::string_view name);

    // Writes the drop point into the block's header; false when there is no block.
    [[nodiscard]] bool WriteDropPosition();

    // The block for the dropped-files format, once: the drop position is written, the block is
    // handed over and forgotten. Any other format, or a second request, gives none.
    std::optional<std::vector<uint8_t>> RenderData(uint32_t format);
    // The URI list of the files added, as often as it is asked for.
    std::string RenderUriList() const { return UriListOf(names_); }

    bool HasBlock() const { return !block_.empty(); }
    size_t BlockSize() const { return block_.size(); }
    size_t FileCount() const { return names_.size(); }
    std::span<const uint8_t> Block() const { return block_; }

private:
    // The block's size is a full size_t and grows only after the new size is checked.
    std::vector<uint8_t> block_;
    std::vector<std::string> names_;
    Locator locator_;
};
