/*
 * Checks the statement splitter on literals, comments, empty statements and SET TERM.
 */
#include "db/sql_script.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using TStatements = std::vector<std::string>;

TEST(SqlScript, SplitsOnTerminatorsOutsideLiteralsAndComments) {
    // A doubled quote splits a literal into two adjacent literals, and the ";" between them still
    // stays inside. An unclosed literal keeps its ";" to the end.
    const std::pair<std::string, TStatements> cases[] = {
        {"a; b;", {"a", "b"}},
        {"  a ;\n\n b ", {"a", "b"}},  // a last statement without terminator still counts
        {"insert into t values ('x;y'); b", {"insert into t values ('x;y')", "b"}},
        {"insert into t values ('it''s;'); b", {"insert into t values ('it''s;')", "b"}},
        {"select \"a;b\" from t", {"select \"a;b\" from t"}},
        {"a -- c;omment\n; b", {"a -- c;omment", "b"}},
        {"a /* x; y */ ; b", {"a /* x; y */", "b"}},
        {"-- only a comment\n;; /* another */", {}},  // comments and empty statements vanish
        {"a; 'unclosed ; text", {"a", "'unclosed ; text"}},
    };
    // SCOPED_TRACE names the failing script in each report.
    for (const auto& [script, expected] : cases) {
        SCOPED_TRACE(script);
        EXPECT_EQ(SplitSqlScript(script), expected);
    }
}

TEST(SqlScript, SetTermChangesTheTerminatorForProcedureBodies) {
    const std::string script =
        "create table t (id integer);\n"
        "set term ^ ;\n"
        "create trigger x for t before insert as begin new.id = 1; end^\n"
        "set term ; ^\n"
        "insert into t (id) values (2);";
    // The trigger's inner ";" stays in its statement because "^" is the terminator there, and both
    // SET TERM lines are absent from the result.
    EXPECT_EQ(SplitSqlScript(script),
              (TStatements{"create table t (id integer)",
                           "create trigger x for t before insert as begin new.id = 1; end",
                           "insert into t (id) values (2)"}));
}

}  // namespace
}  // namespace db
