#pragma once
// What kind of database a file holds, from its first bytes: an SQLite
// database ("SQLite format 3" and a zero byte) or an Access/Jet database (the
// signature "Standard Jet DB" or "Standard ACE DB" at offset 4).
#include <filesystem>

namespace ado {

enum class DatabaseKind { Missing, Sqlite, Jet, Other };

DatabaseKind databaseKind(const std::filesystem::path& file);

}  // namespace ado
