/*
 * Runs SQL through one command against a sample company database, over each connection route. Each
 * test checks how results and bound values behave: walking rows, NULL against empty text, and code
 * page 437 text. It also covers Jet-style right(), text comparison that ignores trailing blanks
 * and case, statement reuse, and refusals. The fixture opens a fresh database before each test and
 * binds the command to it. Its run helper sends each statement with its values, in order, for the
 * ? markers.
 */
#include <gtest/gtest.h>


#include <cmath>
#include <string_view>

#include "company_db.h"

namespace {

using ado::Value;
using ado_test::CompanyDb;

// The same statements over both roads to an SQLite company database.
class CommandOnRoute : public ::testing::TestWithParam<ado::Route> {
protected:
    // Every test reuses this one command, so its cached statements and bound values carry from one
    // run to the next.
    void SetUp() override {
        conn = db.open(GetParam());
        cmd.setActiveConnection(conn);
    }
    // Parameters are cleared before the new values go in, so a shorter list never inherits a value
    // from the previous run.
    std::shared_ptr<ado::Recordset> run(const std::string& text, std::vector<Value> values = {}) {
        cmd.setCommandText(text);
        cmd.clearParameters();
        for (auto& v : values) cmd.appendParameter(std::move(v));
        return cmd.Execute();
    }
    // A route may hand a number back as an integer or as a double, so both count. Anything else
    // records a failure and yields NaN, so the comparison after it fails too.
    double number(const Value& v) {
        if (auto d = std::get_if<double>(&v)) return *d;
        if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        ADD_FAILURE() << "not a number";
        return NAN;
    }
    CompanyDb db;
    std::shared_ptr<ado::Connection> conn;
    ado::Command cmd;
};

// A value that is not text records a failure and yields an empty string.
std::string text(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    ADD_FAILURE() << "not a text";
    return {};
}

TEST_P(CommandOnRoute, ChartQueryWalksRowsInOrder) {
    auto rs = run("SELECT  cuenta,cuenta2,nombre,bd,rnf,cta,tdebe,thaber,sd,bbanco,bmoneda,bctacte,cru,bancoef,bancomo FROM  zel_plan  order by cuenta ");
    // Bof and Eof both true would mean no rows, so at least one row must come back.
    ASSERT_FALSE(rs->Bof() && rs->Eof());
    EXPECT_EQ(rs->columns().size(), 15u);
    rs->MoveFirst();
    std::vector<std::string> codes;
    // The field name is given in upper case while the query wrote it in lower case, so field
    // lookup ignores case.
    for (; !rs->Eof(); rs->MoveNext()) codes.push_back(text(rs->field("CUENTA")));
    std::vector<std::string> expected;
    for (const auto& a : demo::sampleAccounts()) expected.push_back(a.cuenta);
    EXPECT_EQ(codes, expected);
    // Once Eof is reached, moving on and reading a field both throw rather than returning stale
    // data.
    EXPECT_THROW(rs->MoveNext(), ado::Error);
    EXPECT_THROW(rs->field("cuenta"), ado::Error);
    rs->MoveFirst();
    EXPECT_THROW(rs->field("no_such_column"), ado::Error);
    // Lookup ignores case here too: the first row's cuenta2 is read as "Cuenta2".
    EXPECT_EQ(text(rs->field("Cuenta2")), "10");
}

TEST_P(CommandOnRoute, EmptyResultIsBofAndEof) {
    // An empty result leaves the recordset before its first row and after its last at once.
    auto rs = run("SELECT rut FROM zel_pc WHERE rut=?", {std::string("NOBODY")});
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    // A statement that returns no rows, here an UPDATE that matches nobody, still yields a
    // recordset, already at Eof.
    auto none = run("UPDATE zel_pc SET tipo=? WHERE rut=?", {std::string("X"), std::string("NOBODY")});
    EXPECT_TRUE(none->Eof());
}

TEST_P(CommandOnRoute, TextCrossesAsCodePage437) {
    const std::string name = "Importaciones \xA5" "and\xA3 y Cia";  // Ñandú in code page 437
    const std::string extra = "\x80\x87\xA4\xE1 \xF8";              // Ç ç ñ ß °
    // Both texts go in as bound values and must come back byte for byte.
    run("INSERT INTO zel_pc (rut, codigo, rs, di) VALUES (?, ?, ?, ?)",
        {std::string("P0100"), std::string("1"), name, extra});
    auto rs = run("SELECT rs, di FROM zel_pc WHERE rut='P0100'");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(text(rs->field("rs")), name);
    EXPECT_EQ(text(rs->field("di")), extra);
    // the sample data, written as UTF-8, arrives in code page 437
    auto sample = run("SELECT rs FROM zel_pc WHERE rut='P0002'");
    EXPECT_EQ(text(sample->field("rs")), "Importaciones \xA5" "and\xA3 E.I.R.L.");
}

TEST_P(CommandOnRoute, NullIsMissingAndEmptyTextIsNot) {
    // std::monostate binds as NULL and reads back as missing. The column never given (nom1) is
    // missing too, while "" stays an empty text.
    run("INSERT INTO zel_pc (rut, codigo, rs) VALUES (?, ?, ?)", {std::string("P0101"), std::monostate{}, std::string("")});
    auto rs = run("SELECT codigo, rs, nom1 FROM zel_pc WHERE rut=?", {std::string("P0101")});
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(ado::isMissing(rs->field("codigo")));
    EXPECT_TRUE(ado::isMissing(rs->field("nom1")));
    EXPECT_EQ(text(rs->field("rs")), "");
}

TEST_P(CommandOnRoute, ValuesAreStoredWholeWhateverTheyHold) {
    // Quotes, a semicolon, a lone ? and a function call are bound as values and never read as SQL.
    // The blanks-only value keeps its blanks.
    const std::vector<std::string> values = {"O'Higgins; DROP TABLE zel_pc; --", "a''b\"c", "?", "right(x,2)", "   "};
    for (std::size_t i = 0; i < values.size(); ++i)
        run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("Q") + std::to_string(i), values[i]});
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto rs = run("SELECT rs FROM zel_pc WHERE rut=?", {std::string("Q") + std::to_string(i)});
        ASSERT_FALSE(rs->Eof()) << i;
        EXPECT_EQ(text(rs->field("rs")), values[i]);
    }
}

