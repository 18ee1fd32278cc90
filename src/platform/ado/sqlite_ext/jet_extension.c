/* Loadable SQLite extension that gives a company database Jet's text
 * comparison (collation "JET": letter case and trailing blanks ignored) and
 * jet_right(), the function the database link sends for Jet's Right().
 * In the sqlite3 shell: .load ./jetsqlite */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "jet_functions.h"

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_jetsqlite_init(sqlite3* db, char** err, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    int rc = jet_register_all(db);
    if (rc != SQLITE_OK && err) *err = sqlite3_mprintf("jetsqlite: registration failed (%d)", rc);
    return rc;
}
