/*
 * Collects section names from unixODBC's driver files, the system file first and then the user's,
 * and drops duplicates and the two non-driver sections. It then picks an Access driver by name.
 */
#include "platform/ado/odbc_drivers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ado {

namespace {

void readSections(const std::filesystem::path& file, std::vector<std::string>& out) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto b = line.find_first_not_of(" \t");
        // Lines that do not start with '[' after blanks are skipped, and so is a line whose
        // bracket is never closed.
        if (b == std::string::npos || line[b] != '[') continue;
        const auto e = line.find(']', b);
        if (e == std::string::npos) continue;
        std::string name = line.substr(b + 1, e - b - 1);
        if (name.empty() || name == "ODBC" || name == "ODBC Drivers") continue;
        // The first sighting fixes the order; a name seen again in either file adds nothing.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::string> installedOdbcDrivers() {
    std::vector<std::string> drivers;
    const char* sysIni = std::getenv("ODBCSYSINI");
    // An unset or empty ODBCSYSINI falls back to /etc. A file that cannot be opened adds nothing,
    // since getline fails at once.
    readSections(std::filesystem::path(sysIni && *sysIni ? sysIni : "/etc") / "odbcinst.ini", drivers);
    if (const char* home = std::getenv("HOME"); home && *home)
        readSections(std::filesystem::path(home) / ".odbcinst.ini", drivers);
    return drivers;
}

std::optional<std::string> accessOdbcDriver(const std::vector<std::string>& drivers) {
    // The Microsoft prefix, compared in lower case, wins over MDBTools. The second loop matters
    // only when no name has that prefix.
    for (const auto& d : drivers)
        if (lower(d).rfind("microsoft access driver (*.mdb", 0) == 0) return d;
    for (const auto& d : drivers)
        if (lower(d).find("mdbtools") != std::string::npos) return d;
    return std::nullopt;
}

}  // namespace ado
