// The purchase review window of a register of 1,000, 20,000 and 100,000 rows:
//
//  - its export ("Excel") beside a plain program that writes the same cells
//    with the same formats and column widths with libxlsxwriter in
//    constant-memory mode, reading the texts from a tab-separated file (the
//    floor: no table, no display pictures);
//  - its print preview ("Reporte"): the time from the press until the
//    preview has painted its first page, and the pages it holds.
//
// Every case runs in a process of its own, which reports its own time and
// peak memory (VmHWM of /proc/self/status). Times are the best of three runs
// (one for the preview of the largest table); process start-up and the
// making of the window are left out. The two workbooks' sheets are compared
// byte for byte.
//
//   build/bench_review [largest rows]         (default 100000)
//
// For a profiler, one case alone over a table made beforehand:
//   build/bench_review --make <rows> <folder>
//   build/bench_review --export <folder> <workbook>
//   build/bench_review --preview <folder>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <xlsxwriter.h>

#include "platform/excel/column_autofit.h"
#include "platform/kit/browse_grid.h"
#include "platform/kit/browse_window.h"
#include "platform/kit/report_printer.h"
#include "platform/rt/xbase_text.h"
#include "platform/win/cp437.h"
#include "registers/register_layout.h"
#include "support/context_fixture.h"
#include "support/gui_application.h"
#include "support/temp_dir.h"
#include "ui/review_windows.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

long ownPeakKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// A purchase work table of `rows` documents filled the way users fill them.
void makeTable(const fs::path& folder, long rows) {
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, folder);
    const dalvo::RegisterLayout& layout = dalvo::purchaseRegister();
    const fs::path file = folder / (std::string(layout.workTable) + ".dbf");
    dbf::createTable(file, layout.structure);
    auto table = dbf::Table::open(file, {}, errors);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amount(10, 90000);
    for (long i = 0; i < rows; ++i) {
        const rt::Date day = rt::Date::fromJulian(rt::Date::fromYmd(2016, 1, 1).julian() + i % 365);
        const double base = std::round(amount(random) * 100) / 100;
        table->appendBlank();
        table->putString("mesv", "01");
        table->putString("t", "01");
        table->putNumber("vou", static_cast<double>(i % 9999 + 1));
        table->putDate("fecha", day);
        table->putString("doc", "01");
        table->putString("numero", "F001-" + std::to_string(i));
        table->putDate("fechad", day);
        table->putDate("fechav", rt::Date::fromJulian(day.julian() + 30));
        table->putString("codigo", "p" + std::to_string(10000 + i % 5000));
        table->putNumber("neto", base);
        table->putNumber("igv", std::round(base * 18) / 100);
        table->putString("moneda", i % 3 ? "S" : "D");
        table->putNumber("tc", 3.351);
        table->putString("glosa", "Compra de mercaderia numero " + std::to_string(i));
        table->putString("ctagto", "6011");
        table->putString("ctaimp", "40111");
        table->putString("ctatot", "4212");
        table->putString("cc", "cc1");
        table->putString("ruc", "20" + std::to_string(100000000 + i % 1000000));
        table->putString("rs", "Proveedor " + std::to_string(i % 5000) + " S.A.C.");
        table->putString("tipo", "J");
        table->putString("tdoci", "6");
        table->putString("mpago", "003");
        table->putString("ape1", "Perez");
        table->putString("ape2", "Rojas");
        table->putString("nombre", "Ana");
    }
    table->flush();
}

// The review window over a copy of the table in `folder`, as the tile opens it.
struct OpenReview {
    testing_support::ContextFixture f;
    kit::BrowseGrid* grid = nullptr;

    explicit OpenReview(const fs::path& folder) {
        testing_support::application();
        fs::copy_file(folder / "compraxls.dbf", f.dir / "compraxls.dbf");
        dalvo::COMPRA33(f.ctx);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<kit::BrowseWindow*>(widget)) grid = window->findChild<kit::BrowseGrid*>();
    }
};

// The child side of the export: one press of "Excel", timed by itself; the
// workbook is moved to `keep`.
int exportCase(const fs::path& folder, const fs::path& keep) {
    OpenReview review(folder);
    if (!review.grid) return 1;
    const auto start = Clock::now();
    review.grid->ToExcel();
    const double s = since(start);
    if (review.f.port.documents.size() != 1 || !review.f.port.alerts.empty()) return 1;
    fs::rename(review.f.port.documents[0], keep);
    std::printf("%.6f %d %ld\n", s, review.grid->model()->rowCount(), ownPeakKib());
    return 0;
}

