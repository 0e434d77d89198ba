/*
 * Turns a driver connection string into the keyword and value pairs libpq takes, provided its
 * DRIVER attribute names PostgreSQL's driver. Attributes are translated through one table and
 * gathered in a local list, which reaches the object only after the whole string is read and the
 * driver accepted. Values are overwritten with zeros when replaced, refused or destroyed with the
 * object.
 */
#include "Odbc/PqSettings.h"

#include "Odbc/OdbcDrivers.h"

#include <algorithm>
#include <array>

namespace {

struct PqKeyword {
    std::string_view odbc;
    std::string_view libpq;
};

// The PostgreSQL ODBC driver's attribute names (and the usual ODBC ones) with libpq's keyword.
constexpr std::array<PqKeyword, 13> kPqKeywords{{
    {"Servername", "host"},
    {"Server", "host"},
    {"Host", "host"},
    {"Port", "port"},
    {"Database", "dbname"},
    {"DB", "dbname"},
    {"dbname", "dbname"},
    {"Username", "user"},
    {"UID", "user"},
    {"User", "user"},
    {"Password", "password"},
    {"PWD", "password"},
    {"SSLmode", "sslmode"},
}};

bool PqStartsNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && OdbcSameKey(s.substr(0, prefix.size()), prefix);
}

bool NamesPostgresDriver(std::string_view driver) {
    const std::size_t slash = driver.rfind('/');
    const std::string_view file =
        slash == std::string_view::npos ? driver : driver.substr(slash + 1);
    return PqStartsNoCase(file, "psqlodbc") || PqStartsNoCase(driver, "PostgreSQL");
}

void PqWipe(std::string& s) {
    // Through a volatile pointer, so that the stores are not dropped as dead.
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) {
        p[i] = '\0';
    }
    s.clear();
}

} // namespace

PqSettings::~PqSettings() {
    for (Pair& pair : pairs_) {
        PqWipe(pair.second);
    }
}

bool PqSettings::FromConnectionString(std::string_view connectionString) {
    bool postgres = false;
    std::vector<Pair> pairs;
    pairs.reserve(kPqKeywords.size()); // no copy of a password left behind by a reallocation
    OdbcForEachAttribute(connectionString, [&](std::string_view key, std::string_view value) {
        if (OdbcSameKey(key, "DRIVER")) {
            postgres = NamesPostgresDriver(value);
            return;
        }
        const auto known =
            std::find_if(kPqKeywords.begin(), kPqKeywords.end(),
                         [&](const PqKeyword& k) { return OdbcSameKey(k.odbc, key); });
        // An empty value is dropped before the override below, so UID=a followed by an empty User
        // keeps a.
        if (known == kPqKeywords.end() || value.empty()) {
            return;
        }
        // A later attribute overrides an earlier one of the same meaning, as in the driver.
        const auto same = std::find_if(pairs.begin(), pairs.end(),
                                       [&](const Pair& p) { return p.first == known->libpq; });
        if (same != pairs.end()) {
            // Wiped first, since assigning a longer value may free the old buffer with its text
            // still in it.
            PqWipe(same->second);
            same->second.assign(value);
        } else {
            pairs.emplace_back(std::string(known->libpq), std::string(value));
        }
    });
    // DRIVER may come after the password, so pairs are gathered before the verdict and wiped here.
    if (!postgres) {
        for (Pair& pair : pairs) {
            PqWipe(pair.second);
        }
        return false;
    }
    pairs_ = std::move(pairs);
    return true;
}

// The view points into pairs_ and lasts no longer than the string there; it is empty when no
// password was given.
std::string_view PqSettings::Password() const {
    for (const Pair& pair : pairs_) {
        if (pair.first == "password") {
            return pair.second;
        }
    }
    return {};
}
