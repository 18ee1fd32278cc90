/* placeholder */
int sqlite3_jetsqlite_init(void* db, char** err, const void* api) { (void)db; (void)err; (void)api; return 0; }
