#pragma once

#include "pr/DevModeBuffer.h"

#include <cstdint>
#include <optional>

// What the print dialog shows and returns: its flags (the page-range bits among them), the
// page numbers, copies, and the printer's device mode when it has one.
struct PrintDialogValues {
    static constexpr uint32_t kSelection = 0x1;
    static constexpr uint32_t kPageNumbers = 0x2;

    uint32_t flags = 0;
    uint16_t fromPage = 0;
    uint16_t toPage = 0;
    uint16_t minPage = 0;
    uint16_t maxPage = 0;
    uint16_t copies = 1;
    std::optional<DevModeBuffer> devMode;
};
