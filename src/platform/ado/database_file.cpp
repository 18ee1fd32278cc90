/*
 * Reads at most the first 32 bytes of a regular file and names its kind by a signature at the
 * start. A path that is not a regular file, or that cannot be opened, counts as Missing.
 */
#include "platform/ado/database_file.h"

#include <cstring>
#include <fstream>

namespace ado {

DatabaseKind databaseKind(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return DatabaseKind::Missing;
    std::ifstream in(file, std::ios::binary);
    if (!in) return DatabaseKind::Missing;
    char head[32] = {};
    in.read(head, sizeof head);
    // A file shorter than a signature cannot match it, so a tiny or empty file is Other and not an
    // error.
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got >= 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0) return DatabaseKind::Sqlite;
    if (got >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
        return DatabaseKind::Jet;
    return DatabaseKind::Other;
}

}  // namespace ado
