#include "pr/PrintSetup.h"

void PrintSetup::ReadFromPrintDialog(const PrintDialogValues& dialog, bool withPageNumbers) {
    rangeKind = (dialog.flags & PrintDialogValues::kSelection) != 0     ? 1
                : (dialog.flags & PrintDialogValues::kPageNumbers) != 0 ? 2
                                                                        : 0;
    firstPage = withPageNumbers ? dialog.fromPage : 0;
    lastPage = withPageNumbers ? dialog.toPage : 0;
    lowestPage = dialog.minPage;
    highestPage = dialog.maxPage;
    copies = dialog.copies;
    if (dialog.devMode) {
        devMode_ = *dialog.devMode;
    } else {
        devMode_.Clear();
    }
}

void PrintSetup::WriteToPrintDialog(PrintDialogValues& dialog, bool withDevMode,
                                    bool withPageNumbers) const {
    dialog.flags &= ~(PrintDialogValues::kSelection | PrintDialogValues::kPageNumbers);
    if (rangeKind == 1) {
        dialog.flags |= PrintDialogValues::kSelection;
    } else if (rangeKind == 2 && withPageNumbers) {
        dialog.flags |= PrintDialogValues::kPageNumbers;
    }
    dialog.fromPage = withPageNumbers ? static_cast<uint16_t>(firstPage) : 0;
    dialog.toPage = withPageNumbers ? static_cast<uint16_t>(lastPage) : 0;
    dialog.minPage = static_cast<uint16_t>(lowestPage);
    dialog.maxPage = static_cast<uint16_t>(highestPage);
    dialog.copies = static_cast<uint16_t>(copies);
    if (withDevMode && !devMode_.IsEmpty()) {
        dialog.devMode = devMode_;
    }
}
