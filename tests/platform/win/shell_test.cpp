/*
 * Tests win::ShellExecute against a FakePort that records each document handed on. Results above
 * 32 mean success. With excel.exe the parameters name a workbook, looked up in the given folder
 * ignoring case, with .xlsx preferred to .xls. Other files are looked up themselves, and a URL is
 * handed on as written.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/win/shell.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using testing_support::FakePort;
using testing_support::TempDir;

void touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

TEST(Shell, ExcelWithAWorkbookNameOpensThatWorkbookIgnoringLetterCase) {
    TempDir dir;
    touch(dir / "ventaAPP.xlsx");
    FakePort port;
    // The workbook is asked without extension and in other letter case, yet ventaAPP.xlsx is what
    // gets handed on.
    const int rc = win::ShellExecute(port, {0, "open", "excel.exe", "ventaapp", dir.path().string(), 1});
    EXPECT_GT(rc, 32);
    ASSERT_EQ(port.documents.size(), 1u);
    EXPECT_EQ(std::filesystem::path(port.documents[0]).filename(), "ventaAPP.xlsx");
}

TEST(Shell, ExcelPrefersTheXlsxAndFallsBackToTheXls) {
    TempDir dir;
    touch(dir / "compraAPP.xls");
    FakePort port;
    // The first call finds only the .xls. Once the .xlsx exists, the second call picks it instead.
    win::ShellExecute(port, {0, "open", "excel.exe", "compraAPP", dir.path().string(), 1});
    touch(dir / "compraAPP.xlsx");
    win::ShellExecute(port, {0, "open", "excel.exe", "compraAPP", dir.path().string(), 1});
    ASSERT_EQ(port.documents.size(), 2u);
    EXPECT_EQ(std::filesystem::path(port.documents[0]).filename(), "compraAPP.xls");
    EXPECT_EQ(std::filesystem::path(port.documents[1]).filename(), "compraAPP.xlsx");
}

TEST(Shell, MissingFilesAreNotHandedOnAndUrlsAre) {
    TempDir dir;
    FakePort port;
    // A missing document or workbook returns 2 and hands nothing to the port.
    EXPECT_EQ(win::ShellExecute(port, {0, "open", "guia03.pdf", "", dir.path().string(), 1}), 2);
    EXPECT_EQ(win::ShellExecute(port, {0, "open", "excel.exe", "compraAPP", dir.path().string(), 1}), 2);
    EXPECT_TRUE(port.documents.empty());
    // A URL is not looked up on disk; it goes to the port unchanged.
    EXPECT_GT(win::ShellExecute(port, {0, "open", "https://example.org/", "", "", 1}), 32);
    EXPECT_EQ(port.documents, std::vector<std::string>{"https://example.org/"});
}

TEST(Shell, WorkbooksAndDocumentsAreFoundWithTheirLetterCaseIgnored) {
    struct Case {
        const char* onDisk;
        const char* file;
        const char* parameters;
    } cases[] = {
        {"compraapp.xlsx", "excel.exe", "compraAPP"},
        {"COMPRAAPP.XLS", "EXCEL.EXE", "compraAPP"},
        {"ventaAPP.XLSX", "excel.exe", "ventaapp"},
        {"GUIA03.PDF", "guia03.pdf", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        touch(dir / c.onDisk);
        FakePort port;
        EXPECT_GT(win::ShellExecute(port, {0, "open", c.file, c.parameters, dir.path().string(), 1}), 32) << c.onDisk;
        ASSERT_EQ(port.documents.size(), 1u) << c.onDisk;
        // The document handed on is the working folder joined with the name as stored on disk.
        EXPECT_EQ(std::filesystem::path(port.documents[0]), dir / c.onDisk);
    }
}

}  // namespace
