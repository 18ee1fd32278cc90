/*
 * Installs the Jet collation and functions on an SQLite connection, and finds the loadable
 * extension file beside the program.
 */
#include "platform/ado/jet_sqlite.h"

#include <sqlite3.h>

#include <string>

#include "platform/ado/ado.h"
#include "platform/win/library.h"

namespace {
#include "platform/ado/sqlite_ext/jet_functions.h"
}  // namespace

namespace ado {

void registerJetFunctions(sqlite3* db) {
    // The declarations come from a header included inside an anonymous namespace, so they stay
    // local to this file.
    const int rc = jet_register_all(db);
    if (rc != SQLITE_OK) throw Error(std::string("Cannot register Jet text comparison: ") + sqlite3_errstr(rc));
}

std::optional<std::filesystem::path> jetExtensionFile() {
#ifdef _WIN32
    const char* name = "jetsqlite.dll";
#else
    const char* name = "jetsqlite.so";
#endif
    // With the error_code form, a path that cannot be checked yields nothing instead of throwing.
    std::error_code ec;
    const std::filesystem::path file = win::programFolder() / name;
    if (std::filesystem::is_regular_file(file, ec)) return file;
    return std::nullopt;
}

}  // namespace ado
