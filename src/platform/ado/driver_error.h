#pragma once
// What an ODBC driver says when a statement, an opening or a transaction
// fails, read the same way wherever the link meets such a failure.
#include <QSqlError>

#include <string>

#include "platform/ado/ado.h"

namespace ado {

// The database's own words for the failure, or the driver's where the
// database gave none.
std::string driverErrorText(const QSqlError& error);

// The drivers say a lock in words: SQLite's "database is locked", Jet's
// "Could not update; currently locked". Such words mean the database is
// busy; any other failure is a refusal.
Error::Cause causeOfDriverText(const std::string& text);

}  // namespace ado
