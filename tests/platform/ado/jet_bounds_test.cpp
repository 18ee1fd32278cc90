#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/ado/jet_sqlite.h"

namespace {

// The bounds that carry Jet's equality onto a plain index: every text Jet
// takes as equal to a value lies between jet_lo(value) and jet_hi(value) in
// byte order (and under SQLite's NOCASE and RTRIM orders), and the collated
// comparison keeps exactly the equal ones.
class JetBounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ado::registerJetFunctions(db);
    }
    void TearDown() override { sqlite3_close(db); }

    // The value of a one-column query with two texts bound (UTF-8).
    std::string ask(const char* sql, const std::string& a, const std::string& b = {}) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_bind_text(st, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
        if (sqlite3_bind_parameter_count(st) > 1) sqlite3_bind_text(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        std::string value;
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = static_cast<const char*>(sqlite3_column_blob(st, 0));
            value.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
        return value;
    }
    sqlite3* db = nullptr;
};

TEST_F(JetBounds, BoundsOfAText) {
    struct Case {
        std::string value, lo, hi;
    };
    for (const auto& c : {Case{"601101    ", "601101", "601101 \xFF"}, Case{"Motor", "MOTOR", "motor \xFF"},
                          Case{"", "", " \xFF"}, Case{"a-1 b", "A-1 B", "a-1 b \xFF"},
                          // Ñ/ñ, Ú/ú; ÿ sorts below its capital Ÿ; Σ has two small forms
                          Case{"\xC3\xB1" "and\xC3\x9A", "\xC3\x91" "AND\xC3\x9A", "\xC3\xB1" "and\xC3\xBA \xFF"},
                          Case{"\xC5\xB8", "\xC3\xBF", "\xC5\xB8 \xFF"}, Case{"\xCF\x82", "\xCE\xA3", "\xCF\x83 \xFF"}}) {
        EXPECT_EQ(ask("SELECT jet_lo(?)", c.value), c.lo) << c.value;
        EXPECT_EQ(ask("SELECT jet_hi(?)", c.value), c.hi) << c.value;
    }
}

TEST_F(JetBounds, TheRangeHoldsTheEqualTextsAndTheComparisonOnlyThem) {
    struct Case {
        std::string stored, value;
        bool equal;
    };
    const char* condition = "SELECT (?1 BETWEEN jet_lo(?2) AND jet_hi(?2)) || (?1 COLLATE NOCASE BETWEEN jet_lo(?2) AND "
                            "jet_hi(?2)) || (?1 COLLATE RTRIM BETWEEN jet_lo(?2) AND jet_hi(?2)) || (?1 = ?2 COLLATE JET)";
    for (const auto& c : {Case{"6011", "6011      ", true}, Case{"6011   ", "6011", true}, Case{"motor  ", "MOTOR", true},
                          Case{"MoToR", "mOtOr ", true}, Case{"\xC3\xB1" "and\xC3\xBA", "\xC3\x91" "AND\xC3\x9A  ", true},
                          Case{"\xC3\xBF", "\xC5\xB8", true}, Case{"\xCF\x82", "\xCF\x83", true}, Case{"", "   ", true},
                          Case{"601101", "6011", false}, Case{" MOTOR", "MOTOR", false}, Case{"MOTORS", "MOTOR", false},
                          Case{"6011 X", "6011", false}}) {
        const std::string answer = ask(condition, c.stored, c.value);
        if (c.equal)
            EXPECT_EQ(answer, "1111") << c.stored << " / " << c.value;
        else
            EXPECT_EQ(answer.substr(3), "0") << c.stored << " / " << c.value;
    }
    EXPECT_EQ(ask("SELECT coalesce(jet_lo(NULL), 'null') || coalesce(jet_hi(NULL), 'null')", ""), "nullnull");
}

// A number is compared with a text column as its text: its upper bound is
// that of its text, above "5 " and "5  ". Its lower bound is the number
// itself, which a numeric column compares as a number, unless its text holds
// a letter whose capital sorts lower.
TEST_F(JetBounds, BoundsOfANumber) {
    struct Case {
        const char* expression;
        std::string value;
    };
    for (const auto& c : {Case{"typeof(jet_lo(5)) || ':' || jet_lo(5)", "integer:5"},
                          Case{"typeof(jet_hi(5)) || ':' || jet_hi(5)", "text:5 \xFF"},
                          Case{"typeof(jet_lo(-2.5)) || ':' || jet_lo(-2.5)", "real:-2.5"},
                          Case{"jet_hi(-2.5)", "-2.5 \xFF"},
                          Case{"typeof(jet_lo(1e20)) || ':' || jet_lo(1e20)", "text:1.0E+20"},
                          Case{"jet_hi(1e20)", "1.0e+20 \xFF"},
                          Case{"jet_lo(9e999) || '/' || jet_hi(9e999)", "INF/inf \xFF"}})
        EXPECT_EQ(ask((std::string("SELECT ") + c.expression).c_str(), ""), c.value) << c.expression;
}

}  // namespace
