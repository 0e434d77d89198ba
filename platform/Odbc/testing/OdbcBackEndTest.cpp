#include "Odbc/testing/OdbcBackEndTest.h"

OdbcTestDatabase::~OdbcTestDatabase() = default;
std::string OdbcTestDatabase::Create(bool& skip) {
    skip = true;
    return "not written yet";
}
std::string OdbcTestDatabase::AuthorConnectionString() const {
    return {};
}
std::string OdbcTestDatabase::ReaderConnectionString() const {
    return {};
}
void OdbcBackEndTest::SetUp() {
    GTEST_SKIP() << "not written yet";
}
void OdbcBackEndTest::TearDown() {}
void OdbcBackEndTest::OpenAnother(OdbcConnection&, OdbcAccess) {}
std::string OdbcBackEndName(const ::testing::TestParamInfo<OdbcBackEnd>& info) {
    return info.param == OdbcBackEnd::SQLite ? "SQLite" : "PostgreSQL";
}
