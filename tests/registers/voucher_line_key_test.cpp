// The line key: "MOTOR" and the counter after the highest of the user's lines.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "posting_support.h"
#include "registers/posting_line_key.h"
#include "registers/voucher_writer.h"
#include "support/context_fixture.h"

using posting_test::Cell;
using posting_test::CompanyDatabase;
using posting_test::date;

namespace {

// Every line written here comes from accountLine, differing only in its debit.
dalvo::VoucherLine line(double debit) { return posting_test::accountLine(debit); }

struct KeyCase {
    const char* name;
    // Rows seeded before the write, each holding only auser and mtv.
    std::vector<std::pair<std::string, std::string>> seeded;  // auser, mtv
    std::string key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class LineKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The seeded rows carry no glosa, so the one row with a glosa is the line the writer adds, and its
// key is compared with the case's expectation.
TEST_P(LineKeyTest, FollowsTheHighestCounterOfTheEntryUser) {
    testing_support::ContextFixture f;
    CompanyDatabase db(f.dir.path(), f.vars);
    f.vars.W_MMES = "03";
    for (const auto& [user, mtv] : GetParam().seeded)
        db.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('" + user + "', '" + mtv + "')");

    dalvo::IV(f.ctx, "03", line(10));

    auto written = db.rows("SELECT mtv FROM zel_vou WHERE glosa IS NOT NULL");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].at("mtv"), Cell(GetParam().key));
    EXPECT_TRUE(f.port.errors.empty());
}

// Only MOTOR's rows count. A highest key that sorts before 10000000, such as "1" or "0999", starts
// at 10000000; otherwise its last eight characters plus one, padded on the right with zeros, e.g.
// "2" gives 3 and 30000000, and 12345678 gives 12345679.
INSTANTIATE_TEST_SUITE_P(
    Edges, LineKeyTest,
    ::testing::Values(
        KeyCase{"no_line_yet", {}, "MOTOR10000000"},
        KeyCase{"first_counter_itself", {{"MOTOR", "MOTOR10000000"}}, "MOTOR10000001"},
        KeyCase{"one_sorts_before", {{"MOTOR", "1"}}, "MOTOR10000000"},
        KeyCase{"leading_zero_sorts_before", {{"MOTOR", "0999"}}, "MOTOR10000000"},
        KeyCase{"two_is_padded_on_the_right", {{"MOTOR", "2"}}, "MOTOR30000000"},
        KeyCase{"highest_of_several", {{"MOTOR", "MOTOR10000007"}, {"MOTOR", "MOTOR12345678"}, {"MOTOR", "MOTOR10000099"}},
                "MOTOR12345679"},
        KeyCase{"other_users_do_not_count", {{"MOTOR", "MOTOR10000004"}, {"ANA", "ANA  55555555"}}, "MOTOR10000005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineCounter, ReadsTheLastEightCharactersAsANumber) {
    // The highest key comes as an ado::Value: empty, a string or a 64-bit integer. nullopt means
    // the next counter would pass 99999999.
    const std::vector<std::pair<ado::Value, std::optional<std::string>>> cases = {
        {ado::Value{}, "10000000"},
        {std::string(), "10000000"},
        {std::string("100"), "10000000"},
        {std::string("0999"), "10000000"},
        {std::string("10000000"), "10000001"},
        {std::string("99999998"), "99999999"},
        {std::string("2"), "30000000"},
        {std::string("9"), "10000000"},  // 10 padded on the right
        {std::string("ABCDEFGH"), "10000000"},  // no digits read as 0
        {std::string("MOTOR12345678"), "12345679"},
        {std::string("2  7"), "30000000"},  // reading stops at the blank
        {std::int64_t{12345678}, "12345679"},
        {std::string("99999999"), std::nullopt},
        {std::string("MOTOR99999999"), std::nullopt},
    };
    for (const auto& [highest, next] : cases) {
        // Non-string values have no text of their own, so they are traced as "(other)".
        SCOPED_TRACE(std::holds_alternative<std::string>(highest) ? std::get<std::string>(highest) : "(other)");
        EXPECT_EQ(dalvo::nextLineCounter(highest), next);
    }
}

// A counter that would pass 99999999 is refused with a run-time error and
// nothing is written: cutting 100000000 to eight characters would give
// 10000000 again.
TEST(LineKeyOverflow, DefaultSkipsTheLine) {
    testing_support::ContextFixture f;
    CompanyDatabase db(f.dir.path(), f.vars);
    f.vars.W_MMES = "03";
    // The highest MOTOR key already sits at the last counter, so the next one has no room.
    db.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR99999999')");
    const auto before = db.allTotals();

    dalvo::IV(f.ctx, "03", line(10));

    ASSERT_EQ(f.port.errors.size(), 1u);
    // The report names the limit 99999999 and offers both retry and default; with no answer
    // queued, the line is skipped.
    EXPECT_NE(f.port.errors[0].text.find("99999999"), std::string::npos);
    EXPECT_TRUE(f.port.errors[0].allowRetry);
    EXPECT_TRUE(f.port.errors[0].allowDefault);
    EXPECT_EQ(db.lines().size(), 1u);  // the seeded line only
    // Totals are unchanged, so the skipped line's 10 was not counted anywhere.
    EXPECT_EQ(db.allTotals(), before);
    EXPECT_TRUE(std::filesystem::exists(f.dir / "error.log"));
}

// Retry reads the key again: once the lines past the counter's end are gone,
// the line is written.
struct RetryPort : testing_support::FakePort {
    // Called before the fake answers each report, so a test can change the database between the
    // report and the retry.
    std::function<void()> onReport;
    rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override {
        if (onReport) onReport();
        return FakePort::errorReport(dialog);
    }
};

// Builds the context by hand instead of through ContextFixture so that it uses RetryPort.
TEST(LineKeyOverflow, RetryReadsTheKeyAgain) {
    testing_support::TempDir dir;
    RetryPort port;
    rt::ErrorHandler errors{port, dir.path()};
    errors.setEventLoopRunning(true);
    dbf::WorkAreas areas{errors};
    dalvo::ProcessVariables vars;
    dalvo::Context ctx{port, errors, areas, vars, dir.path()};
    CompanyDatabase db(dir.path(), vars);
    vars.W_MMES = "03";
    db.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR99999999')");
    // The one queued answer is Retry; the hook moves the seeded key down to MOTOR20000000, so the
    // key read again yields 20000001.
    port.choices = {rt::ErrorChoice::Retry};
    port.onReport = [&] { db.exec("UPDATE zel_vou SET mtv = 'MOTOR20000000'"); };

    dalvo::IV(ctx, "03", line(10));

    // A single report: the retried read found room and did not fail again.
    EXPECT_EQ(port.errors.size(), 1u);
    auto written = db.rows("SELECT mtv FROM zel_vou WHERE glosa IS NOT NULL");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].at("mtv"), Cell(std::string("MOTOR20000001")));
    // The debit of 10 is counted exactly once, after the retry.
    EXPECT_DOUBLE_EQ(db.total("6011", "debe03"), 10);
}

}  // namespace
