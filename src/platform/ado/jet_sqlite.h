#pragma once
// Jet's text comparison and Right() on an SQLite connection: the collation
// "JET" that the company database's text columns carry and the function
// jet_right() that statements reach through the link. The same code is built
// into the loadable extension jetsqlite.so for the sqlite3 shell and the
// SQLite ODBC driver.
#include <filesystem>
#include <optional>

struct sqlite3;

namespace ado {

// Registers the collation and the functions on one open connection. Throws
// Error when SQLite refuses them.
void registerJetFunctions(sqlite3* db);

// The loadable extension beside the running program, where the build puts
// it; nothing when it is not there.
std::optional<std::filesystem::path> jetExtensionFile();

}  // namespace ado
