#include <gtest/gtest.h>

#include "platform/ado/jet_sql.h"

namespace {

struct RewriteCase {
    const char* jet;
    const char* sqlite;
    int markers;
};

class JetToSqlite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(JetToSqlite, RewritesRightCallsOnlyInCode) {
    const auto& c = GetParam();
    const auto s = ado::toSqliteStatement(c.jet);
    EXPECT_EQ(s.text, c.sqlite);
    EXPECT_EQ(s.markers, c.markers);
    EXPECT_EQ(ado::countMarkers(c.jet), c.markers);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, JetToSqlite,
    ::testing::Values(
        RewriteCase{"SELECT max(right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ",
                    "SELECT max(jet_right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ", 0},
        RewriteCase{"select RIGHT (x, ?), Right(\n y,2) from t where a=?",
                    "select jet_right (x, ?), jet_right(\n y,2) from t where a=?", 2},
        // literals, quoted and bracketed names and comments are left alone, markers in them do not count
        RewriteCase{"select 'right(a,1)?', \"right(\", [right(x)], right(z,1) from t -- right(q,1)?\nwhere v='it''s right(' and w=?",
                    "select 'right(a,1)?', \"right(\", [right(x)], jet_right(z,1) from t -- right(q,1)?\nwhere v='it''s right(' and w=?",
                    1},
        RewriteCase{"select /* right(a,2) ? */ right(a,2) from t", "select /* right(a,2) ? */ jet_right(a,2) from t", 0},
        // a column named right, other names that contain the word, a qualified name
        RewriteCase{"select right, copyright(a), rightx(b), t.right(c) from t", "select right, copyright(a), rightx(b), t.right(c) from t", 0},
        RewriteCase{"UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, haberd03=haberd03+? WHERE cuenta=?",
                    "UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, haberd03=haberd03+? WHERE cuenta=?", 5}));

}  // namespace
