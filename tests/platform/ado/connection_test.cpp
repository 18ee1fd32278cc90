/*
 * Opens, closes and reopens company database connections on both routes. It checks the driver each
 * route reports, and that Windows-style paths with a drive, backslashes and a quote still reach
 * the file. It checks the messages for files, providers and sources that cannot be opened, and the
 * choice of an Access ODBC driver. It also checks that one connection's Close leaves another
 * alone. A helper runs a single query through a command over a connection it borrows.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "company_db.h"
#include "platform/ado/odbc_drivers.h"

namespace {

using ado_test::CompanyDb;
using ado_test::jetConnectionString;

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode writes the bytes exactly as given.
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string firstCuenta(ado::Connection& c) {
    // The empty deleter lets the command hold the caller's connection without ever destroying it,
    // so c must outlive the command.
    auto conn = std::shared_ptr<ado::Connection>(&c, [](ado::Connection*) {});
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText("SELECT min(cuenta) AS c FROM zel_plan");
    auto rs = cmd.Execute();
    return std::get<std::string>(rs->field("c"));
}

TEST(Connection, OpensAnSqliteCompanyDatabaseOnEitherRoute) {
    CompanyDb db;
    for (auto route : {ado::Route::Native, ado::Route::Odbc}) {
        ado::Connection c(route);
        EXPECT_FALSE(c.isOpen());
        c.Open(jetConnectionString(db.file.string()));
        EXPECT_TRUE(c.isOpen());
        // Each route reports its own driver name, and Close clears it to "".
        EXPECT_EQ(c.driverName(), route == ado::Route::Native ? "QSQLITE" : "QODBC");
        EXPECT_EQ(firstCuenta(c), "10");
        c.Close();
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(c.driverName(), "");
    }
}

TEST(Connection, PathWithQuoteBackslashesAndDrive) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "O'Brien y Cia";
    std::filesystem::create_directories(folder);
    demo::createCompanyDatabase(folder / "DEMO.MDB", true);
    // the company list holds Windows paths: a drive and backslashes
    std::string windowsPath = "C:" + (folder / "DEMO.MDB").string();
    for (char& ch : windowsPath)
        if (ch == '/') ch = '\\';
    const std::string connect = "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source=\"" + windowsPath + "\"";
    for (auto route : {ado::Route::Native, ado::Route::Odbc}) {
        ado::Connection c(route);
        c.Open(connect);
        EXPECT_EQ(firstCuenta(c), "10") << ado_test::routeName(route);
    }
}

TEST(Connection, RefusesWhatIsNoCompanyDatabase) {
    testing_support::TempDir dir;
    writeFile(dir / "TEXT.MDB", "this is no database at all, just text\n");
    writeFile(dir / "EMPTY.MDB", "");
    CompanyDb good;
    struct Case {
        std::string connect;
        std::string message;  // part of the error's text
    };
    const std::vector<Case> cases = {
        {jetConnectionString((dir / "MISSING.MDB").string()), "Could not find file"},
        {jetConnectionString((dir / "TEXT.MDB").string()), "Unrecognized database format"},
        {jetConnectionString((dir / "EMPTY.MDB").string()), "Unrecognized database format"},
        {"Provider='SQLOLEDB'; Data Source='" + good.file.string() + "'", "Provider cannot be found"},
        {"Data Source='" + good.file.string() + "'", "Provider cannot be found"},
        {"Provider='Microsoft.Jet.OLEDB.4.0'", "Data source name not found"},
    };
    // Every refusal throws with the expected words and leaves the connection closed.
    for (const auto& c : cases) {
        ado::Connection conn;
        try {
            conn.Open(c.connect);
            ADD_FAILURE() << "opened: " << c.connect;
        } catch (const ado::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(conn.isOpen());
    }
    // the refused missing file was not created by the attempt
    EXPECT_FALSE(std::filesystem::exists(dir / "MISSING.MDB"));
}

TEST(Connection, AccessFileNeedsAnAccessOdbcDriver) {
    testing_support::TempDir dir;
    // the first bytes of a Jet 4 database: page 0 starts with 00 01 00 00 and the signature
    std::string head("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
    head.resize(4096, '\0');
    writeFile(dir / "JET.MDB", head);
    // Where an Access driver exists the file might open, so the test only runs without one.
    if (ado::accessOdbcDriver(ado::installedOdbcDrivers())) GTEST_SKIP() << "an Access ODBC driver is installed here";
    ado::Connection c;
    try {
        c.Open(jetConnectionString((dir / "JET.MDB").string()));
        ADD_FAILURE() << "opened without an Access driver";
    } catch (const ado::Error& e) {
        // Without an Access driver, the error must name Access.
        EXPECT_NE(std::string(e.what()).find("Access"), std::string::npos) << e.what();
    }
}

TEST(Connection, AccessDriverChoice) {
    EXPECT_EQ(ado::accessOdbcDriver({"SQLite3", "Microsoft Access Driver (*.mdb, *.accdb)"}), "Microsoft Access Driver (*.mdb, *.accdb)");
    // Any driver named for Access files is chosen, including MDBTools; a list with none of them
    // gives nullopt.
    EXPECT_EQ(ado::accessOdbcDriver({"MDBTools"}), "MDBTools");
    EXPECT_EQ(ado::accessOdbcDriver({"SQLite", "SQLite3", "PostgreSQL Unicode"}), std::nullopt);
}

TEST(Connection, ConnectionsStandApartAndReopen) {
    CompanyDb a;
    // b is built without sample data, so its chart is empty.
    CompanyDb b(false);
    auto ca = a.open();
    auto cb = b.open();
    ado::Command cmd;
    cmd.setActiveConnection(cb);
    cmd.setCommandText("SELECT count(*) AS n FROM zel_plan");
    EXPECT_EQ(std::get<std::int64_t>(cmd.Execute()->field("n")), 0);
    ca->Close();
    // closing one leaves the other working
    EXPECT_EQ(std::get<std::int64_t>(cmd.Execute()->field("n")), 0);
    // Opening a connection that is already open throws.
    EXPECT_THROW(cb->Open(ado_test::jetConnectionString(a.file.string())), ado::Error);
    cb->Close();
    // A command over a closed connection throws until that connection is opened again.
    EXPECT_THROW(cmd.Execute(), ado::Error);
    cb->Open(ado_test::jetConnectionString(a.file.string()));
    // Reopened on a's file, the same command now counts a's sample accounts.
    EXPECT_GT(std::get<std::int64_t>(cmd.Execute()->field("n")), 0);
}

}  // namespace
