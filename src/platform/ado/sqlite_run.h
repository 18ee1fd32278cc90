#pragma once
// A statement run through the SQLite C API on its prepared statement: the
// values bound (text in code page 437 goes as UTF-8, a date as dd/mm/yyyy,
// the empty date as NULL, a logical as 1 or 0), the rows read back as the
// program's values. Inside a transaction the statement runs under a savepoint
// of its own, so a statement that fails is undone alone.
#include <memory>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/connection_impl.h"

namespace ado {

std::shared_ptr<Recordset> runSqlite(Connection::Impl& link, PreparedStatement& st, const std::vector<Value>& values);

}  // namespace ado
