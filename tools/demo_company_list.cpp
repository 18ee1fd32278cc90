// The company list empresa.zel as the accounting system writes it: one
// deleted record of a company given up, then the demo companies, whose
// databases lie in the demo folder itself.
#include <cstdio>
#include <stdexcept>

#include "demo_folder.h"
#include "platform/dbf/table.h"
#include "platform/rt/error_handler.h"
#include "platform/win/cp437.h"

namespace demo {

namespace {

// The tool has no one to ask: every error of the table engine ends it.
class ToolPort : public rt::UserPort {
public:
    void alert(std::string_view text, std::string_view) override { std::fprintf(stderr, "%.*s\n", int(text.size()), text.data()); }
    rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override {
        std::fprintf(stderr, "%s\n", dialog.text.c_str());
        return rt::ErrorChoice::Quit;
    }
    bool openDocument(const std::string&) override { return false; }
};

}  // namespace

void writeCompanyList(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "empresa.zel";
    const dbf::Structure fields = {
        {"DES", 'C', 40, 0}, {"SERVIDOR", 'C', 60, 0}, {"DATOS", 'C', 20, 0}, {"RUC", 'C', 11, 0}, {"ANO", 'C', 4, 0},
    };
    // the folder as this machine names it, in the list's code page 437; a
    // folder too long for the field, or with a character that code page lacks,
    // is reached from the working folder instead
    std::string named = std::filesystem::absolute(folder).lexically_normal().string();
    while (named.size() > 1 && (named.back() == '/' || named.back() == '\\')) named.pop_back();
    std::string servidor = win::utf8ToCp437(named);
    if (servidor.size() > 60 || win::cp437ToUtf8(servidor) != named) servidor = ".";

    dbf::createTable(file, fields);
    ToolPort port;
    rt::ErrorHandler errors(port, folder);
    try {
        auto table = dbf::Table::open(file, dbf::OpenOptions{dbf::Share::Exclusive, false, false}, errors);
        table->appendBlank();
        table->putString("DES", "EMPRESA DADA DE BAJA");
        table->putString("SERVIDOR", servidor);
        table->putString("DATOS", "BAJA.MDB");
        table->putString("RUC", "20000000001");
        table->putString("ANO", "2015");
        table->setDeleted(true);
        const char* rucs[] = {"20100070970", "20512345678"};
        std::size_t i = 0;
        for (const auto& c : demoCompanies()) {
            table->appendBlank();
            table->putString("DES", win::utf8ToCp437(c.des));
            table->putString("SERVIDOR", servidor);
            table->putString("DATOS", c.datos);
            table->putString("RUC", rucs[i++ % 2]);
            table->putString("ANO", "2016");
        }
        table->flush();
    } catch (const rt::QuitRequested&) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace demo
