#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "platform/ado/jet_sql.h"
#include "support/param_name.h"

namespace {

struct RewriteCase {
    const char* jet;
    const char* sqlite;
    int markers;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(testing_support::shortened(c.jet, 60));
}

class JetToSqlite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(JetToSqlite, RewritesRightAndTextComparisonsOnlyInCode) {
    const auto& c = GetParam();
    const auto s = ado::toSqliteStatement(c.jet);
    EXPECT_EQ(s.text, c.sqlite);
    EXPECT_EQ(s.markers, c.markers);
    EXPECT_EQ(ado::countMarkers(c.jet), c.markers);
}

// The condition every equality of a column with a value becomes.
std::string jetEquals(const std::string& column, const std::string& value) {
    return "(" + column + " BETWEEN jet_lo(" + value + ") AND jet_hi(" + value + ") AND " + column + " = " + value +
           " COLLATE JET)";
}

const std::string kLineKeySqlite = "SELECT max(substr(mtv,-8)) as wmtv FROM  zel_vou  WHERE  (upper(rtrim(auser)) = 'MOTOR' AND " +
                                   jetEquals("auser", "'MOTOR'").substr(1) + " ";
const std::string kTotalsSqlite =
    "UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, haberd03=haberd03+? WHERE " +
    jetEquals("cuenta", "?");
const std::string kLiteralsSqlite = "select 'right(a,1)?', \"right(\", [right(x)], substr(z,-1) from t -- right(q,1)?\nwhere "
                                    "(upper(rtrim(v)) = 'IT''S RIGHT(' AND " +
                                    jetEquals("v", "'it''s right('").substr(1) + " and " + jetEquals("w", "?");
const std::string kQualifiedSqlite = "select a from t join u on " + jetEquals("t.k", "?") + " where " +
                                     jetEquals("\"u\".k", "?") + " and not " + jetEquals("[v w]", "?");
const std::string kBalanceSqlite =
    "SELECT rut, cuenta, max(mesv) as mesc, sum(debe-haber) as wtotal FROM zel_vou WHERE " + jetEquals("cuenta", "?") +
    " AND " + jetEquals("rut", "?") + " AND tc<>0 GROUP BY rut COLLATE JET, cuenta COLLATE JET";
// A literal that may read as a number gets no upper(rtrim()) key: a numeric
// column holding 5 equals '5.0', whose text is not "5".
const std::string kNumberLiteralsSqlite = "select a from t where " + jetEquals("k", "'5.0'") + " and (upper(rtrim(v)) = 'X1' AND " +
                                          jetEquals("v", "'x1'").substr(1) + " and " + jetEquals("w", "'-1e5 '");
const std::string kSettlementSqlite = "UPDATE zel_vou SET mesc=? WHERE " + jetEquals("rut", "?") + " AND x IN (SELECT y FROM z WHERE " +
                                      jetEquals("w", "?") + ") AND " + jetEquals("v", "?");

INSTANTIATE_TEST_SUITE_P(
    Statements, JetToSqlite,
    ::testing::Values(
        RewriteCase{"SELECT max(right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ", kLineKeySqlite.c_str(), 0},
        // right() with a length other than a whole number above 0 stays Jet's own
        RewriteCase{"select RIGHT (x, ?), Right(\n y,2), right(z, 0), right(q, 2+1) from t",
                    "select jet_right (x, ?), substr(\n y,-2), jet_right(z, 0), jet_right(q, 2+1) from t", 1},
        // literals, quoted and bracketed names and comments are left alone, markers in them do not count
        RewriteCase{"select 'right(a,1)?', \"right(\", [right(x)], right(z,1) from t -- right(q,1)?\nwhere v='it''s right(' and w=?",
                    kLiteralsSqlite.c_str(), 1},
        RewriteCase{"select /* right(a,2) ? */ right(a,2) from t", "select /* right(a,2) ? */ substr(a,-2) from t", 0},
        // a column named right, other names that contain the word, a qualified name
        RewriteCase{"select right, copyright(a), rightx(b), t.right(c) from t", "select right, copyright(a), rightx(b), t.right(c) from t", 0},
        // assignments are not comparisons
        RewriteCase{"UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, haberd03=haberd03+? WHERE cuenta=?",
                    kTotalsSqlite.c_str(), 5},
        RewriteCase{"select a from t join u on t.k=? where \"u\".k = ? and not [v w]=?", kQualifiedSqlite.c_str(), 3},
        RewriteCase{"SELECT rut, cuenta, max(mesv) as mesc, sum(debe-haber) as wtotal FROM zel_vou WHERE cuenta=? AND rut=? AND tc<>0 GROUP BY rut, cuenta",
                    kBalanceSqlite.c_str(), 2},
        RewriteCase{"UPDATE zel_vou SET mesc=? WHERE rut=? AND x IN (SELECT y FROM z WHERE w=?) AND v=?", kSettlementSqlite.c_str(), 4},
        // other comparisons compare under JET; ORDER BY sorts under it
        RewriteCase{"select a from t where a<>? and b >= 'x' order by a, b desc, 2",
                    "select a from t where a <> ? COLLATE JET and b >= 'x' COLLATE JET order by a COLLATE JET, b COLLATE JET desc, 2", 1},
        // where the value or the column is part of a larger expression, or
        // compared with another column, the comparison stays as written
        RewriteCase{"select a from t where a = ? || 'x' and n + a = ? and a = b and a in (?, ?) and 1 = a",
                    "select a from t where a = ? || 'x' and n + a = ? and a = b and a in (?, ?) and 1 = a", 4},
        RewriteCase{"select a from t where k='5.0' and v = 'x1' and w='-1e5 '", kNumberLiteralsSqlite.c_str(), 0},
        RewriteCase{"INSERT INTO zel_pc (rut,codigo) VALUES (?,?)", "INSERT INTO zel_pc (rut,codigo) VALUES (?,?)", 2}),
    [](const auto& info) {
        // The case's number and the statement's first words.
        return std::to_string(info.index) + "_" + testing_support::paramName(std::string_view(info.param.jet).substr(0, 24));
    });

// A literal or quoted name left open would swallow the rest of the text into
// each copy the rewriting makes; such a text goes as written, with its
// markers (those before the open literal) still counted.
TEST(JetToSqlite, TextThatDoesNotTokenizeGoesAsWritten) {
    struct Case {
        const char* jet;
        int markers;
    };
    for (const auto& c : {Case{"SELECT a FROM t WHERE col = 'abc", 0}, Case{"SELECT right(a,2) FROM t WHERE b=? AND col='it''s", 1},
                          Case{"SELECT a FROM t WHERE b = ? AND \"col = ?", 1}, Case{"SELECT a FROM t WHERE [col = ?", 0},
                          Case{"UPDATE t SET a=? WHERE `b = 'x'", 1}}) {
        const auto s = ado::toSqliteStatement(c.jet);
        EXPECT_EQ(s.text, c.jet);
        EXPECT_EQ(s.markers, c.markers) << c.jet;
        EXPECT_TRUE(s.sources.empty()) << c.jet;
        EXPECT_EQ(ado::countMarkers(c.jet), c.markers) << c.jet;
    }
    // A block comment may run to the end: the database takes that, so the
    // statement is still rewritten.
    EXPECT_EQ(ado::toSqliteStatement("select a from t where b=? /* to the end 'x").text,
              "select a from t where " + jetEquals("b", "?") + " /* to the end 'x");
}

TEST(JetToSqlite, RepeatedMarkersTakeTheirValueAgain) {
    const auto s = ado::toSqliteStatement("UPDATE t SET a=? WHERE b=? AND c<>? AND d=?");
    EXPECT_EQ(s.sources, (std::vector<int>{0, 1, 1, 1, 2, 3, 3, 3}));
    const auto plain = ado::toSqliteStatement("INSERT INTO t (a, b) VALUES (?, ?)");
    EXPECT_EQ(plain.sources, (std::vector<int>{0, 1}));
}

}  // namespace
