/*
 * Reads the printers and their paper names from CUPS into plain entries and picks the default
 * among them. Each call to Printers() asks again, so its result is a snapshot that owns its
 * strings. With no destinations the list is empty, and the default is then null.
 */
#include "ui/printing/UI_PrintDialogPrinters.h"

#include <cups/cups.h>

#include <algorithm>

namespace {

class CupsPrinterList : public UI_PrinterList {
public:
    std::vector<UI_PrinterEntry> Printers() override {
        std::vector<UI_PrinterEntry> printers;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            cups_dest_t* dest = &dests[i];
            // An instance is another set of saved options for the same queue; skipping it keeps
            // one entry per printer.
            if (dest->instance != nullptr) {
                continue;
            }
            UI_PrinterEntry entry{dest->name, dest->is_default != 0, {}};
            // A printer that gives no details is still listed, with empty media.
            if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
                cups_size_t size{};
                if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) != 0) {
                    entry.media.emplace_back(size.media);
                }
                const int sizes = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, 0);
                for (int n = 0; n < sizes; ++n) {
                    // The default is already first, so its repeat is dropped: default A4 with
                    // sizes Letter, A4 gives A4, Letter.
                    if (cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, n, 0, &size) != 0 &&
                        std::find(entry.media.begin(), entry.media.end(), size.media) ==
                            entry.media.end()) {
                        entry.media.emplace_back(size.media);
                    }
                }
                cupsFreeDestInfo(info);
            }
            printers.push_back(std::move(entry));
        }
        cupsFreeDests(count, dests);
        return printers;
    }
};

} // namespace

UI_PrinterList& UI_CupsPrinters() {
    static CupsPrinterList printers;
    return printers;
}

// The result points into the caller's vector and is valid only while that vector is unchanged.
const UI_PrinterEntry* UI_DefaultPrinter(const std::vector<UI_PrinterEntry>& printers) {
    const auto marked = std::find_if(printers.begin(), printers.end(),
                                     [](const UI_PrinterEntry& p) { return p.isDefault; });
    if (marked != printers.end()) {
        return &*marked;
    }
    return printers.empty() ? nullptr : &printers.front();
}
