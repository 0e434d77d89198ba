#pragma once

#include <string>
#include <vector>

// A printer the print dialog offers: a CUPS destination with the paper it can print on.
struct UI_PrinterEntry {
    std::string name;
    bool isDefault = false;
    // The media names the printer reports, its default first when it names one.
    std::vector<std::string> media;
};

// Where the print dialog finds its printers: the CUPS server in the program, a table in tests.
class UI_PrinterList {
public:
    virtual ~UI_PrinterList() = default;
    virtual std::vector<UI_PrinterEntry> Printers() = 0;
};

// The destinations of the default CUPS server (CUPS_SERVER or client.conf), each with its
// media; none when there is no server.
UI_PrinterList& UI_CupsPrinters();

// The default printer of the list: the one marked default, else the first; null when empty.
const UI_PrinterEntry* UI_DefaultPrinter(const std::vector<UI_PrinterEntry>& printers);
