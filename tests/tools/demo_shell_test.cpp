#include <gtest/gtest.h>


#include <cstdlib>
#include <fstream>

#include "demo_folder.h"
#include "demo_schema.h"
#include "support/gui_application.h"
#include "support/temp_dir.h"

namespace {

// Another program reaches a company database of the demo folder with the
// plain sqlite3 shell, loading nothing: it reads, inserts a line and a person
// through every index, and the file stays whole.
TEST(DemoDatabaseInThePlainShell, SelectsAndInsertsWithoutLoadingAnything) {
    if (testing_support::runCommand("command -v sqlite3") != 0) GTEST_SKIP() << "no sqlite3 shell here";
    testing_support::application();  // the demo pictures are drawn
    testing_support::TempDir dir;
    const auto folder = dir / "demo";
    demo::makeDemoFolder(folder);
    const auto file = folder / demo::demoCompanies().front().datos;

    std::string out;
    ASSERT_EQ(testing_support::runCommand("sqlite3 '" + file.string() + "' 'select count(*) from zel_vou' 2>&1", &out), 0) << out;
    EXPECT_EQ(out, "0\n");
    const auto scriptFile = dir / "other_program.sql";
    {
        std::ofstream s(scriptFile);
        s << "INSERT INTO zel_vou (auser, mtv, cuenta, debe, haber) VALUES ('MOTOR', 'MOTOR10000000', '6011', 10, 0);\n"
             "INSERT INTO zel_pc (rut, codigo, rs) VALUES ('P0999', '20999999999', 'Otro programa');\n"
             "UPDATE zel_plan SET debe01=debe01+10 WHERE cuenta='6011';\n"
             "SELECT count(*), max(mtv) FROM zel_vou;\n"
             "SELECT debe01 FROM zel_plan WHERE cuenta='6011';\n"
             "SELECT rs FROM zel_pc WHERE rut='P0999';\n"
             "PRAGMA integrity_check;\n";
    }
    ASSERT_EQ(testing_support::runCommand("sqlite3 '" + file.string() + "' < '" + scriptFile.string() + "' 2>&1", &out), 0)
        << out;
    EXPECT_EQ(out, "1|MOTOR10000000\n10.0\nOtro programa\nok\n");
    // a second line under the same key is refused by the unique line key
    EXPECT_NE(testing_support::runCommand(
                  "sqlite3 '" + file.string() + "' \"INSERT INTO zel_vou (auser, mtv) VALUES ('MOTOR', 'MOTOR10000000')\" 2>&1",
                  &out),
              0);
    EXPECT_NE(out.find("UNIQUE"), std::string::npos) << out;
}

}  // namespace
