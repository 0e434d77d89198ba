/*
 * Checks how ODBC call escapes such as {Call Name(?)} are turned into the SELECT defined under
 * that name, together with two functions on statement text: one tells a single SELECT from other
 * statements, the other numbers parameter marks. Define checks a body and its marks before taking
 * it. Rewrite then looks the name up, compares the parameter counts, and fills in the SQL with
 * plain marks and the parameters in the order of those marks. No connection is opened: most tests
 * walk a table of cases, with SCOPED_TRACE naming the case that fails.
 */
#include "Odbc/OdbcProcedures.h"

#include <gtest/gtest.h>

namespace {

// The bodies cover no mark, one plain mark, and numbered marks that are out of order with one
// repeated. EXPECT is used because the ASSERT macros return without a value and do not compile in
// a function that returns one.
OdbcProcedures ContentProcedures() {
    OdbcProcedures p;
    EXPECT_TRUE(p.Define("BooksAll", "SELECT Name FROM Item WHERE ItemType = 3"));
    EXPECT_TRUE(p.Define("BooksByName", "SELECT Name FROM Item WHERE Name = ?"));
    EXPECT_TRUE(p.Define("PageAltByGroup",
                         "SELECT a FROM t WHERE g = ?2 AND b = ?3 AND p = ?1 AND h = ?2"));
    return p;
}

std::vector<OdbcValue> Values(std::initializer_list<OdbcValue> v) {
    return v;
}

} // namespace

