#pragma once

#include "Odbc/OdbcStatus.h"
#include "Odbc/OdbcValue.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Procedure calls, run as parameterised SELECTs of our own. Neither back end gets the call
// escape: SQLite has no procedures and its driver mangles the escape, so a statement
// "{Call Name(?, ?)}" (any case, any spacing; "{Call Name}" and "{Call Name()}" without
// parameters) is replaced by the SELECT defined for Name, the same text on every back end.
//
// A definition takes the call's parameters through `?` marks in call order, or through numbered
// marks `?1`, `?2` ... when it needs one twice or in another order; the rewritten text has plain
// `?` marks and the parameters are rearranged to match. A call's arguments are only ever `?`
// marks: a literal argument would be text pasted into SQL, and is refused.
class OdbcProcedures {
public:
    // Replaces any earlier definition of the name (names are matched without regard to case).
    // Returns false, defining nothing, when the text's marks are malformed (`?0`, a mix of `?`
    // and `?N`, a numbered mark that skips a number).
    bool Define(std::string_view name, std::string_view selectText);
    std::size_t Count() const { return procedures_.size(); }

    enum class Outcome { NotACall, Rewritten };

    // When `sql` is a procedure call: sets `rewritten` to the procedure's SELECT and `bound` to
    // the parameters in the order of its marks, and gives Rewritten. Otherwise gives NotACall
    // and leaves both alone. A call of an unknown procedure, a malformed call, or a parameter
    // count that differs from the call's marks is an error.
    OdbcStatus Rewrite(std::string_view sql, const std::vector<OdbcValue>& params,
                       std::string& rewritten, std::vector<OdbcValue>& bound,
                       Outcome& outcome) const;

private:
    struct Procedure {
        std::string text;             // with plain `?` marks
        std::vector<std::size_t> map; // for each mark, the call parameter it takes
        std::size_t arity = 0;        // parameters the call must give
    };
    std::map<std::string, Procedure> procedures_; // by upper-case name
};

// The number of `?` marks of a statement, outside literals, quoted names and comments.
std::size_t OdbcCountMarks(std::string_view sql);

// The statement with those marks numbered `$1`, `$2` ... in order, as PostgreSQL's own protocol
// takes its parameters; a `?` inside a literal, a quoted name or a comment stays as it is.
std::string OdbcNumberMarks(std::string_view sql);

// Whether a statement may run on a read-only connection: one SELECT (after blanks, comments and
// opening parentheses), with no second statement after a `;` and no SELECT ... INTO.
bool OdbcIsReadOnlyStatement(std::string_view sql);
