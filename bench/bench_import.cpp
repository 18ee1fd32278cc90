// The purchase import of workbooks of 1,000, 10,000 and 100,000 rows by 40
// columns, .xlsx and .xls (up to 10,000 rows: a .xls holds 65,536), beside
// what reading the same file costs elsewhere in the same run: `unzip -p` of
// the sheet's XML (the floor: inflating the part and nothing else), openpyxl
// in read-only mode and xlrd reading the same cells as the import.
//
// Every case runs in a process of its own, which reports its own peak
// memory (VmHWM of /proc/self/status: a spawned child's ru_maxrss would
// count the parent's pages too); unzip's is taken by /usr/bin/time, and its
// time is the wall time of the process. Times are the best of three runs (one for
// the slow Python readers on the largest workbook); the import's and the
// Python readers' own clocks leave out process start-up.
//
// Before them, the XML reader alone on the two shapes whose cost once grew
// with the square of their size: one start tag with a long attribute value,
// and one element with many attributes, each fed in the pieces the sheet
// reader uses. Linear reading keeps the time per MiB, and per thousand
// attributes, flat as the size doubles.
//
//   build-*/bench_import [largest rows]         (default 100000)
//   build-*/bench_import --xml                  (the XML reader alone)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/excel/xml_stream.h"
#include "registers/register_layout.h"
#include "registers/workbook_import.h"
#include "support/context_fixture.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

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
print('%.6f %d %s' % (time.perf_counter() - start, rows,
    [l.split()[1] for l in open('/proc/self/status') if l.startswith('VmHWM')][0]))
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
print('%.6f %d %s' % (time.perf_counter() - start, rows,
    [l.split()[1] for l in open('/proc/self/status') if l.startswith('VmHWM')][0]))
)";

struct Run {
    bool ok = false;
    double wall = 0;      // seconds, the child process from start to end
    double own = -1;      // seconds the child reports of its own work, when it does
    long rows = 0;        // rows the child reports
    long peakKib = 0;     // the child's peak resident memory
};

// This process's peak resident memory.
long ownPeakKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Runs argv in a child process with its standard output in stdoutFile; its
// report (seconds, rows, peak KiB) is the first line of `out`.
Run runChild(const std::vector<std::string>& args, const fs::path& stdoutFile, const fs::path& out) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(out);
    std::string line;
    if (std::getline(in, line)) std::sscanf(line.c_str(), "%lf %ld %ld", &run.own, &run.rows, &run.peakKib);
    if (!run.ok) std::fprintf(stderr, "failed: %s\n", args.front().c_str());
    return run;
}

// Best of `times` runs: the shortest time, the largest peak.
Run best(const std::vector<std::string>& args, const fs::path& stdoutFile, const fs::path& out, int times) {
    Run result;
    for (int i = 0; i < times; ++i) {
        const Run run = runChild(args, stdoutFile, out);
        if (!run.ok) return run;
        const double t = run.own >= 0 ? run.own : run.wall;
        const double bestSoFar = result.own >= 0 ? result.own : result.wall;
        const long peak = std::max(result.peakKib, run.peakKib);
        if (!result.ok || t < bestSoFar) result = run;
        result.peakKib = peak;
    }
    return result;
}

double seconds(const Run& r) { return r.own >= 0 ? r.own : r.wall; }

// The child side: one import of the workbook in `folder`, timed by itself.
int importCase(const fs::path& workbook) {
    testing_support::ContextFixture f;
    fs::copy_file(workbook, f.dir / ("compraAPP" + workbook.extension().string()));
    const auto start = std::chrono::steady_clock::now();
    if (!dalvo::importWorkbook(f.ctx, dalvo::purchaseRegister())) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld %ld\n", s, static_cast<long>(f.areas.get("compraxls")->recCount()), ownPeakKib());
    return 0;
}

void row(const char* what, const Run& r, const Run* floor) {
    if (!r.ok) {
        std::printf("  %-34s failed\n", what);
        return;
    }
    std::printf("  %-34s %8.3f s %9.1f MiB", what, seconds(r), r.peakKib / 1024.0);
    if (floor && floor->ok && seconds(*floor) > 0) std::printf("   %6.2fx unzip", seconds(r) / seconds(*floor));
    std::printf("\n");
}

// Seconds the XML reader takes over `xml`, fed in 64 KiB pieces; best of three.
double readXmlSeconds(const std::string& xml) {
    struct Ignore : excel::XmlEvents {
        std::size_t attributes = 0;
        void startElement(std::string_view, const excel::XmlAttributes& a) override { attributes += a.size(); }
        void endElement(std::string_view) override {}
    };
    constexpr std::size_t kPiece = 64 * 1024;
    double bestSeconds = 0;
    for (int run = 0; run < 3; ++run) {
        Ignore events;
        const auto start = std::chrono::steady_clock::now();
        excel::XmlStream stream(events, "bench.xml");
        for (std::size_t at = 0; at < xml.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, xml.size() - at);
            std::memcpy(stream.room(kPiece), xml.data() + at, n);
            stream.commit(n);
        }
        stream.finish();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (run == 0 || s < bestSeconds) bestSeconds = s;
    }
    return bestSeconds;
}

