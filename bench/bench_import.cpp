// The purchase import over a 10,000-row workbook, .xlsx and .xls: rows per
// second into the work table, beside openpyxl (read-only mode) and xlrd
// reading the same cells of the same files.
//
//   build-*/bench_import [rows]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "support/context_fixture.h"
#include "support/temp_dir.h"

namespace {

// Writes compraAPP.xlsx with openpyxl: a header row, `rows` documents with
// every column filled the way users fill them, and FIN.
const char* const kMakeWorkbook = R"(
import datetime, random, sys
import openpyxl
rows, path = int(sys.argv[1]), sys.argv[2]
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet('Compras')
ws.append(['h%d' % i for i in range(1, 41)])
rnd = random.Random(7)
day = datetime.date(2016, 1, 1)
for i in range(rows):
    d = day + datetime.timedelta(days=i % 365)
    base = round(rnd.uniform(10, 90000), 2)
    ws.append(['01', i % 99999 + 1, d, '01', 'F001-%d' % i, d, d + datetime.timedelta(days=30),
               'p%05d' % (i % 5000), base, 0, 0, 0, 0, round(base * 0.18, 2), 0, 0, 0,
               'S' if i % 3 else 'D', 3.351, 'Compra de mercaderia numero %d' % i, '6011', '40111', '',
               '4212', 'cc1', '', '', '', None, '', None, '20%09d' % (i % 1000000000),
               'Proveedor %d S.A.C.' % (i % 5000), 'J', '6', '003', 'Perez', 'Rojas', 'Ana', '1'])
ws.append(['FIN'])
wb.save(path)
)";

// Reads every cell of columns A to AN from row 2 until the rows end, as the
// import does, and prints the seconds spent and the rows read.
const char* const kReadOpenpyxl = R"(
import sys, time
import openpyxl
start = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
ws = wb.active
rows = 0
for row in ws.iter_rows(min_row=2, max_col=40, values_only=True):
    a = row[0]
    if a is None or (isinstance(a, str) and a.strip().startswith('FIN')):
        break
    for v in row:
        pass
    rows += 1
print('%.6f %d' % (time.perf_counter() - start, rows))
)";

const char* const kReadXlrd = R"(
import sys, time
import xlrd
start = time.perf_counter()
book = xlrd.open_workbook(sys.argv[1], on_demand=True)
sheet = book.sheet_by_index(0)
rows = 0
for r in range(1, sheet.nrows):
    a = sheet.cell(r, 0)
    if a.ctype == xlrd.XL_CELL_EMPTY or (a.ctype == xlrd.XL_CELL_TEXT and a.value.strip().startswith('FIN')):
        break
    for c in range(40):
        v = sheet.cell(r, c).value if c < sheet.ncols else None
    rows += 1
print('%.6f %d' % (time.perf_counter() - start, rows))
)";

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool run(const std::string& command, std::string* out = nullptr) {
    std::string text;
    const int status = testing_support::runCommand(command, &text);
    if (out) *out = text;
    if (status != 0) std::fprintf(stderr, "failed (%d): %s\n%s\n", status, command.c_str(), text.c_str());
    return status == 0;
}

// Best of three imports of the workbook in the fixture's folder.
double importSeconds(testing_support::ContextFixture& f, long* records) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister())) return -1;
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    *records = static_cast<long>(f.areas.get("compraxls")->recCount());
    return best;
}

// Best of three runs of a Python reader: its own timing, without start-up.
double pythonSeconds(const std::filesystem::path& script, const std::filesystem::path& workbook, long* rows) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        std::string out;
        if (!run(std::string(testing_support::systemPython()) + " " + script.string() + " " + workbook.string(), &out))
            return -1;
        double s = 0;
        std::sscanf(out.c_str(), "%lf %ld", &s, rows);
        best = std::min(best, s);
    }
    return best;
}

void report(const char* what, double s, long rows) {
    std::printf("%-40s %9.3f s  %7ld rows  %10.0f rows/s\n", what, s, rows, s > 0 ? rows / s : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 10000;
    testing_support::ContextFixture f;
    const auto folder = f.dir.path();
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(folder / name) << text;
        return folder / name;
    };
    const auto make = write("make_workbook.py", kMakeWorkbook);
    const auto readOpenpyxl = write("read_openpyxl.py", kReadOpenpyxl);
    const auto readXlrd = write("read_xlrd.py", kReadXlrd);
    const auto xlsx = folder / "compraAPP.xlsx";
    const auto xls = folder / "compraAPP.xls";

    if (!run(std::string(testing_support::systemPython()) + " " + make.string() + " " + std::to_string(rows) + " " +
             xlsx.string()))
        return 1;
    if (!run("soffice -env:UserInstallation=file://" + (folder / "lo-profile").string() +
             " --headless --convert-to xls --outdir " + folder.string() + " " + xlsx.string()))
        return 1;
    std::printf("purchase workbook: %ld rows x 40 columns; xlsx %ju bytes, xls %ju bytes\n\n", rows,
                static_cast<std::uintmax_t>(std::filesystem::file_size(xlsx)),
                static_cast<std::uintmax_t>(std::filesystem::file_size(xls)));

    // Each format alone in the folder, so the import reads that one.
    const auto aside = folder / "aside";
    std::filesystem::create_directory(aside);
    std::filesystem::rename(xls, aside / "compraAPP.xls");
    long records = 0;
    const double xlsxImport = importSeconds(f, &records);
    report("import .xlsx into compraxls", xlsxImport, records);
    std::filesystem::rename(xlsx, aside / "compraAPP.xlsx");
    std::filesystem::rename(aside / "compraAPP.xls", xls);
    const double xlsImport = importSeconds(f, &records);
    report("import .xls into compraxls", xlsImport, records);
    std::filesystem::rename(aside / "compraAPP.xlsx", xlsx);

    long pyRows = 0;
    const double openpyxlSeconds = pythonSeconds(readOpenpyxl, xlsx, &pyRows);
    report("openpyxl read-only, same cells (.xlsx)", openpyxlSeconds, pyRows);
    const double xlrdSeconds = pythonSeconds(readXlrd, xls, &pyRows);
    report("xlrd, same cells (.xls)", xlrdSeconds, pyRows);
    std::printf("\nimport time / reader time: .xlsx %.2f, .xls %.2f (best of three each)\n",
                xlsxImport / openpyxlSeconds, xlsImport / xlrdSeconds);
    return 0;
}