// Writes the texts the grid shows, one line per row with its cells separated
// by tabs, trailing blanks removed and in UTF-8: what the plain program reads.
int textsCase(const fs::path& folder, const fs::path& out) {
    OpenReview review(folder);
    if (!review.grid) return 1;
    std::ofstream file(out, std::ios::binary);
    const kit::BrowseModel& model = review.grid->browseModel();
    const auto line = [&](const std::vector<std::string>& texts) {
        for (std::size_t c = 0; c < texts.size(); ++c) {
            if (c > 0) file << '\t';
            file << win::cp437ToUtf8(rt::rtrim(texts[c]));
        }
        file << '\n';
    };
    std::vector<std::string> headers;
    for (const kit::BrowseColumn& column : model.columns()) headers.push_back(column.header);
    line(headers);
    for (int row = 0; row < model.rowCount(); ++row) line(model.rowTexts(row));
    return file ? 0 : 1;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return cells;
        from = tab + 1;
    }
}

// The plain program: the same cells, formats and widths straight from the
// texts, in constant-memory mode.
int plainCase(const fs::path& texts, long rows, const fs::path& out) {
    const auto start = Clock::now();
    std::ifstream in(texts, std::ios::binary);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(out.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    const auto format = [&](bool bold, bool line) {
        lxw_format* f = workbook_add_format(workbook);
        format_set_num_format(f, "@");
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (bold) format_set_bold(f);
        if (line) format_set_bottom(f, LXW_BORDER_MEDIUM);
        return f;
    };
    lxw_format* text = format(false, false);
    lxw_format* header = format(true, true);
    lxw_format* last = format(false, true);
    std::vector<double> widest;
    std::vector<std::string> widestText;
    std::string line;
    for (long r = 0; std::getline(in, line); ++r) {
        const std::vector<std::string> cells = splitTabs(line);
        widest.resize(std::max(widest.size(), cells.size()), 0.0);
        widestText.resize(widest.size());
        lxw_format* f = r == 0 ? header : r == rows ? last : text;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string cp437 = win::utf8ToCp437(cells[c]);
            const double width = excel::textPixelWidth(cp437);
            if (width > widest[c]) {
                widest[c] = width;
                widestText[c] = cp437;
            }
            if (cells[c].empty()) {
                if (f != text) worksheet_write_blank(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), f);
            } else {
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), cells[c].c_str(),
                                       f);
            }
        }
    }
    for (std::size_t c = 0; c < widest.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             excel::fittedColumnWidth(widestText[c]), text);
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_selection(sheet, 0, 0, 0, 0);
    if (workbook_close(workbook) != LXW_NO_ERROR) return 1;
    std::printf("%.6f %ld %ld\n", since(start), rows, ownPeakKib());
    return 0;
}

// Prints into a PDF file through the kit's own preview.
class PdfSystemPrinter : public kit::SystemReportPrinter {
public:
    explicit PdfSystemPrinter(std::string file) : file_(std::move(file)) {}
    std::unique_ptr<QPrinter> defaultPrinter() override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file_));
        return printer;
    }

private:
    std::string file_;
};

// Notes the end of the first painting of a scrolled view in a dialog (the
// preview's pages), then closes the dialog.
class FirstPagePainted : public QObject {
public:
    double seconds = -1;
    Clock::time_point start;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || seconds >= 0) return false;
        auto* area = qobject_cast<QAbstractScrollArea*>(watched->parent());
        auto* dialog = area ? qobject_cast<QDialog*>(area->window()) : nullptr;
        if (!dialog || area->viewport() != watched) return false;
        seconds = 0;  // once
        // Runs after the painting this event starts.
        QTimer::singleShot(0, dialog, [this, dialog] {
            seconds = since(start);
            dialog->reject();
        });
        return false;
    }
};

// The child side of the preview: one press of "Reporte", timed until its
// first page is painted.
int previewCase(const fs::path& folder) {
    OpenReview review(folder);
    if (!review.grid) return 1;
    testing_support::TempDir scratch;
    review.grid->setReportPrinter(std::make_shared<PdfSystemPrinter>((scratch / "report.pdf").string()));
    FirstPagePainted watch;
    QApplication::instance()->installEventFilter(&watch);
    watch.start = Clock::now();
    review.grid->Report();
    QApplication::instance()->removeEventFilter(&watch);
    if (watch.seconds < 0) return 1;
    std::printf("%.6f %d %ld\n", watch.seconds, review.grid->model()->rowCount(), ownPeakKib());
    return 0;
}