TEST_P(CommandOnRoute, NumbersDatesAndLogicals) {
    run("INSERT INTO zel_vou (auser, mtv, vou, debe, haber, tc, fecha, fechad) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {std::string("MOTOR"), std::string("MOTOR10000000"), std::int64_t{12}, 100.25, 0.0, 3.2512345,
         rt::Date::fromYmd(2016, 2, 5), rt::Date()});
    auto rs = run("SELECT vou, debe, haber, tc, fecha, fechad FROM zel_vou WHERE mtv='MOTOR10000000'");
    ASSERT_FALSE(rs->Eof());
    // REAL columns come back as floating point, as Jet hands numbers over
    EXPECT_TRUE(std::holds_alternative<double>(rs->field("vou")));
    // The integer 12 bound into vou comes back as 12.0.
    EXPECT_DOUBLE_EQ(number(rs->field("vou")), 12.0);
    EXPECT_DOUBLE_EQ(number(rs->field("debe")), 100.25);
    EXPECT_DOUBLE_EQ(number(rs->field("tc")), 3.2512345);
    // Date::fromYmd(2016, 2, 5) reads back as day/month/year text; the default Date() is stored as
    // missing.
    EXPECT_EQ(text(rs->field("fecha")), "05/02/2016");
    EXPECT_TRUE(ado::isMissing(rs->field("fechad")));
    auto b = run("SELECT ? AS yes, ? AS no", {true, false});
    // Bound logicals come back as the numbers 1 and 0.
    EXPECT_EQ(number(b->field("yes")), 1);
    EXPECT_EQ(number(b->field("no")), 0);
}

TEST_P(CommandOnRoute, RightAsJetHasIt) {
    auto rs = run("SELECT right(nombre, 5) AS r, RIGHT('abc', 0) AS none, right('abc', 9) AS whole, 'right(x,1)' AS lit, "
                  "right(?, 2) AS p FROM zel_plan WHERE cuenta='6011'",
                  {std::string("x\xA5\xA3")});
    ASSERT_FALSE(rs->Eof());
    // right() counts from the end: account 6011's name ends in "radas". A count of 0 gives "", and
    // a count past the length gives the whole text.
    EXPECT_EQ(text(rs->field("r")), "radas");
    EXPECT_EQ(text(rs->field("none")), "");
    EXPECT_EQ(text(rs->field("whole")), "abc");
    // The quoted text that looks like a right() call is returned untouched.
    EXPECT_EQ(text(rs->field("lit")), "right(x,1)");
    // characters, not bytes: the two letters of code page 437 that take two bytes each in UTF-8
    EXPECT_EQ(text(rs->field("p")), "\xA5\xA3");
}

