#pragma once
// The statements the program writes for Jet, made fit for SQLite, whatever
// the company database's columns declare:
//
// - SQLite reserves RIGHT as a keyword: right(x, n) with a whole number n > 0
//   becomes substr(x, -n), which an index of plain SQLite can carry; any other
//   call becomes jet_right(x, n).
// - Jet's comparison of texts ignores letter case and trailing blanks. A
//   condition "column = value" (value a marker or a text literal) becomes
//     (column BETWEEN jet_lo(value) AND jet_hi(value) AND column = value COLLATE JET)
//   The range holds every text Jet takes as equal and is read through a plain
//   index on the column; the collated comparison keeps the equal ones. A text
//   literal of plain ASCII that does not read as a number also gets
//   "upper(rtrim(column)) = 'VALUE'", which an index on that expression
//   answers by equality. The other comparisons
//   (<>, <, <=, >, >=) of a column with a value compare under JET, and the
//   columns of ORDER BY and GROUP BY lists sort and group under JET.
//
// Text inside string literals, quoted or bracketed names and comments is left
// as it is; a statement with a literal or a quoted name left open is sent as
// written, for the database to refuse. A marker that the rewriting repeats
// is bound again from the same value: `sources` gives, for each marker of the
// text sent, the position of the program's value it takes (empty when the
// text is sent as written).
#include <string>
#include <string_view>
#include <vector>

namespace ado {

struct SqliteStatement {
    std::string text;
    int markers = 0;           // markers of the program's statement
    std::vector<int> sources;  // per marker of `text`: index of the value bound to it
};

SqliteStatement toSqliteStatement(std::string_view jetText);

// Only the number of markers, for a database that takes Jet's SQL as it is.
int countMarkers(std::string_view text);

}  // namespace ado
