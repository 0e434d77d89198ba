/*
 * Takes one table through create, insert, query and a failing query on a back end given as the
 * test parameter. The long texts are compared after their round trip; value kinds, sizes and the
 * error of the failing query are only printed, for reading by eye.
 */
#include "Odbc/testing/OdbcBackEndTest.h"

#include <sqlext.h>

class OdbcSmoke : public OdbcBackEndTest {};

TEST_P(OdbcSmoke, Runs) {
    ASSERT_TRUE(
        db.Execute("CREATE TABLE T (Id " + std::string(OdbcGeneratedKeyType(db.BackEnd())) +
                       ", Name VARCHAR(1000), Flag SMALLINT, B BOOLEAN, Size REAL, Txt TEXT)",
                   {})
            .Ok());
    std::string long1(300, 'x');
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, \x9f
    // and the e would be read as \x9fe.
    std::string uni = "Gr\xc3\xbc\xc3\x9f"
                      "e \xe2\x9c\x93 it's";
    int64_t key = 0;
    auto s = db.Insert("INSERT INTO T (Name, Flag, Size, Txt) VALUES (?, ?, ?, ?)",
                       {uni + long1, true, 2.5, long1 + uni}, "Id", key);
    ASSERT_TRUE(s.Ok()) << s.Text();
    // The NULL name is what the query's IS NULL branch finds, giving a second row beside the long
    // one.
    s = db.Insert("INSERT INTO T (Name, Flag, Size, Txt) VALUES (?, ?, ?, ?)",
                  {nullptr, false, nullptr, nullptr}, "Id", key);
    ASSERT_TRUE(s.Ok()) << s.Text();
    OdbcRows rows;
    s = db.Query("SELECT Id, Name, Flag, Size, Txt, B, 1 < 2, CURRENT_TIMESTAMP, SUM(Id) OVER (), "
                 "1.5, COUNT(*) OVER () FROM T WHERE Name = ? OR Name IS NULL ORDER BY Id",
                 {uni + long1}, rows);
    ASSERT_TRUE(s.Ok()) << s.Text();
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        for (size_t c = 0; c < rows.ColumnCount(); ++c) {
            auto& v = rows.RowAt(r)[c];
            printf("%s: kind %d size %zu '%.20s'\n", rows.ColumnName(c).c_str(), int(v.GetKind()),
                   v.AsText().size(), v.AsText().c_str());
        }
    }
    EXPECT_EQ(rows.RowAt(0)[1].Text(), uni + long1);
    EXPECT_EQ(rows.RowAt(0)[4].Text(), long1 + uni);
    std::string name;
    ASSERT_TRUE(db.GetInfoString(SQL_DATABASE_NAME, name).Ok());
    printf("db name %s\n", name.c_str());
    s = db.Query("SELECT * FROM Missing", {}, rows);
    printf("err %s / %s\n", s.SqlState().c_str(), s.Text().c_str());
}
QM_ODBC_BACK_ENDS(OdbcSmoke);
