#pragma once
// The ODBC drivers that unixODBC lists (odbcinst.ini in $ODBCSYSINI or /etc,
// and the user's ~/.odbcinst.ini), and the choice among them of a driver for
// Access files.
#include <optional>
#include <string>
#include <vector>

namespace ado {

std::vector<std::string> installedOdbcDrivers();

// "Microsoft Access Driver (*.mdb...)" or an MDBTools driver, by name.
std::optional<std::string> accessOdbcDriver(const std::vector<std::string>& drivers);

}  // namespace ado
