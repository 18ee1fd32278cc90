#include <gtest/gtest.h>

#include <sqlite3.h>

#include "company_db.h"

namespace {

using ado::Value;

// Transactions on an SQLite company database opened natively.
class Transactions : public ::testing::Test {
protected:
    void SetUp() override {
        conn = company.open();
        cmd.setActiveConnection(conn);
        ASSERT_EQ(sqlite3_open(company.file.string().c_str(), &other), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(other); }

    void run(const std::string& text, std::vector<Value> values = {}) {
        cmd.setCommandText(text);
        cmd.clearParameters();
        for (auto& v : values) cmd.appendParameter(std::move(v));
        cmd.Execute();
    }
    // What another program sees.
    int count(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(other, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        int n = -1;
        if (st && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    void otherExec(const char* sql) { ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other); }

    ado_test::CompanyDb company;
    std::shared_ptr<ado::Connection> conn;
    ado::Command cmd;
    sqlite3* other = nullptr;
};

TEST_F(Transactions, CommitShowsTheWritesAndRollbackUndoesThem) {
    conn->BeginTrans();
    EXPECT_TRUE(conn->inTransaction());
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T1"), std::string("one")});
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut = 'T1'"), 0);
    conn->CommitTrans();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut = 'T1'"), 1);

    conn->BeginTrans();
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T2"), std::string("two")});
    conn->RollbackTrans();
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut = 'T2'"), 0);
    EXPECT_THROW(conn->CommitTrans(), ado::Error);

    // closing the connection rolls an open transaction back
    conn->BeginTrans();
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T3"), std::string("three")});
    conn->Close();
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut = 'T3'"), 0);
}

// A refused statement is undone alone, all of it, and the transaction goes on.
TEST_F(Transactions, ARefusedStatementIsUndoneAloneAndWhole) {
    // the trigger lets the first rows of the update through, then fails it;
    // on its own SQLite would keep those rows
    otherExec("CREATE TRIGGER stop_at_40 BEFORE UPDATE ON zel_plan WHEN OLD.cuenta = '40' "
              "BEGIN SELECT RAISE(FAIL, 'refused'); END");
    conn->BeginTrans();
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T1"), std::string("one")});
    EXPECT_THROW(run("UPDATE zel_plan SET debe01 = debe01 + 1"), ado::Error);
    try {
        run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("t1  "), std::string("again")});
        ADD_FAILURE() << "a duplicate person key went in";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.cause(), ado::Error::Cause::Refused);
    }
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T2"), std::string("two")});
    conn->CommitTrans();
    EXPECT_EQ(count("SELECT count(*) FROM zel_plan WHERE debe01 <> 0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut IN ('T1', 'T2')"), 2);
}

// Another program holds the write lock: BeginTrans waits the link's time,
// then fails as busy; once the lock is free it takes it.
TEST_F(Transactions, ALockedDatabaseIsBusyAfterTheWait) {
    EXPECT_EQ(conn->busyTimeout(), std::chrono::milliseconds(30000));
    conn->setBusyTimeout(std::chrono::milliseconds(100));
    otherExec("BEGIN IMMEDIATE");
    try {
        conn->BeginTrans();
        ADD_FAILURE() << "the lock was taken twice";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.cause(), ado::Error::Cause::Busy) << e.what();
    }
    EXPECT_FALSE(conn->inTransaction());
    // a statement outside a transaction is busy too, not refused
    try {
        run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T9"), std::string("nine")});
        ADD_FAILURE() << "written under another program's lock";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.cause(), ado::Error::Cause::Busy) << e.what();
    }
    otherExec("COMMIT");
    conn->BeginTrans();
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("T9"), std::string("nine")});
    conn->CommitTrans();
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut = 'T9'"), 1);
}

// Several units of work under one commit: a part undone goes alone, the parts
// before and after it stand, and nobody sees any of them before the commit.
TEST_F(Transactions, APartIsUndoneAloneAndTheOthersShareTheCommit) {
    ASSERT_TRUE(conn->canKeepParts());
    conn->BeginTrans();
    for (const char* rut : {"T1", "T2", "T3"}) {
        conn->beginPart();
        run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string(rut), std::string("part")});
        run("UPDATE zel_plan SET debe01 = debe01 + 1 WHERE cuenta = ?", {std::string("6011")});
        if (std::string(rut) == "T2")
            conn->undoPart();
        else
            conn->keepPart();
    }
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut LIKE 'T%'"), 0);
    EXPECT_EQ(conn->transactionState(), ado::Connection::TransactionState::Standing);
    conn->CommitTrans();
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut IN ('T1', 'T3')"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut = 'T2'"), 0);
    EXPECT_EQ(count("SELECT debe01 FROM zel_plan WHERE cuenta = '6011'"), 2);
}

// The transaction tells what became of its statements: a refusal leaves it
// standing; a failure of the database itself breaks it, until the part that
// failed is undone; a database that rolls it back has lost it, and then no
// part can be undone.
TEST_F(Transactions, ItsStateTellsARefusalFromAFailureAndALoss) {
    using State = ado::Connection::TransactionState;
    otherExec("CREATE TRIGGER refuse BEFORE INSERT ON zel_pc WHEN NEW.rut = 'NO' BEGIN SELECT RAISE(ABORT, 'no'); END");
    otherExec("CREATE TRIGGER lose BEFORE INSERT ON zel_pc WHEN NEW.rut = 'LOSE' "
              "BEGIN SELECT RAISE(ROLLBACK, 'lost'); END");
    conn->BeginTrans();
    conn->beginPart();
    run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("K1"), std::string("kept")});
    EXPECT_THROW(run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("NO"), std::string("x")}), ado::Error);
    EXPECT_EQ(conn->transactionState(), State::Standing);
    conn->keepPart();

    // no room in the file: the database fails
    run("PRAGMA max_page_count = " + std::to_string(count("PRAGMA page_count")));
    conn->beginPart();
    try {
        run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("FULL"), std::string(200000, 'x')});
        ADD_FAILURE() << "a value larger than the room left went in";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.cause(), ado::Error::Cause::Failure) << e.what();
    }
    run("PRAGMA max_page_count = 1000000");
    ASSERT_EQ(conn->transactionState(), State::Broken);
    conn->undoPart();
    EXPECT_EQ(conn->transactionState(), State::Standing);

    conn->beginPart();
    EXPECT_THROW(run("INSERT INTO zel_pc (rut, rs) VALUES (?, ?)", {std::string("LOSE"), std::string("x")}), ado::Error);
    // the database rolled the whole transaction back, K1 with it
    EXPECT_EQ(conn->transactionState(), State::Lost);
    EXPECT_THROW(conn->undoPart(), ado::Error);
    conn->CommitTrans();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(count("SELECT count(*) FROM zel_pc WHERE rut IN ('K1', 'FULL', 'LOSE')"), 0);
}

}  // namespace
