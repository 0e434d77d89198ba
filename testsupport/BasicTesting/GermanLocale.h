#pragma once

// German number rules for a test's scope, as the user interface sets them for a German user.

#include <locale>
#include <string>

namespace test_support {

// While it lives, the process writes numbers the German way: the C++ global locale has ',' as
// its decimal point and '.' between groups of three, and the C library's LC_NUMERIC is
// de_DE.UTF-8. Where that locale is not installed, its number rules are compiled once per
// process with localedef (package locales) into a private folder found through LOCPATH. Both
// locales are put back at the end.
class GermanLocale {
public:
    GermanLocale();
    ~GermanLocale();
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // True when the C library follows the German rules too ("%.1f" of 5 gives "5,0").
    bool CLocaleIsGerman() const { return cLocaleIsGerman_; }

private:
    std::string previousC_;
    std::locale previousGlobal_;
    bool cLocaleIsGerman_ = false;
};

} // namespace test_support
