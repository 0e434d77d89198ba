#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What libpq is told when a connection goes to PostgreSQL through it: keywords and values, taken
// from a driver connection string that names PostgreSQL's ODBC driver. The values go to libpq as
// they are, one keyword each, never joined into one string of settings that libpq parses again:
// a database or user name cannot carry settings of its own. A password among them is wiped when
// the settings go.
class PqSettings {
public:
    PqSettings() = default;
    ~PqSettings();
    PqSettings(const PqSettings&) = delete;
    PqSettings& operator=(const PqSettings&) = delete;

    // True when the string names PostgreSQL's ODBC driver (its library, psqlodbcw.so or
    // psqlodbca.so, by path or file name, or a driver registered under a name beginning with
    // "PostgreSQL"): the attributes that driver reads then become libpq's keywords (Servername,
    // Server or Host; Port; Database, DB or dbname; Username, UID or User; Password or PWD;
    // SSLmode), empty values left out, so that libpq's defaults apply. Attributes only that driver
    // knows are left out too. False, setting nothing, for any other driver.
    bool FromConnectionString(std::string_view connectionString);

    using Pair = std::pair<std::string, std::string>;
    const std::vector<Pair>& Pairs() const { return pairs_; }
    std::string_view Password() const;

private:
    std::vector<Pair> pairs_;
};