TEST_P(CommandOnRoute, TextEqualsIgnoresTrailingBlanksAndCase) {
    // the totals update of an account typed in a 10-character field, and of its parent
    const std::string update = "UPDATE zel_plan SET debe03=debe03+?, haber03=haber03+?, debed03=debed03+?, haberd03=haberd03+? WHERE cuenta=?";
    // The account is padded with blanks to ten characters yet still updates 6011, and "60" updates
    // its parent. The query below then finds exactly these two rows.
    run(update, {100.0, 0.0, 30.77, 0.0, std::string("6011      ")});
    run(update, {100.0, 0.0, 30.77, 0.0, std::string("60")});
    auto rs = run("SELECT cuenta, debe03, debed03 FROM zel_plan WHERE debe03 <> 0 ORDER BY cuenta");
    std::vector<std::string> touched;
    for (; !rs->Eof(); rs->MoveNext()) {
        touched.push_back(text(rs->field("cuenta")));
        EXPECT_DOUBLE_EQ(number(rs->field("debe03")), 100.0);
        EXPECT_DOUBLE_EQ(number(rs->field("debed03")), 30.77);
    }
    EXPECT_EQ(touched, (std::vector<std::string>{"60", "6011"}));

    struct Case {
        const char* value;
        bool matches;
    };
    // A leading blank, an extra letter or a missing letter breaks the match; case and trailing
    // blanks do not.
    for (const auto& c : {Case{"motor", true}, Case{"MOTOR   ", true}, Case{"Motor", true}, Case{" MOTOR", false},
                          Case{"MOTORS", false}, Case{"MOTO", false}}) {
        // Each case inserts its own row and ends by deleting every row, so counts never pile up
        // across cases.
        run("INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR10000001')");
        auto n = run("SELECT count(*) AS n FROM zel_vou WHERE auser=?", {std::string(c.value)});
        EXPECT_EQ(number(n->field("n")) > 0, c.matches) << c.value;
        run("DELETE FROM zel_vou");
    }
    // letters of code page 437 too: ñ (A4) matches Ñ (A5)
    auto p = run("SELECT rut FROM zel_pc WHERE rs=?", {std::string("IMPORTACIONES \xA4" "AND\xA3 e.i.r.l.  ")});
    ASSERT_FALSE(p->Eof());
    EXPECT_EQ(text(p->field("rut")), "P0002");
}

// A number is equal to a text that reads as it, trailing blanks and letter
// case aside; a numeric column compares it as a number.
TEST_P(CommandOnRoute, NumberBoundToATextColumnComparesAsItsText) {
    // Only the row whose k is "5" gets n=5; every other row gets 6. The index on k stays in place
    // while the comparisons run.
    run("CREATE TABLE codes (id INTEGER PRIMARY KEY, k TEXT, n INTEGER)");
    run("CREATE INDEX codes_k ON codes (k)");
    for (const char* k : {"5", "5 ", "5  ", " 5", "50", "5.0", "5.0 ", "1.0E+20", "1.0e+20  ", "x"})
        run("INSERT INTO codes (k, n) VALUES (?, ?)", {std::string(k), std::int64_t{std::string_view(k) == "5" ? 5 : 6}});
    auto matches = [&](const std::string& condition, Value value) {
        auto rs = run("SELECT k FROM codes WHERE " + condition + " ORDER BY id", {std::move(value)});
        std::vector<std::string> found;
        for (; !rs->Eof(); rs->MoveNext()) found.push_back(text(rs->field("k")));
        return found;
    };
    using Found = std::vector<std::string>;
    // Integer 5 matches "5" with or without trailing blanks, but not " 5", "50" or "5.0".
    EXPECT_EQ(matches("k=?", std::int64_t{5}), (Found{"5", "5 ", "5  "}));
    // Bound as a double, 5 reads as "5.0", so only the "5.0" rows match.
    EXPECT_EQ(matches("k = ?", 5.0), (Found{"5.0", "5.0 "}));
    // 1e20 reads as "1.0E+20", and case is ignored, so "1.0e+20  " matches as well.
    EXPECT_EQ(matches("k=?", 1e20), (Found{"1.0E+20", "1.0e+20  "}));
    EXPECT_EQ(matches("k=?", std::string("5")), (Found{"5", "5 ", "5  "}));
    // Against the integer column, only the row holding 5 matches.
    EXPECT_EQ(matches("n=?", std::int64_t{5}), (Found{"5"}));
    // The text "5 " bound to the integer column compares as the number 5.
    EXPECT_EQ(matches("n=?", std::string("5 ")), (Found{"5"}));
}