struct Run {
    bool ok = false;
    double seconds = 0;
    long rows = 0;
    long peakKib = 0;
};

// Runs argv in a child process with its standard output in `out`; its
// report (seconds, rows, peak KiB) is the first line. What it says on its
// standard error is shown only when it fails.
Run runChild(const std::vector<std::string>& args, const fs::path& out) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const fs::path said = fs::path(out).replace_extension(".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Run run;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(out);
    std::string line;
    if (run.ok && std::getline(in, line))
        run.ok = std::sscanf(line.c_str(), "%lf %ld %ld", &run.seconds, &run.rows, &run.peakKib) == 3;
    if (!run.ok)
        std::fprintf(stderr, "failed: %s %s\n%s", args[0].c_str(), args.size() > 1 ? args[1].c_str() : "",
                     testing_support::readFile(said).c_str());
    return run;
}

// Best of `times` runs: the shortest time, the largest peak.
Run best(const std::vector<std::string>& args, const fs::path& out, int times) {
    Run result;
    for (int i = 0; i < times; ++i) {
        const Run run = runChild(args, out);
        if (!run.ok) return run;
        const long peak = std::max(result.peakKib, run.peakKib);
        if (!result.ok || run.seconds < result.seconds) result = run;
        result.peakKib = peak;
    }
    return result;
}

void row(const char* what, const Run& r) {
    if (!r.ok)
        std::printf("  %-40s failed\n", what);
    else
        std::printf("  %-40s %8.3f s %9.1f MiB peak\n", what, r.seconds, r.peakKib / 1024.0);
}

// Runs a command to its end; what it says on its standard error is shown
// only when it fails.
int runCommand(const std::vector<std::string>& args, const fs::path& said) {
    std::string command;
    for (const std::string& a : args) command += "'" + a + "' ";
    const int status = testing_support::runCommand(command + "2>'" + said.string() + "'");
    if (status != 0) std::fprintf(stderr, "failed: %s\n%s", command.c_str(), testing_support::readFile(said).c_str());
    return status;
}

std::string sheetXml(const fs::path& workbook) {
    std::string xml;
    testing_support::runCommand("unzip -p '" + workbook.string() + "' xl/worksheets/sheet1.xml", &xml);
    return xml;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "--export") return exportCase(argv[2], argv[3]);
    if (argc == 4 && mode == "--texts") return textsCase(argv[2], argv[3]);
    if (argc == 5 && mode == "--plain") return plainCase(argv[2], std::atol(argv[3]), argv[4]);
    if (argc == 3 && mode == "--preview") return previewCase(argv[2]);
    if (argc == 4 && mode == "--make") {
        makeTable(argv[3], std::atol(argv[2]));
        return 0;
    }
    const long largest = argc > 1 ? std::atol(argv[1]) : 100000;
    const std::string self = fs::canonical("/proc/self/exe").string();
    testing_support::TempDir dir;
    const fs::path out = dir / "out.txt";

    for (long rows : {1000L, 20000L, 100000L}) {
        if (rows > largest) continue;
        const fs::path folder = dir / std::to_string(rows);
        fs::create_directory(folder);
        makeTable(folder, rows);
        const fs::path texts = folder / "texts.tsv";
        if (runCommand({self, "--texts", folder.string(), texts.string()}, dir / "texts.err") != 0) return 1;
        std::printf("%ld rows x 40 columns: table %.1f MB\n", rows, fs::file_size(folder / "compraxls.dbf") / 1e6);

        const fs::path ours = folder / "export.xlsx";
        const fs::path plain = folder / "plain.xlsx";
        const Run exported = best({self, "--export", folder.string(), ours.string()}, out, 3);
        const Run written = best({self, "--plain", texts.string(), std::to_string(rows), plain.string()}, out, 3);
        row("export (\"Excel\")", exported);
        row("plain libxlsxwriter, constant memory", written);
        if (exported.ok && written.ok)
            std::printf("  export / plain: %.2f; the same sheet: %s\n", exported.seconds / written.seconds,
                        sheetXml(ours) == sheetXml(plain) ? "yes" : "no");

        const Run preview = best({self, "--preview", folder.string()}, out, rows >= 100000 ? 1 : 3);
        row("print preview to its first page", preview);
        std::printf("\n");
        fs::remove_all(folder);
    }
    return 0;
}
