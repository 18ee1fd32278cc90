#pragma once
// A sample company database in a fresh folder, and the connection string the
// company opening writes for it.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "demo_schema.h"
#include "platform/ado/ado.h"
#include "support/temp_dir.h"

namespace ado_test {

inline std::string jetConnectionString(const std::string& path) {
    if (path.find('\'') != std::string::npos) return "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source=\"" + path + "\"";
    return "Provider='Microsoft.Jet.OLEDB.4.0'; Data Source='" + path + "'";
}

struct CompanyDb {
    explicit CompanyDb(bool sample = true, const std::string& fileName = "DEMO.MDB") : file(dir / fileName) {
        demo::createCompanyDatabase(file, sample);
    }
    std::shared_ptr<ado::Connection> open(ado::Route route = ado::Route::Native) const {
        auto c = std::make_shared<ado::Connection>(route);
        c->Open(jetConnectionString(file.string()));
        return c;
    }
    testing_support::TempDir dir;
    std::filesystem::path file;
};

inline const char* routeName(ado::Route r) { return r == ado::Route::Native ? "Native" : "Odbc"; }

}  // namespace ado_test

namespace ado {
// How the tests show a route.
inline void PrintTo(Route r, std::ostream* os) { *os << ado_test::routeName(r); }
}  // namespace ado
