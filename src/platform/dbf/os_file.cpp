/*
 * Wraps a POSIX file descriptor for the table engine. It opens with a non-blocking whole-file
 * flock, reads and writes at offsets in loops that survive short transfers and EINTR, truncates,
 * sets byte-range locks, and replaces a file by fsync and then rename. Failures throw Error with
 * NotFound, InUse or Io and a message naming the file and the system error. Open, write, truncate
 * and replace first consult the fault switch and fail as EIO when it fires.
 */
#include "platform/dbf/os_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dbf/fault_injection.h"
#include "platform/dbf/table.h"

namespace dbf {
namespace {

std::string describe(const std::filesystem::path& file, const char* what, int err) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(err);
}

// These errors are reported as InUse rather than Io.
bool accessDenied(int err) { return err == EACCES || err == EPERM || err == EROFS; }

}  // namespace

OsFile::~OsFile() { close(); }

// The moved-from object keeps fd -1, so its destructor closes nothing.
OsFile::OsFile(OsFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_), path_(std::move(other.path_)) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        // Closing first releases this object's descriptor and its whole-file lock before it takes
        // the other's.
        close();
        fd_ = std::exchange(other.fd_, -1);
        writable_ = other.writable_;
        path_ = std::move(other.path_);
    }
    return *this;
}

OsFile OsFile::open(const std::filesystem::path& file, bool writable, FileLock lock, bool create) {
    if (faults::injected()) throw Error(Error::Code::Io, describe(file, "cannot open", EIO));
    int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (create) flags |= O_CREAT;
    const int fd = ::open(file.c_str(), flags, 0666);
    if (fd < 0) {
        const int err = errno;
        // A missing file or a missing directory in the path gives NotFound.
        if (err == ENOENT || err == ENOTDIR) throw Error(Error::Code::NotFound, describe(file, "cannot open", err));
        if (accessDenied(err)) throw Error(Error::Code::InUse, describe(file, "access denied to", err));
        throw Error(Error::Code::Io, describe(file, "cannot open", err));
    }
    // `result` owns the descriptor before the lock is tried, so a lock failure's throw closes it
    // through the destructor.
    OsFile result;
    result.fd_ = fd;
    result.writable_ = writable;
    result.path_ = file;
    // A whole-file lock on the open file description: another open of the
    // same file, in this process or another, in a conflicting mode is refused.
    const int op = (lock == FileLock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        // Retried when a signal interrupts the call.
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) throw Error(Error::Code::InUse, "file in use: " + file.string());
        throw Error(Error::Code::Io, describe(file, "cannot lock", err));
    }
    return result;
}

std::uint64_t OsFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw Error(Error::Code::Io, describe(path_, "cannot stat", errno));
    return static_cast<std::uint64_t>(st.st_size);
}

// Stops early only at end of file, and returns the bytes read, so a short count means the file
// ended.
std::size_t OsFile::readAt(void* buffer, std::size_t count, std::uint64_t offset) const {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(Error::Code::Io, describe(path_, "cannot read", errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Loops until every byte is written, at the given offset, without moving any file position.
void OsFile::writeAt(const void* buffer, std::size_t count, std::uint64_t offset) {
    if (faults::injected()) throw Error(Error::Code::Io, describe(path_, "cannot write", EIO));
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd_, in + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Error(Error::Code::Io, describe(path_, "cannot write", errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

void OsFile::truncate(std::uint64_t size) {
    if (faults::injected()) throw Error(Error::Code::Io, describe(path_, "cannot truncate", EIO));
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        throw Error(Error::Code::Io, describe(path_, "cannot truncate", errno));
}

namespace {

// Open-file-description locks: owned by this open of the file, so two tables
// open on the same file in one process exclude each other as two processes do.
int rangeLock(int fd, short type, std::uint64_t offset, std::uint64_t length) {
    // For open-file-description locks l_pid must be 0; a length of 0 locks to the end of the file,
    // however far it grows.
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset);
    region.l_len = static_cast<off_t>(length);
    region.l_pid = 0;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &region);
    } while (rc != 0 && errno == EINTR);
    // Returns 0 on success, otherwise the errno of the failure.
    return rc == 0 ? 0 : errno;
}

}  // namespace

bool OsFile::tryLockRange(std::uint64_t offset, std::uint64_t length, bool exclusive) {
    const int err = rangeLock(fd_, exclusive ? F_WRLCK : F_RDLCK, offset, length);
    if (err == 0) return true;
    // EAGAIN and EACCES mean another open holds a conflicting lock, so the result is false; any
    // other error throws.
    if (err != EAGAIN && err != EACCES) throw Error(Error::Code::Io, describe(path_, "cannot lock", err));
    return false;
}

void OsFile::unlockRange(std::uint64_t offset, std::uint64_t length) {
    // Does nothing on a closed file and ignores any error.
    if (fd_ >= 0) rangeLock(fd_, F_UNLCK, offset, length);
}

void replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (faults::injected()) throw Error(Error::Code::Io, describe(from, "cannot rename", EIO));
    // On the disk before its name is: a power cut after the rename must not
    // find the name on a file whose bytes never arrived.
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw Error(err == ENOENT ? Error::Code::NotFound : Error::Code::Io, describe(from, "cannot open", err));
    }
    // errno is saved before close() can change it.
    const int synced = ::fsync(fd);
    const int syncError = errno;
    ::close(fd);
    if (synced != 0) throw Error(Error::Code::Io, describe(from, "cannot write", syncError));
    // The rename replaces `to` in one step, so readers find either the old file or the new one.
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw Error(Error::Code::Io, describe(to, "cannot rename onto", errno));
}

void OsFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock with the last descriptor of the open file
        fd_ = -1;
    }
}

}  // namespace dbf
