#pragma once
// An open operating-system file with its whole-file lock. Tables keep one of
// these per file (table and index) for as long as they are open, so no file is
// reopened per record.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace dbf {

enum class FileLock { Shared, Exclusive };

class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens (or with `create` creates) the file and takes the lock without
    // waiting. Throws Error: NotFound, InUse (held by another open in a
    // conflicting mode, or access denied), Io.
    static OsFile open(const std::filesystem::path& file, bool writable, FileLock lock, bool create = false);

    bool isOpen() const { return fd_ >= 0; }
    bool writable() const { return writable_; }
    std::uint64_t size() const;

    // Whole reads and writes at an offset; a short read returns the byte count.
    std::size_t readAt(void* buffer, std::size_t count, std::uint64_t offset) const;
    void writeAt(const void* buffer, std::size_t count, std::uint64_t offset);
    void truncate(std::uint64_t size);
    void close();

    // A lock on a byte range of the open file, apart from the whole-file
    // lock (the write lock of a shared table, write_lock.h). Taken without
    // waiting: false while a conflicting holder (in this process or another)
    // has it. Throws Error when the system refuses the lock itself.
    bool tryLockRange(std::uint64_t offset, std::uint64_t length, bool exclusive);
    void unlockRange(std::uint64_t offset, std::uint64_t length);

    const std::filesystem::path& path() const { return path_; }

private:
    int fd_ = -1;
    bool writable_ = false;
    std::filesystem::path path_;
};

// Puts the closed file `from` in the place of `to` in one step: whoever opens
// `to` finds either the file it replaces or the whole new one, also after a
// kill or a power cut halfway. Throws Error (Io, or NotFound without `from`).
void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace dbf