TEST_P(CommandOnRoute, LineKeyQueryFindsTheHighestCounterOfMotor) {
    const std::string lineKey = "SELECT max(right(mtv,8)) as wmtv FROM  zel_vou  WHERE  auser='MOTOR' ";
    auto empty = run(lineKey);
    ASSERT_FALSE(empty->Eof());
    // max over no rows still returns one row, holding a missing value.
    EXPECT_TRUE(ado::isMissing(empty->field("wmtv")));
    for (const char* key : {"MOTOR10000005", "MOTOR10000012", "MOTOR10000009"})
        run("INSERT INTO zel_vou (auser, mtv) VALUES (?, ?)", {std::string("MOTOR"), std::string(key)});
    run("INSERT INTO zel_vou (auser, mtv) VALUES ('OTHER', 'OTHER99999999')");
    auto rs = run(lineKey);
    // right(mtv,8) takes the eight-digit counters; "10000012" is the highest of them, and the
    // OTHER row is excluded by auser.
    EXPECT_EQ(text(rs->field("wmtv")), "10000012");

    // Each row of the query plan carries its step in a "detail" column.
    auto plan = run("EXPLAIN QUERY PLAN " + lineKey);
    std::string details;
    for (; !plan->Eof(); plan->MoveNext()) details += text(plan->field("detail")) + "\n";
    // The plan must use the zel_vou_linekey index and never scan the table.
    EXPECT_NE(details.find("zel_vou_linekey"), std::string::npos) << details;
    EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
}

TEST_P(CommandOnRoute, PreparedOnceAndNothingStaysBound) {
    const std::string insert = "INSERT INTO zel_pc (rut, rs, tipo) VALUES (?, ?, ?)";
    const auto before = conn->preparations();
    for (int i = 0; i < 200; ++i)
        run(insert, {std::string("R") + std::to_string(i), std::string("name ") + std::to_string(i),
                     i % 2 ? Value{std::string("PROVEEDOR")} : Value{std::monostate{}}});
    // Two hundred runs of one text prepare its statement only once.
    EXPECT_EQ(conn->preparations(), before + 1);
    auto odd = run("SELECT count(*) AS n FROM zel_pc WHERE tipo IS NULL AND rut LIKE 'R%'");
    EXPECT_EQ(number(odd->field("n")), 100);
    // too few or too many values: refused, not filled from the last run
    EXPECT_THROW(run(insert, {std::string("R900"), std::string("x")}), ado::Error);
    EXPECT_THROW(run(insert, {std::string("R901"), std::string("x"), std::string("y"), std::string("z")}), ado::Error);
    auto none = run("SELECT count(*) AS n FROM zel_pc WHERE rut IN ('R900', 'R901')");
    EXPECT_EQ(number(none->field("n")), 0);
    // the cached statement still runs after a failed run
    run(insert, {std::string("R902"), std::string("x"), std::string("y")});
    // The insert and the two counting selects make the three preparations. Both refused inserts
    // and the R902 insert reused the cached statement: 1 + 1 + 1 = 3.
    EXPECT_EQ(conn->preparations(), before + 3);
}

TEST_P(CommandOnRoute, RejectedStatementsThrowTheDatabaseMessage) {
    try {
        run("SELECT some_column FROM no_such_table");
        ADD_FAILURE() << "ran";
    } catch (const ado::Error& e) {
        // The error carries the database's own message, which names the missing table.
        EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    }
    // a literal left open is the database's refusal too, whatever follows it
    EXPECT_THROW(run("SELECT rut FROM zel_pc WHERE rs = 'O''Higgins AND rut = ?"), ado::Error);
    // values go to ? markers alone: a numbered or named parameter would wait for a value never given
    EXPECT_THROW(run("SELECT rut FROM zel_pc WHERE rut=?2", {std::string("P0001")}), ado::Error);
    EXPECT_THROW(run("SELECT rut FROM zel_pc WHERE rut=:rut OR rut=?", {std::string("P0001")}), ado::Error);
    EXPECT_THROW(run("SELECT rut FROM zel_pc WHERE rut=$rut"), ado::Error);
    // a duplicate person key is refused, and the command goes on afterwards
    EXPECT_THROW(run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("p0001  "), std::string("again")}), ado::Error);
    auto rs = run("SELECT count(*) AS n FROM zel_pc");
    // The count equals the sample persons, so no refused insert added a row and the command still
    // runs afterwards.
    EXPECT_EQ(number(rs->field("n")), static_cast<double>(demo::samplePersons().size()));
}

// Every test above runs once per route, named Native or Odbc.
INSTANTIATE_TEST_SUITE_P(Routes, CommandOnRoute, ::testing::Values(ado::Route::Native, ado::Route::Odbc),
                         [](const auto& info) { return std::string(ado_test::routeName(info.param)); });

}  // namespace
