#pragma once
// Jet's text comparison and Right() on an SQLite connection: the collation
// "JET" (letter case and trailing blanks ignored), the bounds jet_lo() and
// jet_hi() of the texts Jet takes as equal, and jet_right(). The link puts
// them into the statements it runs (jet_sql.h); no company database needs
// them in its schema. The same code is built into the loadable extension
// jetsqlite.so for the sqlite3 shell and the SQLite ODBC driver.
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
