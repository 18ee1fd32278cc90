// Documents that share a commit: each keeps the outcome of a transaction of
// its own, and the line keys stay those the line-key query would give, also
// when another connection writes between two of them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "posting_support.h"
#include "registers/posting_document_transaction.h"
#include "registers/posting_line_numbering.h"
#include "registers/purchase_posting.h"
#include "core/csql.h"
#include "support/context_fixture.h"

namespace {

using namespace posting_test;
using dalvo::DocumentPosting;
using dalvo::LineNumbering;

const auto kSchemas = ::testing::Values(demo::Schema::Demo, demo::Schema::OtherProgram);
const auto kSchemaName = [](const auto& info) {
    return std::string(info.param == demo::Schema::Demo ? "Demo" : "OtherProgram");
};

dalvo::VoucherLine line(double debit) { return posting_test::accountLine(debit); }

// Row `n` of a purchase register: four lines and a supplier of its own.
Record purchaseRow(int n) {
    return {{"mesv", std::string("03")},  {"t", std::string("02")},
            {"vou", static_cast<double>(n)}, {"fecha", date(2016, 3, 5)},
            {"doc", std::string("01")},   {"numero", "F001-" + std::to_string(n)},
            {"codigo", "P" + std::to_string(n)}, {"neto", 100.0},
            {"igv", 18.0},                {"neto7", 2.0},
            {"moneda", std::string("S")}, {"tc", 1.0},
            {"ctagto", std::string("6011")}, {"ctaimp", std::string("4011")},
            {"ctaotr", std::string("4018")}, {"ctatot", std::string("4212")},
            {"ruc", std::string("20100070970")}, {"rs", "Proveedor " + std::to_string(n)}};
}

std::vector<std::string> keys(CompanyDatabase& db, const std::string& where = "auser = 'MOTOR'") {
    std::vector<std::string> out;
    for (auto& row : db.rows("SELECT mtv FROM zel_vou WHERE " + where + " ORDER BY id")) out.push_back(textOf(row["mtv"]));
    return out;
}

std::vector<std::string> keyRange(int first, int last) {
    std::vector<std::string> out;
    for (int k = first; k <= last; ++k) out.push_back("MOTOR" + std::to_string(10000000 + k));
    return out;
}

using testing_support::ReportingPort;

struct Posting {
    explicit Posting(demo::Schema schema) : db(dir.path(), vars, true, ado::Route::Native, schema) {
        errors.setEventLoopRunning(true);
    }
    testing_support::TempDir dir;
    ReportingPort port;
    rt::ErrorHandler errors{port, dir.path()};
    dbf::WorkAreas areas{errors};
    dalvo::ProcessVariables vars;
    dalvo::Context ctx{port, errors, areas, vars, dir.path()};
    CompanyDatabase db;

