#pragma once
// Reading a company database the way another program does: through a plain
// SQLite connection, not the program's own link.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace testing_support {

// The first column of every row the query gives, as texts (NULL as "").
inline std::vector<std::string> sqliteTexts(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::vector<std::string> out;
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "");
    sqlite3_finalize(st);
    return out;
}

}  // namespace testing_support
