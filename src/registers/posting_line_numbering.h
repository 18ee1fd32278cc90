#pragma once
// The line keys of one posting. Every key is the one the line-key query would
// give at that moment (the counter after the highest counter of the entry
// user's lines), but the query is not run for every line: inside the
// transaction that holds the database's write lock nobody else can add a
// line, so the highest counter known after one reading only moves with the
// lines this posting writes. Between transactions the database's data
// version tells whether another connection has changed the file since; if
// one has, the counter is read again. A connection that gives no data
// version (ODBC) has the query run for every line.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ado/ado.h"
#include "core/context.h"

namespace dalvo {

class LineNumbering {
public:
    // The counter of the next line. The line-key query's failure goes to the
    // run-time error handler; a counter that would pass 99999999 is a
    // run-time error (Retry reads the key again, Default gives nothing: the
    // line is skipped).
    std::optional<std::string> next(Context& ctx);

    // The line numbered `counter` went into the database.
    void taken(const std::string& counter);

    // The lines numbered since the last reading may have been rolled back:
    // the next line reads the counter again.
    void forget();

private:
    void read(Context& ctx);

    ado::Value highest_;                   // what the line-key query would give now
    std::optional<std::int64_t> version_;  // the data version highest_ holds for; none: read again
};

}  // namespace dalvo