    // Posts one document of `lines` voucher lines.
    void document(DocumentPosting& documents, LineNumbering& numbering, int lines) {
        documents.post([&, lines] {
            vars.W_MMES = "03";
            for (int i = 0; i < lines; ++i) dalvo::IV(ctx, numbering, "03", line(10));
        });
    }
};

class SharedCommit : public ::testing::TestWithParam<demo::Schema> {};

// The documents of one commit reach another program together at the commit;
// with no time between commits each reaches it at once.
TEST_P(SharedCommit, TheDocumentsOfACommitShowTogether) {
    for (const auto interval : {std::chrono::milliseconds(0), std::chrono::milliseconds(3600 * 1000)}) {
        const bool shared = interval.count() > 0;
        SCOPED_TRACE(shared ? "shared" : "one each");
        Posting p(GetParam());
        LineNumbering numbering;
        DocumentPosting documents(p.ctx, numbering, interval);
        for (int d = 1; d <= 3; ++d) {
            p.document(documents, numbering, 2);
            EXPECT_EQ(keys(p.db).size(), shared ? 0u : 2u * d);
        }
        documents.commit();
        EXPECT_EQ(keys(p.db), keyRange(0, 5));
        EXPECT_DOUBLE_EQ(p.db.total("6011", "debe03"), 60);
        EXPECT_FALSE(p.vars.OCON->inTransaction());
    }
}

// Another connection writes between two of our documents: the keys go on
// from the highest key the database then holds, as the line-key query gives
// it, whatever the other connection did.
TEST_P(SharedCommit, KeysFollowWhatAnotherConnectionWroteBetweenTwoDocuments) {
    struct Case {
        const char* name;
        const char* otherWrites;          // between the documents; empty: nothing
        std::vector<std::string> ours;    // the keys of our lines, in the order written
    };
    const auto then = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Case> cases = {
        {"nothing", "", keyRange(0, 4)},
        {"a line with a higher key", "INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR10000050')",
         then(keyRange(0, 2), keyRange(51, 52))},
        {"the user written in its own way", "INSERT INTO zel_vou (auser, mtv) VALUES ('motor  ', 'MOTOR10000020')",
         then(keyRange(0, 2), keyRange(21, 22))},
        {"our last line removed", "DELETE FROM zel_vou WHERE mtv = 'MOTOR10000002'", keyRange(0, 3)},
        {"another user's line", "INSERT INTO zel_vou (auser, mtv) VALUES ('ANA', 'ANA  99999999')", keyRange(0, 4)},
        {"elsewhere only", "UPDATE zel_plan SET nombre = 'Otra' WHERE cuenta = '6011'", keyRange(0, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Posting p(GetParam());
        LineNumbering numbering;
        DocumentPosting documents(p.ctx, numbering, std::chrono::milliseconds(0));
        p.document(documents, numbering, 3);
        ASSERT_EQ(keys(p.db), keyRange(0, 2));
        if (*c.otherWrites) p.db.exec(c.otherWrites);
        p.document(documents, numbering, 2);
        documents.commit();
        EXPECT_EQ(keys(p.db, "glosa IS NOT NULL"), c.ours);
        EXPECT_TRUE(p.port.errors.empty());
    }
}

// Another program posts while our posting waits for the write lock: the
// first line's key follows its lines.
TEST_P(SharedCommit, KeysFollowLinesPostedWhileThePostingWaitsForTheLock) {
    Posting p(GetParam());
    p.vars.OCON->setBusyTimeout(std::chrono::milliseconds(150));
    dbf::Table& table = openWorkTable(p.ctx, dalvo::purchaseRegister());
    append(table, purchaseRow(1));
    append(table, purchaseRow(2));
    p.db.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR10000009')");
    p.db.exec("BEGIN IMMEDIATE");
    p.port.onReport = [&] {
        p.db.exec("INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR10000040')");
        p.db.exec("COMMIT");
    };
    p.port.choices = {rt::ErrorChoice::Retry};
    dalvo::postPurchases(p.ctx);
    ASSERT_EQ(p.port.errors.size(), 1u);
    EXPECT_EQ(keys(p.db, "glosa IS NOT NULL"), keyRange(41, 48));
}

// A document the database rolls back whole (a trigger's rule) after others in
// the same commit: it alone is missing, the others are whole, and the keys
// run on without a gap, as when each document had its own transaction.
TEST_P(SharedCommit, ADocumentTheDatabaseRollsBackLeavesTheOthersWhole) {
    Posting p(GetParam());
    p.db.exec("CREATE TRIGGER refuse_document BEFORE INSERT ON zel_vou WHEN NEW.tl = 'C' AND NEW.vou = 3 "
              "BEGIN SELECT RAISE(ROLLBACK, 'document refused'); END");
    dbf::Table& table = openWorkTable(p.ctx, dalvo::purchaseRegister());
    for (int n = 1; n <= 4; ++n) append(table, purchaseRow(n));
    dalvo::postPurchases(p.ctx);

    EXPECT_TRUE(p.port.errors.empty());
    EXPECT_EQ(keys(p.db), keyRange(0, 11));
    for (const auto& [vou, lines] : std::vector<std::pair<int, std::size_t>>{{1, 4}, {2, 4}, {3, 0}, {4, 4}})
        EXPECT_EQ(p.db.rows("SELECT 1 FROM zel_vou WHERE vou = " + std::to_string(vou)).size(), lines) << vou;
    EXPECT_EQ(p.db.rows("SELECT 1 FROM zel_pc WHERE rut LIKE 'P3 %'").size(), 0u);
    EXPECT_EQ(p.db.rows("SELECT 1 FROM zel_pc WHERE rs LIKE 'Proveedor%'").size(), 3u);
    EXPECT_DOUBLE_EQ(p.db.total("6011", "debe03"), 3 * 100);
    EXPECT_DOUBLE_EQ(p.db.total("4212", "haber03"), 3 * 120);
    EXPECT_FALSE(p.vars.OCON->inTransaction());
}

// The database fails a later document of a commit (no room left): the
// documents before it are kept, the failing one is reported alone, with Retry
// and Default, and Default skips it with nothing of it kept. SQLite undoes
// the failing statement alone where a trigger could have written more than
// one row, and else the whole transaction: both end alike.
TEST_P(SharedCommit, AFailingDocumentIsReportedAloneAndTheOthersStay) {
    for (const bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "the statement undone" : "the transaction undone");
        Posting p(GetParam());
        if (trigger)
            p.db.exec("CREATE TRIGGER person_seen AFTER INSERT ON zel_pc BEGIN UPDATE zel_pc SET tipo = tipo "
                      "WHERE id = NEW.id; END");
        LineNumbering numbering;
        DocumentPosting documents(p.ctx, numbering, std::chrono::milliseconds(3600 * 1000));
        const auto person = [&](const std::string& rut, std::size_t size) {
            documents.post([&, rut, size] {
                dalvo::CSQL(p.ctx, "INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {rut, std::string(size, 'x')});
            });
        };
        const double pages = numberOf(p.db.rows("PRAGMA page_count")[0]["page_count"]);
        dalvo::CSQL(p.ctx, "PRAGMA max_page_count = " + std::to_string(static_cast<int>(pages) + 4));
        p.port.choices = {rt::ErrorChoice::Default};
        person("D1", 10);
        person("D2", 200000);
        person("D3", 10);
        documents.commit();

        ASSERT_EQ(p.port.errors.size(), 1u);
        EXPECT_TRUE(p.port.errors[0].allowRetry);
        EXPECT_TRUE(p.port.errors[0].allowDefault);
        EXPECT_NE(p.port.errors[0].text.find("the document is not posted"), std::string::npos)
            << p.port.errors[0].text;
        EXPECT_EQ(p.db.rows("SELECT rut FROM zel_pc WHERE rut IN ('D1', 'D3')").size(), 2u);
        EXPECT_EQ(p.db.rows("SELECT rut FROM zel_pc WHERE rut = 'D2'").size(), 0u);
    }
}

// Quit chosen inside a later document of a commit ends the run with that
// document rolled back and the ones before it kept.
TEST_P(SharedCommit, QuitInALaterDocumentKeepsTheOnesBefore) {
    Posting p(GetParam());
    LineNumbering numbering;
    DocumentPosting documents(p.ctx, numbering, std::chrono::milliseconds(3600 * 1000));
    p.document(documents, numbering, 2);
    p.port.choices = {rt::ErrorChoice::Quit};
    EXPECT_THROW(documents.post([&] {
        dalvo::IV(p.ctx, numbering, "03", line(10));
        p.errors.raise({rt::ErrorKind::General, "BASE", 1, "stop", "test", true, true});
    }),
                 rt::QuitRequested);
    EXPECT_FALSE(p.vars.OCON->inTransaction());
    EXPECT_EQ(keys(p.db), keyRange(0, 1));
    EXPECT_DOUBLE_EQ(p.db.total("6011", "debe03"), 20);
}

INSTANTIATE_TEST_SUITE_P(Schemas, SharedCommit, kSchemas, kSchemaName);

// With a rollback journal, a reader of another program keeps a commit waiting
// (a write-ahead log lets it through). The shared commit that stays busy past
// the wait posts its documents again, each alone: the first is reported with
// Retry and Default, and after Retry every document is whole, under the keys
// each would have had.
TEST(SharedCommitRollbackJournal, ACommitKeptWaitingByAReaderPostsTheDocumentsAgainAlone) {
    Posting p(demo::Schema::OtherProgram);
    p.vars.OCON->setBusyTimeout(std::chrono::milliseconds(150));
    dbf::Table& table = openWorkTable(p.ctx, dalvo::purchaseRegister());
    for (int n = 1; n <= 3; ++n) append(table, purchaseRow(n));
    p.db.exec("BEGIN");
    ASSERT_EQ(p.db.rows("SELECT count(*) AS n FROM zel_vou").size(), 1u);  // the reader's lock
    p.port.onReport = [&] { p.db.exec("COMMIT"); };
    p.port.choices = {rt::ErrorChoice::Retry};
    dalvo::postPurchases(p.ctx);

    ASSERT_EQ(p.port.errors.size(), 1u);
    EXPECT_NE(p.port.errors[0].text.find("currently locked"), std::string::npos) << p.port.errors[0].text;
    EXPECT_NE(p.port.errors[0].text.find("Operation: CommitTrans"), std::string::npos) << p.port.errors[0].text;
    EXPECT_EQ(keys(p.db), keyRange(0, 11));
    for (int vou = 1; vou <= 3; ++vou)
        EXPECT_EQ(p.db.rows("SELECT 1 FROM zel_vou WHERE vou = " + std::to_string(vou)).size(), 4u) << vou;
    EXPECT_EQ(p.db.rows("SELECT 1 FROM zel_pc WHERE rs LIKE 'Proveedor%'").size(), 3u);
    EXPECT_DOUBLE_EQ(p.db.total("6011", "debe03"), 3 * 100);
}

}  // namespace
