/*
 * Builds the working state the start-up tests share. writeCompanyList writes a small Python script
 * that creates the company list with the dbf package, runs it, and moves the result onto the
 * requested file. execOn runs setup statements on a company database through the ado link, one
 * command at a time. CompanyFixture adds a helper that creates a company database in its folder,
 * and another that writes the list and opens it under the emp area with CRUTA set. Tests call
 * openList before RUTAFILES.
 */
#include "company_fixture.h"

#include <fstream>

#include "startup/company_opening.h"

namespace testing_support {

void writeCompanyList(const std::filesystem::path& file, const std::vector<CompanyRow>& rows) {
    // The script is written beside the list file, in the fixture's temporary folder.
    const auto script = file.parent_path() / "make_list.py";
    {
        std::ofstream py(script);
        py << "import dbf, sys\n"
              "t = dbf.Table(sys.argv[1], 'des C(40); servidor C(60); datos C(20)', dbf_type='db3', codepage='cp437')\n"
              "t.open(dbf.READ_WRITE)\n";
        for (const auto& row : rows) {
            // Each row becomes one append of three fields.
            py << "t.append((" << "bytes.fromhex('";
            // Texts go into the script as hex, so quotes, backslashes or non-ASCII bytes in them
            // can't break the Python literal. Decoding as cp437 and writing with codepage cp437
            // stores the same bytes again. Example: "O'Brien" becomes 4f27427269656e.
            auto hex = [&](const std::string& s) {
                static const char* digits = "0123456789abcdef";
                std::string out;
                for (unsigned char c : s) {
                    // High nibble first, then low, so byte 0xA4 gives "a4".
                    out += digits[c >> 4];
                    out += digits[c & 15];
                }
                return out;
            };
            py << hex(row.des) << "').decode('cp437'), bytes.fromhex('" << hex(row.servidor)
               << "').decode('cp437'), bytes.fromhex('" << hex(row.datos) << "').decode('cp437')))\n";
            // The record stays in the table but is marked deleted right after its append, so the
            // record order stays as given.
            if (row.deleted) py << "dbf.delete(t[-1])\n";
        }
        py << "t.close()\n";
    }
    // The table is made under list.dbf and then renamed onto the requested file, which may have
    // another extension such as .zel.
    const auto target = file.parent_path() / "list.dbf";
    std::string out;
    const int rc = runCommand(std::string(systemPython()) + " " + script.string() + " " + target.string(), &out);
    // A failing script stops this helper and prints what the command wrote.
    ASSERT_EQ(rc, 0) << out;
    std::filesystem::rename(target, file);
}

void execOn(const std::filesystem::path& database, const std::vector<std::string>& statements,
            const std::vector<std::vector<ado::Value>>& values) {
    auto connection = std::make_shared<ado::Connection>();
    connection->Open(dalvo::connectionString(database.string()));
    ado::Command command;
    command.setActiveConnection(connection);
    for (std::size_t i = 0; i < statements.size(); ++i) {
        command.setCommandText(statements[i]);
        // Parameters are cleared for every statement, so values bound for one statement never
        // carry over to the next. Statements past the end of values run with none.
        command.clearParameters();
        if (i < values.size())
            for (const auto& v : values[i]) command.appendParameter(v);
        command.Execute();
    }
}

std::filesystem::path CompanyFixture::makeCompany(const std::string& file, bool sample) {
    const auto path = dir / file;
    demo::createCompanyDatabase(path, sample);
    return path;
}

void CompanyFixture::openList(const std::vector<CompanyRow>& rows) {
    writeCompanyList(dir / "empresa.zel", rows);
    // ASSERT_NE ends openList if the table can't be opened under emp.
    ASSERT_NE(areas.open("emp", dir / "empresa.zel", {dbf::Share::Shared, false, false}), nullptr);
    // After a successful opening, the tests expect MRUTA to hold this same value.
    vars.CRUTA = "\\tmp\\work";
}

}  // namespace testing_support
