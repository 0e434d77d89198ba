#pragma once

#include <cstdint>

// One entry of the paste-special dialog: a clipboard format offered for pasting, the storage
// medium it comes in, the numbered string that names it to the user, and whether the dialog
// offers "display as icon" and "paste link" for it.
class WU_PasteFormat {
public:
    WU_PasteFormat() = default;
    WU_PasteFormat(uint32_t format, uint32_t medium, uint32_t nameId, uint32_t enableIcon,
                   uint32_t link)
        : format_(format), medium_(medium), nameId_(nameId), enableIcon_(enableIcon), link_(link) {}

    uint32_t GetFormat() const { return format_; }
    uint32_t GetMedium() const { return medium_; }
    uint32_t GetNameId() const { return nameId_; }
    uint32_t GetEnableIcon() const { return enableIcon_; }
    uint32_t GetLink() const { return link_; }

    friend bool operator==(const WU_PasteFormat&, const WU_PasteFormat&) = default;

private:
    uint32_t format_ = 0;
    uint32_t medium_ = 0;
    uint32_t nameId_ = 0;
    uint32_t enableIcon_ = 0;
    uint32_t link_ = 0;
};
