#pragma once
// A switch in the file layer for tests of recovery, in the manner of
// SQLite's: the Nth file operation that opens or changes a file (an open, a
// write, a truncation), counted from the moment the switch is set, fails as
// an input/output error would. It is off unless a test sets it, and then
// costs one relaxed load per operation.
#include <atomic>
#include <cstdint>

namespace dbf::faults {

namespace detail {
extern std::atomic<std::uint64_t> countdown;  // operations left before the fault; 0 when off
bool fire();
}  // namespace detail

// Fails the `n`th operation from now on (0 switches the seam off); with
// `persistent`, every operation after it fails too, as on a full disk.
void failNth(std::uint64_t n, bool persistent = false);
// Whether a fault was injected since the last failNth().
bool hit();
// The number of operations counted since the last failNth().
std::uint64_t operations();

// True when this operation is to fail.
inline bool injected() {
    return detail::countdown.load(std::memory_order_relaxed) != 0 && detail::fire();
}

}  // namespace dbf::faults
