/*
 * Checks the folder that demo::makeDemoFolder builds: the company list table, the company
 * databases reached through ado connections, the pictures, the PDF and the two workbooks. The
 * DemoFolder fixture makes the application first and then builds the folder in a fresh temporary
 * folder before each test. Other readers, python3-dbf and openpyxl run by the system interpreter,
 * read the list and the workbooks the way another program would. The code page test builds its own
 * folders under parents whose names code page 437 can or cannot hold.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_folder.h"
#include "platform/ado/company_db.h"
#include "platform/dbf/table.h"
#include "platform/rt/error_handler.h"
#include "platform/win/paths.h"
#include "support/fake_port.h"
#include "support/gui_application.h"

namespace {

using testing_support::application;

// Trims spaces only, not tabs, from both ends of the padded fixed-width fields; "  Demo  " gives
// "Demo".
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

class DemoFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The application comes first because building the demo folder draws its pictures.
        application();
        demo::makeDemoFolder(folder);
    }
    // dir is declared before folder because members start in declaration order, and folder is
    // computed from dir.
    testing_support::TempDir dir;
    std::filesystem::path folder = dir / "demo";
};

TEST_F(DemoFolder, CompanyListNamesTheCompanyDatabases) {
    demo::makeDemoFolder(folder);  // a second run replaces the files
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, folder);
    auto table = dbf::Table::open(folder / "empresa.zel", dbf::OpenOptions{dbf::Share::Shared, true, false}, errors);
    ASSERT_TRUE(table);
    // The list holds one record more than there are companies: the first record is a deleted one,
    // checked next.
    EXPECT_EQ(table->recCount(), 1 + demo::demoCompanies().size());
    table->go(1);
    EXPECT_TRUE(table->deleted());
    // With deleted records hidden, goTop lands on the first live record, so the loop walks exactly
    // the demo companies, in their order.
    table->setHideDeleted(true);
    table->goTop();
    for (const auto& company : demo::demoCompanies()) {
        ASSERT_FALSE(table->eof());
        EXPECT_EQ(trimmed(table->getString("DES")), company.des);
        EXPECT_EQ(trimmed(table->getString("DATOS")), company.datos);
        // the path the company opening builds: folder, a backslash, file
        const std::string path = trimmed(table->getString("SERVIDOR")) + "\\" + trimmed(table->getString("DATOS"));
        EXPECT_TRUE(win::fileExists(path)) << path;
        ado::Connection c;
        // Each database has to open through a Jet connection string built from that same joined
        // path.
        c.Open(ado_test::jetConnectionString(path));
        EXPECT_TRUE(c.isOpen());
        table->skip();
    }
    // One skip past the last company reaches end of file, so the list has no extra live records.
    EXPECT_TRUE(table->eof());
    // None of these reads brought up an error report.
    EXPECT_TRUE(port.errors.empty());
}

// The folders named in the company list, as another xBase reader opening
// the list in code page 437 reads them (hex of their UTF-8), record by record.
std::vector<std::string> listedFolders(const std::filesystem::path& list, const std::filesystem::path& scratch) {
    // python3-dbf opens tables by their .dbf name only.
    const std::filesystem::path table = scratch / "list.dbf";
    // overwrite_existing lets the copy replace a list.dbf already in the scratch folder.
    std::filesystem::copy_file(list, table, std::filesystem::copy_options::overwrite_existing);
    std::string out;
    // Each record prints two hex words. Hex keeps spaces and non-ASCII characters out of the
    // whitespace-split parsing below, and strip drops the field padding first.
    const std::string script =
        "import dbf,sys\n"
        "t=dbf.Table(sys.argv[1], codepage='cp437'); t.open(dbf.READ_ONLY)\n"
        "for r in t: print(r.servidor.strip().encode('utf-8').hex(), r.des.strip().encode('utf-8').hex())\n";
    std::vector<std::string> folders;
    // The script goes in double quotes and the table path in single quotes. A nonzero exit fails
    // the test with the output and returns an empty list, which the caller's size check then
    // rejects.
    if (testing_support::runCommand(std::string(testing_support::systemPython()) + " -c \"" + script + "\" '" +
                                        table.string() + "' 2>&1",
                                    &out) != 0) {
        ADD_FAILURE() << out;
        return folders;
    }
    std::istringstream lines(out);
    // Only the first word, the folder, is kept; des is read so that each pass takes one whole
    // record.
    for (std::string hex, des; lines >> hex >> des;) {
        std::string text;
        // Each pair of hex digits becomes one byte, so "2e" gives "." and the UTF-8 bytes rebuild
        // the folder text.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        folders.push_back(text);
    }
    return folders;
}

// Every text of the company list is code page 437: a folder with an ñ is
// written so, and one with a character that code page lacks is reached from
// the working folder instead.
TEST(DemoCompanyList, TheFolderIsWrittenInCodePage437OrReachedFromTheWorkingFolder) {
    application();
    struct Case {
        const char* parent;
        bool spelled;  // whether the list spells the folder itself
    };
    // The first parent uses only characters that code page 437 holds; the second has one character
    // that it lacks.
    for (const Case c : {Case{"Compañía Ñandú", true}, Case{"Café \u2603", false}}) {
        SCOPED_TRACE(c.parent);
        testing_support::TempDir dir;
        // The parent's name is part of the full path, so a spelled SERVIDOR has to carry it.
        const auto folder = dir / c.parent / "demo";
        demo::makeDemoFolder(folder);
        const std::vector<std::string> folders = listedFolders(folder / "empresa.zel", dir.path());
        // One line per record, the deleted first record included, so the companies plus one.
        ASSERT_EQ(folders.size(), 1 + demo::demoCompanies().size());
        // When the folder cannot be spelled, every record names "." instead, which is the working
        // folder.
        const std::string expected = c.spelled ? folder.string() : std::string(".");
        for (const auto& listed : folders) EXPECT_EQ(listed, expected);
        // Only the spelled case is read back; the "." case would resolve against the current
        // directory, which this test never sets.
        if (!c.spelled) continue;
        // The program reads that same folder back from the list and opens the company.
        testing_support::FakePort port;
        rt::ErrorHandler errors(port, folder);
        auto table = dbf::Table::open(folder / "empresa.zel", {dbf::Share::Shared, true, false}, errors);
        table->setHideDeleted(true);
        table->goTop();
        const std::string path =
            win::fileSystemPath(trimmed(table->getString("SERVIDOR")) + "\\" + trimmed(table->getString("DATOS")));
        EXPECT_TRUE(win::fileExists(path)) << path;
    }
}

TEST_F(DemoFolder, CompanyDatabaseHasTheColumnsTheProgramNames) {
    auto conn = std::make_shared<ado::Connection>();
    // The first demo company's database.
    conn->Open(ado_test::jetConnectionString((folder / demo::demoCompanies().front().datos).string()));
    ado::Command cmd;
    cmd.setActiveConnection(conn);

    // the voucher line: 47 columns bound by position, and mesc
    std::string names, markers;
    // Builds the column list and one "?" marker per column together, so both always have the same
    // count.
    for (const auto& c : demo::voucherColumns()) {
        names += (names.empty() ? "" : ",") + c;
        markers += markers.empty() ? "?" : ",?";
    }
    ASSERT_EQ(demo::voucherColumns().size(), 47u);
    cmd.setCommandText("INSERT INTO zel_vou (" + names + ") VALUES (" + markers + ")");
    // 47 one-letter values bound by position: i % 26 gives A to Z for i 0 to 25, then A to U for i
    // 26 to 46.
    for (std::size_t i = 0; i < 47; ++i) cmd.appendParameter(std::string(1, static_cast<char>('A' + i % 26)));
    cmd.Execute();
    cmd.clearParameters();
    // mesc is left out of the insert and selected after the 47 columns, to show that it holds no
    // value.
    cmd.setCommandText("SELECT " + names + ", mesc FROM zel_vou");
    auto rs = cmd.Execute();
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->columns().size(), 48u);
    EXPECT_TRUE(ado::isMissing(rs->field("mesc")));

    // month totals, all zero to begin with
    std::string totals;
    for (const char* stem : {"debe", "haber", "debed", "haberd"})
        for (int m = 0; m <= 13; ++m) totals += std::string(totals.empty() ? "" : ",") + stem + (m < 10 ? "0" : "") + std::to_string(m);
    cmd.setCommandText("SELECT cuenta, " + totals + " FROM zel_plan");
    rs = cmd.Execute();
    ASSERT_EQ(rs->columns().size(), 57u);
    std::vector<std::string> codes;
    for (; !rs->Eof(); rs->MoveNext()) {
        codes.push_back(std::get<std::string>(rs->field("cuenta")));
        // Starts at 1 to skip cuenta; every total has to read as the double 0.0.
        for (std::size_t c = 1; c < rs->columns().size(); ++c) EXPECT_EQ(std::get<double>(rs->field(rs->columns()[c])), 0.0);
    }
    // every account has its two-digit parent in the chart
    for (const auto& code : codes) EXPECT_NE(std::find(codes.begin(), codes.end(), code.substr(0, 2)), codes.end()) << code;

    // the person insert's nine columns, and the balance columns
    cmd.setCommandText("INSERT INTO zel_pc (rut, codigo, rs, nom1, nom2, ape1, ape2, tipo, pnj) VALUES (?,?,?,?,?,?,?,?,?)");
    // The values are X0 to X8 in column order, so rut is X0, which finds the row, and pnj, the
    // ninth column, is X8.
    for (int i = 0; i < 9; ++i) cmd.appendParameter(std::string("X").append(std::to_string(i)));
    cmd.Execute();
    cmd.clearParameters();
    cmd.setCommandText("SELECT saldod, saldos, pnj FROM zel_pc WHERE rut='X0'");
    rs = cmd.Execute();
    ASSERT_FALSE(rs->Eof());
    // saldod was not in the insert, yet reads as 0.0.
    EXPECT_EQ(std::get<double>(rs->field("saldod")), 0.0);
    EXPECT_EQ(std::get<std::string>(rs->field("pnj")), "X8");
}

TEST_F(DemoFolder, PicturesLoad) {
    for (const auto& name : demo::pictureFiles()) {
        // QImage loads from the file; a null image means the file is missing or unreadable.
        QImage image(QString::fromStdString((folder / name).string()));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GE(image.width(), 32) << name;
    }
    std::string out;
    // head -c 5 reads the first five bytes, and a PDF file begins with "%PDF-".
    ASSERT_EQ(testing_support::runCommand("head -c 5 '" + (folder / "guia03.pdf").string() + "'", &out), 0);
    EXPECT_EQ(out, "%PDF-");
}

TEST_F(DemoFolder, WorkbooksHoldHeaderAndDocumentsUpToFin) {
    // For each workbook the script prints: the header's width, its first and last cells trimmed,
    // the count of later rows whose first cell is not FIN, the last row's first cell, and row 2's
    // third cell as a dd/mm/yyyy date.
    const std::string script =
        "import openpyxl, sys\n"
        "for name in ('compraAPP.xlsx', 'ventaAPP.xlsx'):\n"
        "    ws = openpyxl.load_workbook(sys.argv[1] + '/' + name).active\n"
        "    rows = list(ws.iter_rows(values_only=True))\n"
        "    print(name, len(rows[0]), rows[0][0].strip(), rows[0][-1].strip(), sum(1 for r in rows[1:] if r[0] != 'FIN'),\n"
        "          rows[-1][0], rows[1][2].strftime('%d/%m/%Y'))\n";
    const auto file = dir / "read.py";
    {
        // The temporary stream is closed at the end of this statement, so the script is on disk
        // before python runs.
        std::ofstream(file) << script;
    }
    std::string out;
    // The script gets the demo folder as its only argument, and the output comes back with stderr
    // mixed in, to be shown on failure.
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " '" + file.string() + "' '" + folder.string() + "'", &out), 0) << out;
    // The purchase workbook has 40 header columns and the sales workbook 35; each has three
    // documents, then a final FIN row.
    EXPECT_EQ(out,
              "compraAPP.xlsx 40 Vou.Origen T.Bien 3 FIN 05/03/2016\n"
              "ventaAPP.xlsx 35 Vou.Origen Nombre 3 FIN 07/03/2016\n");
}

}  // namespace
