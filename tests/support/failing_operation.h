#pragma once
// Runs of a routine with one file operation of the table engine failing, for
// the tests that fail each operation in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>

#include "platform/dbf/fault_injection.h"
#include "platform/rt/error_handler.h"

namespace testing_support {

// Runs `body` with the `n`th file operation failing (and, when `persistent`,
// every one after it, as on a full disk). A Quit chosen on the error report
// ends the run as it ends the program; anything else escaping is a failure.
// Returns whether the run reached the failing operation; the fault is off
// again afterwards.
template <typename Body>
bool runWithFailingOperation(std::uint64_t n, bool persistent, Body&& body) {
    dbf::faults::failNth(n, persistent);
    try {
        body();
    } catch (const rt::QuitRequested&) {
        // Quit on the report ends the run.
    } catch (const std::exception& e) {
        ADD_FAILURE() << "escaped: " << e.what();
    }
    const bool hit = dbf::faults::hit();
    dbf::faults::failNth(0);
    return hit;
}

}  // namespace testing_support
