// The program run as a process in a working folder of its own, as a user
// starts it: its exit code, its error.log, what it showed. The program here is
// the built program with a user port that answers every error report with
// Quit and writes every message to standard output (dalvo_scripted).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::readFile;

const std::filesystem::path kBuild = DALVO_BINARY_DIR;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// The demo working folder: company list, two company databases, pictures,
// workbooks.
void makeDemo(const std::filesystem::path& folder) {
    const std::string command =
        std::string("'").append((kBuild / "make-demo").string()) + "' '" + folder.string() + "'";
    std::string out;
    ASSERT_EQ(testing_support::runCommand(command, &out), 0) << out;
}

ProgramRun runProgram(const std::filesystem::path& folder) {
    ProgramRun run;
    run.exitCode = testing_support::runCommand(
        "cd '" + folder.string() + "' && QT_QPA_PLATFORM=offscreen '" + (kBuild / "dalvo_scripted").string() + "'",
        &run.output);
    return run;
}

// Gives a tag of the persons copy's index a key expression longer than any
// key expression may be: an index no engine can use.
void spoilPersonsIndex(const std::filesystem::path& cdx, const std::filesystem::path& scratch) {
    const auto script = scratch / "spoil.py";
    std::ofstream(script) << "import sys\n"
                             "d = bytearray(open(sys.argv[1], 'rb').read())\n"
                             "i = d.find(b'upper(rs)\\x00')\n"
                             "assert i > 0 and i % 512 == 0, i\n"
                             "d[i:i + 301] = b'x' * 300 + b'\\x00'\n"
                             "open(sys.argv[1], 'wb').write(d)\n";
    std::string out;
    ASSERT_EQ(testing_support::runCommand(std::string(testing_support::systemPython()) + " '" + script.string() +
                                              "' '" + cdx.string() + "'",
                                          &out),
              0)
        << out;
}

TEST(Program, StartsAndEndsNormallyInTheDemoFolder) {
    TempDir dir;
    makeDemo(dir.path());
    const ProgramRun run = runProgram(dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(count(run.output, "ERROR REPORT"), 0u) << run.output;
    EXPECT_EQ(count(run.output, "ALERT"), 0u) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
    EXPECT_TRUE(std::filesystem::exists(dir / "zel_pc.cdx"));
}

TEST(Program, WithoutTheCompanyListItSaysSoAndEndsWithCodeZero) {
    TempDir dir;
    const ProgramRun run = runProgram(dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(count(run.output, "ALERT [ ] TIENE QUE COPIAR EL ARCHIVO EMPRESA.ZEL DE LA CARPETA TALVORA1617"), 1u)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
}

TEST(Program, FindsTheCompanyListAndDatabaseInAnotherLetterCase) {
    TempDir dir;
    makeDemo(dir.path());
    std::filesystem::rename(dir / "empresa.zel", dir / "EMPRESA.ZEL");
    std::filesystem::rename(dir / "DEMO.MDB", dir / "demo.mdb");  // the list says DEMO.MDB
    const ProgramRun run = runProgram(dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(count(run.output, "ALERT"), 0u) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "DEMO.MDB"));  // nothing was made under the listed name
}

// The copies' index left damaged by an earlier run (killed while it wrote
// the file, or on a full disk) is made again at the next start, unreported.
TEST(Program, ADamagedPersonsIndexIsMadeAgainAtTheNextStart) {
    TempDir dir;
    makeDemo(dir.path());
    ASSERT_EQ(runProgram(dir.path()).exitCode, 0);  // leaves the copies' index files behind
    const auto whole = std::filesystem::file_size(dir / "zel_pc.cdx");
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut to 1,000 bytes" : "a key expression spoiled");
        if (cut)
            std::filesystem::resize_file(dir / "zel_pc.cdx", 1000);
        else
            spoilPersonsIndex(dir / "zel_pc.cdx", dir.path());

        const ProgramRun run = runProgram(dir.path());

        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(count(run.output, "ERROR REPORT"), 0u) << run.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "error.log"));
        EXPECT_EQ(std::filesystem::file_size(dir / "zel_pc.cdx"), whole);
    }
}

TEST(Program, AnExceptionEscapingStartUpIsReportedAndEndsWithCodeOne) {
    TempDir dir;
    makeDemo(dir.path());
    // A folder, not empty, where the persons copy is made before it is put in
    // its place: making the copy fails.
    std::filesystem::create_directories(dir / "~zel_pc.dbf" / "in the way");

    const ProgramRun run = runProgram(dir.path());

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(count(run.output, "ERROR REPORT"), 1u) << run.output;
    const std::string log = readFile(dir / "error.log");
    ASSERT_FALSE(log.empty()) << run.output;
    EXPECT_NE(run.output.find(log), std::string::npos) << "the report shown is the one written";
    // Where it happened: rebuilding the persons copy while the first company opened.
    const auto fill = log.find("Called from: LLENAXPC");
    const auto opening = log.find("Called from: RUTAFILES");
    const auto start = log.find("Called from: MAIN");
    ASSERT_NE(fill, std::string::npos) << log;
    ASSERT_NE(opening, std::string::npos) << log;
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_LT(fill, opening);
    EXPECT_LT(opening, start);
}

TEST(Program, ACompanyFileThatIsNoDatabaseOffersOnlyQuit) {
    TempDir dir;
    makeDemo(dir.path());
    std::ofstream(dir / "DEMO.MDB", std::ios::binary | std::ios::trunc) << "not a database at all";

    const ProgramRun run = runProgram(dir.path());

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(count(run.output, "ERROR REPORT"), 1u) << run.output;
    EXPECT_NE(run.output.find("] quit\n"), std::string::npos) << run.output;  // neither Retry nor Default
    const std::string log = readFile(dir / "error.log");
    EXPECT_NE(log.find("Called from: RUTAFILES"), std::string::npos) << log;
}

}  // namespace