void benchXml() {
    std::printf("XML reader, one start tag with a long attribute value:\n");
    for (std::size_t mib : {8, 16, 32, 48}) {
        const double s = readXmlSeconds("<a v='" + std::string(mib << 20, 'x') + "'/>");
        std::printf("  %2zu MiB value   %8.3f s   %6.2f ms per MiB\n", mib, s, s * 1000 / static_cast<double>(mib));
    }
    std::printf("XML reader, one element with many attributes:\n");
    for (int count : {20000, 40000, 80000, 160000}) {
        std::string xml = "<a";
        for (int i = 0; i < count; ++i) xml += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        const double s = readXmlSeconds(xml + "/>");
        std::printf("  %6d attributes %8.3f s   %6.2f ms per thousand\n", count, s, s * 1000 / (count / 1000.0));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--import") return importCase(argv[2]);
    benchXml();
    if (argc == 2 && std::string(argv[1]) == "--xml") return 0;
    const long largest = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::string self = fs::canonical("/proc/self/exe").string();
    const std::string python = testing_support::systemPython();
    testing_support::TempDir dir;
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    const auto make = write("make_workbook.py", kMakeWorkbook);
    const auto readOpenpyxl = write("read_openpyxl.py", kReadOpenpyxl);
    const auto readXlrd = write("read_xlrd.py", kReadXlrd);
    const auto out = dir / "out.txt";

    std::vector<long> sizes;
    for (long rows : {1000L, 10000L, 100000L})
        if (rows <= largest) sizes.push_back(rows);
    for (long rows : sizes) {
        const fs::path folder = dir / std::to_string(rows);
        fs::create_directory(folder);
        const fs::path xlsx = folder / "compraAPP.xlsx";
        if (testing_support::runCommand(python + " " + make + " " + std::to_string(rows) + " " + xlsx.string()) != 0)
            return 1;
        const bool withXls = rows <= 10000;
        const fs::path xls = folder / "compraAPP.xls";
        if (withXls && testing_support::runCommand("soffice -env:UserInstallation=file://" +
                                                   (dir / "lo-profile").string() + " --headless --convert-to xls --outdir " +
                                                   folder.string() + " " + xlsx.string()) != 0)
            return 1;
        std::printf("%ld rows x 40 columns: .xlsx %.1f MB", rows, fs::file_size(xlsx) / 1e6);
        if (withXls) std::printf(", .xls %.1f MB", fs::file_size(xls) / 1e6);
        std::printf("\n");

        const int pythonTimes = rows >= 100000 ? 1 : 3;
        // unzip's time from its own runs, its peak from one under /usr/bin/time.
        const std::vector<std::string> unzipArgs = {"/usr/bin/unzip", "-p", xlsx.string(), "xl/worksheets/sheet1.xml"};
        Run unzip = best(unzipArgs, "/dev/null", dir / "none.txt", 3);
        std::vector<std::string> timed = {"/usr/bin/time", "-f", "-1 0 %M", "-o", out.string()};
        timed.insert(timed.end(), unzipArgs.begin(), unzipArgs.end());
        unzip.peakKib = runChild(timed, "/dev/null", out).peakKib;
        const Run importXlsx = best({self, "--import", xlsx.string()}, out, out, 3);
        const Run openpyxl = best({python, readOpenpyxl, xlsx.string()}, out, out, pythonTimes);
        row("unzip -p of the sheet XML", unzip, nullptr);
        row("import .xlsx into compraxls", importXlsx, &unzip);
        row("openpyxl read-only, same cells", openpyxl, &unzip);
        if (importXlsx.ok && openpyxl.ok)
            std::printf("  import .xlsx / openpyxl: %.3f; rows %ld / %ld\n", seconds(importXlsx) / seconds(openpyxl),
                        importXlsx.rows, openpyxl.rows);
        if (withXls) {
            const Run importXls = best({self, "--import", xls.string()}, out, out, 3);
            const Run xlrd = best({python, readXlrd, xls.string()}, out, out, pythonTimes);
            row("import .xls into compraxls", importXls, nullptr);
            row("xlrd, same cells", xlrd, nullptr);
            if (importXls.ok && xlrd.ok)
                std::printf("  import .xls / xlrd: %.3f; rows %ld / %ld\n", seconds(importXls) / seconds(xlrd),
                            importXls.rows, xlrd.rows);
        }
        std::printf("\n");
        fs::remove_all(folder);
    }
    return 0;
}
