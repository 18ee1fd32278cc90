#pragma once
// The statements the program writes for Jet, made fit for SQLite. SQLite
// reserves RIGHT as a keyword, so a call right(x, n) becomes jet_right(x, n),
// the function that the Jet functions register; text inside string literals,
// quoted or bracketed names and comments is left as it is. The same walk
// counts the positional markers '?'.
#include <string>
#include <string_view>

namespace ado {

struct SqliteStatement {
    std::string text;
    int markers = 0;
};

SqliteStatement toSqliteStatement(std::string_view jetText);

// Only the number of markers, for a database that takes Jet's SQL as it is.
int countMarkers(std::string_view text);

}  // namespace ado
