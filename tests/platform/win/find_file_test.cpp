/*
 * Tests the letter-case-insensitive lookups in win. findFileIgnoringCase looks for one name in one
 * folder. findPathIgnoringCase resolves a whole path written with either separator. sameFileName
 * compares two names, and fileExists checks a written path. Each case builds files in a fresh
 * TempDir, asks with another spelling, and expects the name as stored on disk or no result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/find_file.h"
#include "platform/win/paths.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Creates a one-byte regular file, truncating any file of that name.
void touch(const std::filesystem::path& file) { std::ofstream(file) << "x"; }

std::string foundName(const std::optional<std::filesystem::path>& found) {
    return found ? found->filename().string() : std::string("<none>");
}

TEST(FindFile, NameInAFolderWithItsLetterCaseIgnored) {
    struct Case {
        const char* label;
        std::vector<const char*> onDisk;
        const char* asked;
        const char* expected;  // file name found, "<none>" when none
    } cases[] = {
        {"exact", {"DEMO.MDB"}, "DEMO.MDB", "DEMO.MDB"},
        {"upper asked, lower on disk", {"demo.mdb"}, "DEMO.MDB", "demo.mdb"},
        {"lower asked, upper on disk", {"EMPRESA.ZEL"}, "empresa.zel", "EMPRESA.ZEL"},
        {"mixed", {"compraapp.xlsx"}, "compraAPP.xlsx", "compraapp.xlsx"},
        {"mixed both ways", {"VentaApp.XLS"}, "ventaAPP.xls", "VentaApp.XLS"},
        {"missing", {"other.mdb"}, "DEMO.MDB", "<none>"},
        {"longer name is another file", {"DEMO.MDB.bak", "xDEMO.MDB"}, "demo.mdb", "<none>"},
        {"no extension is another file", {"compraAPP"}, "compraAPP.xlsx", "<none>"},
        {"two differing in case, one exact", {"Demo.mdb", "DEMO.MDB", "demo.mdb"}, "Demo.mdb", "Demo.mdb"},
        {"two differing in case, none exact", {"demo.mdb", "DEMO.MDB"}, "Demo.Mdb", "DEMO.MDB"},
        {"accented letters fold too", {"compañía.mdb"}, "COMPAÑÍA.MDB", "compañía.mdb"},
        {"empty name", {"a"}, "", "<none>"},
        {"a path is no name", {"a"}, "x/a", "<none>"},
    };
    // A fresh folder per case, so files from one case cannot match another. Among names differing
    // only in case an exact spelling wins, and an empty name or one with a separator finds
    // nothing.
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* file : c.onDisk) touch(dir / file);
        const auto found = win::findFileIgnoringCase(dir.path(), c.asked);
        EXPECT_EQ(foundName(found), c.expected) << c.label;
        if (found) {
            // The result lies in the searched folder itself and names a regular file there.
            EXPECT_EQ(found->parent_path(), dir.path()) << c.label;
            EXPECT_TRUE(std::filesystem::is_regular_file(*found)) << c.label;  // the real path on disk
        }
    }
}

// A folder with the asked name is passed over. A symbolic link to a regular file is found under
// its own spelling.
TEST(FindFile, AFolderIsNoFileButALinkToAFileIs) {
    TempDir dir;
    std::filesystem::create_directory(dir / "demo.mdb");
    EXPECT_FALSE(win::findFileIgnoringCase(dir.path(), "DEMO.MDB"));
    EXPECT_FALSE(win::findFileIgnoringCase(dir.path(), "demo.mdb"));

    touch(dir / "real.mdb");
    std::filesystem::create_symlink(dir / "real.mdb", dir / "Link.MDB");
    EXPECT_EQ(foundName(win::findFileIgnoringCase(dir.path(), "link.mdb")), "Link.MDB");

    // A folder spelled exactly does not hide a file that differs in case.
    touch(dir / "DEMO.MDB");
    EXPECT_EQ(foundName(win::findFileIgnoringCase(dir.path(), "demo.mdb")), "DEMO.MDB");
}

// A folder that does not exist yields no result instead of throwing.
TEST(FindFile, AMissingFolderHasNoFiles) {
    TempDir dir;
    EXPECT_FALSE(win::findFileIgnoringCase(dir / "nowhere", "empresa.zel"));
}

// Each folder step and the final name match ignoring case, and "." steps are accepted. A trailing
// separator, a folder as the last step or a missing step gives no result.
TEST(FindFile, WholePathsWithEitherSeparatorAndFoldersInAnyCase) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Conta" / "empresas");
    touch(dir / "Conta" / "empresas" / "demo.mdb");
    const std::string root = dir.path().string();
    const std::filesystem::path real = dir / "Conta" / "empresas" / "demo.mdb";

    struct Case {
        std::string written;
        bool found;
    } cases[] = {
        {root + "/Conta/empresas/demo.mdb", true},
        {root + "\\CONTA\\EMPRESAS\\DEMO.MDB", true},
        {root + "/conta\\Empresas/Demo.Mdb", true},
        {root + "\\conta\\.\\empresas\\demo.mdb", true},
        {root + "\\conta\\empresas\\demo.mdb\\", false},  // a folder is named
        {root + "\\conta\\empresas", false},
        {root + "\\conta\\other\\demo.mdb", false},
        {root + "\\conta\\empresas\\demo2.mdb", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto found = win::findPathIgnoringCase(c.written);
        EXPECT_EQ(found.has_value(), c.found) << c.written;
        if (found && c.found) {
            EXPECT_TRUE(std::filesystem::equivalent(*found, real)) << c.written;
        }
    }
    // The path found is the spelling on disk.
    EXPECT_EQ(win::findPathIgnoringCase(root + "\\CONTA\\EMPRESAS\\DEMO.MDB")->lexically_normal(), real);
}

// Folding covers accented letters in UTF-8 names. A trailing space makes a different name, and two
// empty names are the same.
TEST(FindFile, SameNameToTheFileSystem) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"compraAPP.xlsx", "COMPRAAPP.XLSX", true},
        {"ñandú.dbf", "ÑANDÚ.DBF", true},
        {"a.dbf", "a.dbf ", false},
        {"a.dbf", "b.dbf", false},
        {"", "", true},
        // Not UTF-8: only a to z fold, the other bytes must be equal.
        {"emp\xa5.zel", "EMP\xa5.ZEL", true},
        {"emp\xa5.zel", "emp\xa4.zel", false},
    };
    for (const Case& c : cases) EXPECT_EQ(win::sameFileName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

// A file matches in any letter case with either separator. The folder Datos is asked in its own
// spelling.
TEST(FindFile, FileExistsIgnoresLetterCaseForFilesAndTakesFoldersAsWritten) {
    TempDir dir;
    touch(dir / "guia03.PDF");
    std::filesystem::create_directory(dir / "Datos");
    const std::string root = dir.path().string();
    EXPECT_TRUE(win::fileExists(root + "\\GUIA03.pdf"));
    EXPECT_TRUE(win::fileExists(root + "/guia03.PDF"));
    EXPECT_TRUE(win::fileExists(root + "\\Datos"));
    EXPECT_FALSE(win::fileExists(root + "\\guia04.pdf"));
}

}  // namespace
