/*
 * Takes a one-byte range lock on the table file as the write lock, retrying with growing sleeps
 * until the wait is spent. The guard points at the file only while it holds the lock.
 */
#include "platform/dbf/write_lock.h"

#include <algorithm>
#include <iterator>
#include <thread>
#include <utility>

namespace dbf {
namespace {

constexpr std::uint64_t kWriteLockOffset = 0x7FFFFFFEu;

constexpr std::chrono::milliseconds::rep kRetryDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

}  // namespace

std::chrono::milliseconds lockRetryDelay(int tries, std::chrono::milliseconds waited, std::chrono::milliseconds wait) {
    const auto last = static_cast<int>(std::size(kRetryDelays)) - 1;
    // Tries past the end of the table reuse its last delay of 100 ms. With wait 30 and waited 28,
    // the fifth try sleeps min(15, 2) = 2 ms.
    const std::chrono::milliseconds delay{kRetryDelays[std::clamp(tries - 1, 0, last)]};
    // The last sleep ends with the wait.
    return std::max(std::chrono::milliseconds{0}, std::min(delay, wait - waited));
}

WriteLockGuard::WriteLockGuard(OsFile& file, Mode mode, std::chrono::milliseconds wait) {
    std::chrono::milliseconds waited{0};
    for (int tries = 1;; ++tries) {
        if (file.tryLockRange(kWriteLockOffset, 1, mode == Mode::Write)) {
            file_ = &file;
            return;
        }
        const auto delay = lockRetryDelay(tries, waited, wait);
        // A zero delay means the wait is spent and the guard gives up without the file, so a wait
        // of 0 tries only once.
        if (delay.count() == 0) return;
        std::this_thread::sleep_for(delay);
        waited += delay;
    }
}

WriteLockGuard::WriteLockGuard(WriteLockGuard&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

WriteLockGuard& WriteLockGuard::operator=(WriteLockGuard&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::exchange(other.file_, nullptr);
    }
    return *this;
}

void WriteLockGuard::release() {
    // file_ is cleared before unlocking, so a second release does nothing.
    if (file_) std::exchange(file_, nullptr)->unlockRange(kWriteLockOffset, 1);
}

}  // namespace dbf
