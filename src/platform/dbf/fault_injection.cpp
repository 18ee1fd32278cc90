#include "platform/dbf/fault_injection.h"

namespace dbf::faults {
namespace {

struct State {
    bool persistent = false;
    bool hit = false;
    std::uint64_t operations = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

namespace detail {

std::atomic<std::uint64_t> countdown{0};

bool fire() {
    State& s = state();
    ++s.operations;
    const std::uint64_t left = countdown.load(std::memory_order_relaxed);
    if (left > 1) {
        countdown.store(left - 1, std::memory_order_relaxed);
        return false;
    }
    // This is the Nth operation: it fails, and so do the later ones when persistent.
    if (!s.persistent) countdown.store(0, std::memory_order_relaxed);
    s.hit = true;
    return true;
}

}  // namespace detail

void failNth(std::uint64_t n, bool persistent) {
    State& s = state();
    s.persistent = persistent;
    s.hit = false;
    s.operations = 0;
    detail::countdown.store(n, std::memory_order_relaxed);
}

bool hit() { return state().hit; }

std::uint64_t operations() { return state().operations; }

}  // namespace dbf::faults
