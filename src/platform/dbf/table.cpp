#include "platform/dbf/table.h"

#include <cstring>

#include "platform/dbf/dbf_header.h"
#include "platform/dbf/dbf_table.h"
#include "platform/dbf/os_file.h"
#include "platform/dbf/structural_index.h"

namespace dbf {
namespace {

// A name without extension means the .dbf of that name, as xBase programs read it.
std::filesystem::path tableFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_extension() || std::filesystem::exists(file, ec)) return file;
    std::filesystem::path withExtension = file;
    withExtension += ".dbf";
    return withExtension;
}

}  // namespace

void createTable(const std::filesystem::path& file, const Structure& fields) {
    DbfHeader layout;
    std::vector<std::uint8_t> bytes = buildHeader(fields, layout);
    bytes.push_back(kEndOfFile);
    // Locked like an exclusive open: a table open anywhere is not replaced under it.
    OsFile out = OsFile::open(tableFile(file), true, FileLock::Exclusive, true);
    try {
        out.truncate(0);
        out.writeAt(bytes.data(), bytes.size(), 0);
    } catch (const Error&) {
        // No half-made table is left behind: no table at all.
        std::error_code ec;
        std::filesystem::remove(out.path(), ec);
        throw;
    }
}

void moveTable(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::filesystem::path source = tableFile(from);
    const std::filesystem::path target = tableFile(to);
    std::error_code ec;
    // Held like an exclusive open while the files change places: a table open
    // anywhere is not replaced under it.
    OsFile held;
    if (std::filesystem::exists(target, ec)) held = OsFile::open(target, false, FileLock::Exclusive);
    const std::filesystem::path sourceIndex = indexFileOf(source);
    const std::filesystem::path targetIndex = indexFileOf(target);
    const bool indexed = std::filesystem::exists(sourceIndex, ec);
    replaceFile(source, target);
    try {
        if (indexed) replaceFile(sourceIndex, targetIndex);
    } catch (const Error&) {
        // No table is left beside the index of the records it replaced.
        std::filesystem::remove(targetIndex, ec);
        throw;
    }
    if (!indexed) std::filesystem::remove(targetIndex, ec);  // it belonged to the records replaced
}

std::unique_ptr<Table> Table::open(const std::filesystem::path& file, const OpenOptions& options,
                                   rt::ErrorHandler& errors) {
    const FileLock lock = options.share == Share::Exclusive ? FileLock::Exclusive : FileLock::Shared;
    OsFile in = OsFile::open(tableFile(file), !options.readOnly, lock);
    std::uint8_t fixed[32];
    if (in.readAt(fixed, sizeof fixed, 0) != sizeof fixed)
        throw Error(Error::Code::Corrupt, "not a table: " + in.path().string());
    const std::size_t headerLength = static_cast<std::size_t>(fixed[8] | (fixed[9] << 8));
    std::vector<std::uint8_t> headerBytes(std::max<std::size_t>(headerLength, sizeof fixed));
    headerBytes.resize(in.readAt(headerBytes.data(), headerBytes.size(), 0));
    DbfHeader header = parseHeader(headerBytes, in.size());
    auto table = std::make_unique<DbfTable>(std::move(in), std::move(header), fixed, options.readOnly, lock, errors);
    if (options.withIndex) table->attachIndex(true);
    table->goTop();
    return table;
}

Table::~Table() = default;

int Table::require(std::string_view name) const {
    const int index = fieldIndex(name);
    if (index < 0) throw Error(Error::Code::BadArgument, "no field " + std::string(name));
    return index;
}

}  // namespace dbf