// A call matches its name in any case, may have blanks around its parts and a semicolon after it,
// and may leave out empty parentheses. In the last case the parameters are (1, "group", "book")
// and the body's marks run ?2, ?3, ?1, ?2, so four plain marks come out, bound to "group", "book",
// 1, "group".
TEST(OdbcProcedures, CallsBecomeTheirSelectWithTheSameParameters) {
    const OdbcProcedures procedures = ContentProcedures();
    struct Case {
        const char* call;
        std::vector<OdbcValue> params;
        const char* select;
        std::vector<OdbcValue> bound;
    };
    const Case cases[] = {
        {"{Call BooksAll}", {}, "SELECT Name FROM Item WHERE ItemType = 3", {}},
        {"  { cALL  booksall ( ) } ; ", {}, "SELECT Name FROM Item WHERE ItemType = 3", {}},
        {"{Call BooksByName(?)}", Values({"O'Brien"}), "SELECT Name FROM Item WHERE Name = ?",
         Values({"O'Brien"})},
        // Numbered marks take a parameter twice or in another order.
        {"{Call PageAltByGroup(?, ?, ?)}", Values({1, "group", "book"}),
         "SELECT a FROM t WHERE g = ? AND b = ? AND p = ? AND h = ?",
         Values({"group", "book", 1, "group"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string sql;
        std::vector<OdbcValue> bound;
        // Starts at the other value, so that Rewritten can only come from Rewrite.
        OdbcProcedures::Outcome outcome = OdbcProcedures::Outcome::NotACall;
        const OdbcStatus status = procedures.Rewrite(c.call, c.params, sql, bound, outcome);
        ASSERT_TRUE(status.Ok()) << status.Text();
        EXPECT_EQ(outcome, OdbcProcedures::Outcome::Rewritten);
        EXPECT_EQ(sql, c.select);
        EXPECT_EQ(bound, c.bound);
    }
}

// Text that does not begin as a call, even with one inside a literal, is left alone with no
// failure; a malformed call or an unknown name is an error. Three counts must agree: the marks in
// the call, the parameters passed and the parameters the definition takes. So {Call BooksByName}
// with one parameter fails, though the definition takes exactly one.
TEST(OdbcProcedures, WhatIsNotAGoodCallIsRefusedOrLeftAlone) {
    const OdbcProcedures procedures = ContentProcedures();
    struct Case {
        const char* sql;
        std::size_t params;
        OdbcFailure failure;
        OdbcProcedures::Outcome outcome;
    };
    const Case cases[] = {
        {"SELECT * FROM Item", 0, OdbcFailure::None, OdbcProcedures::Outcome::NotACall},
        {"SELECT '{Call BooksAll}'", 0, OdbcFailure::None, OdbcProcedures::Outcome::NotACall},
        {"{Call NoSuch(?)}", 1, OdbcFailure::UnknownProcedure, OdbcProcedures::Outcome::NotACall},
        {"{Call BooksByName('x')}", 0, OdbcFailure::BadCall, OdbcProcedures::Outcome::NotACall},
        {"{Call BooksByName(?)} ; DELETE FROM Item", 1, OdbcFailure::BadCall,
         OdbcProcedures::Outcome::NotACall},
        {"{Call BooksByName(?", 1, OdbcFailure::BadCall, OdbcProcedures::Outcome::NotACall},
        {"{? = Call BooksAll}", 0, OdbcFailure::BadCall, OdbcProcedures::Outcome::NotACall},
        {"{CallBooksAll}", 0, OdbcFailure::BadCall, OdbcProcedures::Outcome::NotACall},
        {"{Call BooksByName(?)}", 0, OdbcFailure::ParameterCount,
         OdbcProcedures::Outcome::NotACall},
        {"{Call BooksByName(?, ?)}", 2, OdbcFailure::ParameterCount,
         OdbcProcedures::Outcome::NotACall},
        {"{Call BooksByName}", 1, OdbcFailure::ParameterCount, OdbcProcedures::Outcome::NotACall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The output starts as a marker text and the outcome as Rewritten, which shows that a call
        // not rewritten leaves the SQL as it was and still sets the outcome.
        std::string sql = "untouched";
        std::vector<OdbcValue> bound;
        OdbcProcedures::Outcome outcome = OdbcProcedures::Outcome::Rewritten;
        const OdbcStatus status = procedures.Rewrite(
            c.sql, std::vector<OdbcValue>(c.params, OdbcValue(1)), sql, bound, outcome);
        EXPECT_EQ(status.Failure(), c.failure) << status.Text();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(sql, "untouched");
    }
}

// Numbered marks count from 1, leave no gap and do not mix with plain ones. The count of 0
// afterwards shows that a refused definition leaves nothing behind.
TEST(OdbcProcedures, DefinitionsWithBrokenMarksAreRefused) {
    OdbcProcedures p;
    EXPECT_FALSE(p.Define("A", "SELECT ?0"));
    EXPECT_FALSE(p.Define("A", "SELECT ?1, ?"));
    EXPECT_FALSE(p.Define("A", "SELECT ?1, ?3")) << "?2 would drop a parameter";
    EXPECT_FALSE(p.Define("A", "SELECT 'open"));
    EXPECT_FALSE(p.Define("Bad Name", "SELECT 1"));
    EXPECT_EQ(p.Count(), 0u);
    // Marks in literals, quoted names and comments are no marks.
    EXPECT_TRUE(p.Define("A", "SELECT '?', \"?\" -- ?\n FROM t /* ? */ WHERE x = ?"));
    std::string sql;
    std::vector<OdbcValue> bound;
    OdbcProcedures::Outcome outcome;
    // Of the five question marks in the body only the last is a mark; were another one counted,
    // this call with a single parameter would fail on the parameter count.
    EXPECT_TRUE(p.Rewrite("{call a(?)}", {OdbcValue(5)}, sql, bound, outcome).Ok());
    EXPECT_EQ(bound.size(), 1u);
}

// Leading comments, parentheses and one trailing semicolon do not spoil a SELECT, nor do a
// semicolon or INTO within a literal. The first word alone does not decide: SELECT INTO creates a
// table, and a second statement may follow the semicolon. Text that cannot be read to its end, or
// is empty, counts as not read-only.
TEST(OdbcProcedures, OnlyASingleSelectIsAReadOnlyStatement) {
    struct Case {
        const char* sql;
        bool readOnly;
    };
    const Case cases[] = {
        {"SELECT * FROM Item", true},
        {"  select 1;  ", true},
        {"(SELECT 1) UNION (SELECT 2)", true},
        {"/* note */ -- line\n SELECT 'a;b' FROM t WHERE n = 'INTO'", true},
        {"INSERT INTO Item VALUES (1)", false},
        {"UPDATE Item SET Name = 'x'", false},
        {"DELETE FROM Item", false},
        {"DROP TABLE Item", false},
        {"WITH d AS (DELETE FROM Item RETURNING *) SELECT * FROM d", false},
        {"SELECT 1; DELETE FROM Item", false},
        {"SELECT * INTO Copy FROM Item", false},
        {"SELECT 'unterminated", false},
        {"PRAGMA query_only = 0", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(OdbcIsReadOnlyStatement(c.sql), c.readOnly);
    }
}

// PostgreSQL's protocol takes `$1`, `$2` ...: only the marks the count binds are numbered, so
// that a `?` in a literal stays text and the parameters still meet their marks.
TEST(OdbcProcedures, MarksAreNumberedOutsideLiteralsNamesAndComments) {
    struct Case {
        const char* sql;
        const char* numbered;
    };
    // A doubled quote does not end a literal, so the mark in 'it''s ?' stays text and the one
    // after it becomes $1. A digit right behind a mark is set apart by a blank, as $11 would mean
    // the eleventh parameter. An unclosed literal runs to the end of the text, so its mark is left
    // as it is.
    const Case cases[] = {
        {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2"},
        {"INSERT INTO t VALUES (?,?,?)", "INSERT INTO t VALUES ($1,$2,$3)"},
        {"SELECT 'why?' FROM t WHERE n = ?", "SELECT 'why?' FROM t WHERE n = $1"},
        {"SELECT 'it''s ?' || ?", "SELECT 'it''s ?' || $1"},
        {"SELECT \"odd?name\" FROM t WHERE a = ?", "SELECT \"odd?name\" FROM t WHERE a = $1"},
        {"SELECT ? -- is it?\n, ? /* or ? */", "SELECT $1 -- is it?\n, $2 /* or ? */"},
        {"SELECT ?1", "SELECT $1 1"}, // never "$11"
        {"SELECT 'open ? ", "SELECT 'open ? "},
        {"SELECT 1", "SELECT 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(OdbcNumberMarks(c.sql), c.numbered);
    }
}
