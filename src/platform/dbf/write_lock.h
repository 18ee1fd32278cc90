#pragma once
// The write lock of a shared table: a lock on a byte no table reaches, so that
// it never stands in the way of reading records. Writers hold it exclusively
// around their changes; readers hold it shared only while they take those
// changes up, so that no reader sees a writer's changes half made.
//
// A table asking for it waits while another holder finishes, the way the
// company database waits for a busy database: it tries again after short
// sleeps that grow to a cap (1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50 and then
// 100 ms), since most writers are done within a few milliseconds while a long
// wait should not keep the machine busy, and gives up after kWriteLockWait.
#include <chrono>
#include <cstdint>

#include "platform/dbf/os_file.h"

namespace dbf {

// How long a table waits for the write lock before a writer is refused as
// "being written by another program" (a reader goes on without it).
constexpr std::chrono::milliseconds kWriteLockWait{15000};

// The sleep before the next try, after `tries` tries that found the lock taken
// and `waited` spent sleeping; zero once the wait is over.
std::chrono::milliseconds lockRetryDelay(int tries, std::chrono::milliseconds waited,
                                         std::chrono::milliseconds wait = kWriteLockWait);

// The write lock held for a scope: the guard waits for it when made, and
// releases it when it goes, however the scope ends. A guard may be moved into
// a longer-lived holder, such as a run of appends.
class WriteLockGuard {
public:
    enum class Mode { Read, Write };

    // Waits up to `wait` for the lock of `file`; held() tells whether it came.
    // Throws Error when the system refuses the lock itself.
    WriteLockGuard(OsFile& file, Mode mode, std::chrono::milliseconds wait = kWriteLockWait);
    ~WriteLockGuard() { release(); }
    WriteLockGuard(WriteLockGuard&& other) noexcept;
    WriteLockGuard& operator=(WriteLockGuard&& other) noexcept;
    WriteLockGuard(const WriteLockGuard&) = delete;
    WriteLockGuard& operator=(const WriteLockGuard&) = delete;

    bool held() const { return file_ != nullptr; }
    void release();

private:
    OsFile* file_ = nullptr;  // the file whose lock is held; null when none is
};

}  // namespace dbf
