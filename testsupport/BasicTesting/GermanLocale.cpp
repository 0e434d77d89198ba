/*
 * Switches the process to German number rules in the C library and in the C++ global locale, which
 * are set separately. The constructor tries the installed locale first and falls back to one
 * compiled on demand, then tests by printing whether the C side took effect.
 */
#include "BasicTesting/GermanLocale.h"

#include "BasicTesting/TempFolder.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace test_support {

namespace {

class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character's value is the group size, and the last size repeats: 1234567 becomes
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// The folder holding the compiled number rules, made on first use; empty when localedef
// failed.
const std::string& CompiledLocales() {
    static const std::unique_ptr<TempFolder> folder = [] {
        auto made = std::make_unique<TempFolder>("qm-locale");
        const std::string source =
            made->File("de_numbers", "LC_NUMERIC\ncopy \"de_DE\"\nEND LC_NUMERIC\n");
        const std::string command = "localedef -c -i '" + source + "' -f UTF-8 '" + made->Path() +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        // The exit status is dropped because PrintsGerman later judges the result itself.
        static_cast<void>(std::system(command.c_str()));
        return made;
    }();
    return folder->Path();
}

bool PrintsGerman() {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 5.0);
    return std::strcmp(text, "5,0") == 0;
}

} // namespace

GermanLocale::GermanLocale() {
    // Kept as a std::string, since later setlocale calls may overwrite the text returned here.
    previousC_ = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        setenv("LOCPATH", CompiledLocales().c_str(), 1);
        // Sets LC_NUMERIC alone, the only category the compiled source defines.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        unsetenv("LOCPATH");
    }
    cLocaleIsGerman_ = PrintsGerman();
    previousGlobal_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
}

GermanLocale::~GermanLocale() {
    std::setlocale(LC_ALL, previousC_.c_str());
    std::locale::global(previousGlobal_);
}

} // namespace test_support
