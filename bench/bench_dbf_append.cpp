// Appending to a table with two tags (a 15-byte key and a 60-byte upper()
// key), as the local copies are filled: records per second at three sizes,
// and how the cost per record grows. Two arrivals: keys in random order (the
// persons copy) and keys in ascending order (the chart copy, which arrives
// sorted by account).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "platform/dbf/table.h"
#include "platform/rt/user_port.h"
#include "support/temp_dir.h"

namespace {

// Answers every prompt without a person: alerts are dropped, documents never open, and error
// reports choose Quit, so a failure ends the run rather than waiting for input.
class SilentPort : public rt::UserPort {
public:
    void alert(std::string_view, std::string_view) override {}
    rt::ErrorChoice errorReport(const rt::ErrorDialog&) override { return rt::ErrorChoice::Quit; }
    bool openDocument(const std::string&) override { return false; }
};

struct Run {
    double seconds = 0;
    // The part of seconds from the last append to the table's release, when pages and header are
    // written.
    double closeSeconds = 0;
    // Size of the .cdx that holds both tags, read after the close.
    std::uintmax_t indexBytes = 0;
};

// Creates persons<count>.dbf, empties it and adds both tags under exclusive use, then reopens it
// shared and times count appends plus the close; the table and its .cdx are removed, so each size
// starts from an empty file.
Run appendRun(const std::filesystem::path& folder, long count, bool ascending) {
    SilentPort port;
    rt::ErrorHandler errors(port, folder);
    const auto file = folder / ("persons" + std::to_string(count) + ".dbf");
    dbf::createTable(file, {{"rut", 'C', 15, 0}, {"rs", 'C', 60, 0}, {"saldo", 'N', 17, 2}});
    {
        // The block ends this exclusive handle before the shared open below.
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, true}, errors);
        table->zap();
        table->createTag("pc1", "rut");
        table->createTag("pc2", "upper(rs)");
    }
    static const char* const words[] = {"comercial", "andina",  "servicios", "del",     "sur",
                                         "norte",     "import",  "export",    "grupo",   "industrial",
                                         "textil",    "mineria", "agricola",  "pacifico", "transportes"};
    // A fixed seed gives each run the same names, amounts and random keys, so the two orders and
    // three sizes are measured on repeatable data.
    std::mt19937_64 random(12345);
    auto table = dbf::Table::open(file, {dbf::Share::Shared, false, true}, errors);
    const auto start = std::chrono::steady_clock::now();
    std::string rut, rs;
    for (long i = 0; i < count; ++i) {
        if (ascending) {
            // 200000000000 + 7i: for i = 0, 1, 2 this gives 200000000000, 200000000007 and
            // 200000000014, still twelve digits at i = 1,000,000, each key above the last.
            rut = std::to_string(200000000000L + i * 7);
        } else {
            // Eleven characters, "20" and nine random digits, so keys arrive in no order and can
            // repeat.
            rut = "20";
            for (int d = 0; d < 9; ++d) rut += static_cast<char>('0' + random() % 10);
        }
        rs.clear();
        // "A" and 1000000 + i lead the name, for example "A1000005 " at i = 5, so upper(rs) also
        // rises with i.
        if (ascending) rs = std::string("A").append(std::to_string(1000000 + i)).append(" ");
        for (int w = 0; w < 4; ++w) {
            rs += words[random() % 15];
            rs += ' ';
        }
        rs += std::to_string(random() % 100000) + " S.A.C.";
        table->appendBlank();
        table->putString("rut", rut);
        table->putString("rs", rs);
        table->putNumber("saldo", static_cast<double>(random() % 2000000) / 100.0 - 10000.0);
    }
    const auto appended = std::chrono::steady_clock::now();
    table.reset();  // writes the dirty pages and the header
    const auto closed = std::chrono::steady_clock::now();
    Run run;
    run.closeSeconds = std::chrono::duration<double>(closed - appended).count();
    run.seconds = std::chrono::duration<double>(closed - start).count();
    auto index = file;
    index.replace_extension(".cdx");
    run.indexBytes = std::filesystem::file_size(index);
    std::filesystem::remove(file);
    std::filesystem::remove(index);
    return run;
}

}  // namespace

int main() {
    testing_support::TempDir dir;
    const long sizes[] = {10000, 100000, 1000000};
    for (bool ascending : {false, true}) {
        std::printf("%s keys\n", ascending ? "ascending" : "random");
        std::printf("%10s %10s %12s %11s %9s %10s %11s %11s\n", "records", "seconds", "records/s", "us/record",
                    "close s", "index MB", "cost ratio", "log n ratio");
        double baseCost = 0;
        for (long n : sizes) {
            const Run run = appendRun(dir.path(), n, ascending);
            const double cost = run.seconds / static_cast<double>(n);
            // The smallest size, 10,000, sets the base cost each ratio is divided by.
            if (baseCost == 0) baseCost = cost;
            std::printf("%10ld %10.3f %12.0f %11.3f %9.3f %10.1f %11.2f %11.2f\n", n, run.seconds, n / run.seconds,
                        cost * 1e6, run.closeSeconds, static_cast<double>(run.indexBytes) / 1e6, cost / baseCost,
                        std::log(static_cast<double>(n)) / std::log(static_cast<double>(sizes[0])));
            // Flushed per size so each row appears as soon as it is measured.
            std::fflush(stdout);
        }
    }
    return 0;
}
