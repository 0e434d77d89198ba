// Reads arbitrary bytes as statement text for the ODBC layer's procedure calls: the first line
// defines procedures (name, '=', SELECT text, separated by '|'), the rest is a statement. The
// statement is rewritten and judged for read-only use; a rewritten statement must carry exactly
// one bound parameter per `?` mark, and must be a statement a read-only connection runs when
// its procedure's text is one. The statement's marks, numbered for PostgreSQL, leave no `?` mark.

#include "Odbc/OdbcProcedures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void DefineAll(OdbcProcedures& procedures, std::string_view line, std::vector<std::string>& texts) {
    while (!line.empty()) {
        const std::size_t bar = line.find('|');
        const std::string_view entry = line.substr(0, bar);
        const std::size_t equals = entry.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view text = entry.substr(equals + 1);
            if (procedures.Define(entry.substr(0, equals), text)) {
                texts.emplace_back(text);
            }
        }
        if (bar == std::string_view::npos) {
            break;
        }
        line.remove_prefix(bar + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = bytes.find('\n');
    const std::string_view definitions = bytes.substr(0, newline);
    const std::string_view statement =
        newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);

    OdbcProcedures procedures;
    std::vector<std::string> texts;
    DefineAll(procedures, definitions, texts);
    bool everyTextReadOnly = true;
    for (const std::string& text : texts) {
        everyTextReadOnly = everyTextReadOnly && OdbcIsReadOnlyStatement(text);
    }

    (void)OdbcIsReadOnlyStatement(statement);
    // Numbered for PostgreSQL's protocol, no `?` mark is left to bind, and the rest of the text
    // (literals, names, comments) is kept: only marks gained characters.
    const std::size_t marks = OdbcCountMarks(statement);
    const std::string numbered = OdbcNumberMarks(statement);
    if (OdbcCountMarks(numbered) != 0 || (marks == 0 && numbered != statement) ||
        numbered.size() < statement.size()) {
        std::abort();
    }
    // Try the parameter counts around the statement's own marks.
    for (std::size_t count : {std::size_t{0}, marks, marks + 1}) {
        std::vector<OdbcValue> params;
        for (std::size_t i = 0; i < count; ++i) {
            params.emplace_back(static_cast<int64_t>(i));
        }
        std::string rewritten;
        std::vector<OdbcValue> bound;
        OdbcProcedures::Outcome outcome = OdbcProcedures::Outcome::NotACall;
        const OdbcStatus status = procedures.Rewrite(statement, params, rewritten, bound, outcome);
        if (outcome != OdbcProcedures::Outcome::Rewritten) {
            continue;
        }
        if (!status.Ok() || OdbcCountMarks(rewritten) != bound.size()) {
            std::abort();
        }
        // A call names its procedure only: every parameter it gives is one of the caller's.
        for (const OdbcValue& value : bound) {
            if (value.AsInteger() < 0 || static_cast<std::size_t>(value.AsInteger()) >= count) {
                std::abort();
            }
        }
        if (everyTextReadOnly && !OdbcIsReadOnlyStatement(rewritten)) {
            std::abort();
        }
    }
    return 0;
}
