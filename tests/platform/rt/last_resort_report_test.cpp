/*
 * Checks rt::installLastResortReport with a death test. Each case runs in a child that moves into
 * a fresh temporary folder, installs the handler and calls std::terminate, with or without an
 * exception in flight. The parent expects exit code 1. It also expects an error.log in that folder
 * with the exception's description, or a fixed text when none is in flight, together with the
 * BASE/0 error heading.
 */
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

#include "platform/rt/last_resort_report.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::readFile;

// The process that meets terminate ends with exit code 1, not with an abort,
// and leaves its report in the working folder.
TEST(LastResortReport, AnExceptionReachingTerminateIsWrittenAndEndsTheRunWithCodeOne) {
    struct Case {
        bool withException;
        const char* reported;
    } cases[] = {
        {true, "std::runtime_error: lost in a destructor"},
        {false, "The run could not go on"},
    };
    for (const Case& c : cases) {
        // A new folder per case keeps one case's error.log from satisfying the next.
        TempDir dir;
        EXPECT_EXIT(
            {
                std::filesystem::current_path(dir.path());
                rt::installLastResortReport();
                if (c.withException) {
                    try {
                        throw std::runtime_error("lost in a destructor");
                    } catch (...) {
                        std::terminate();
                    }
                }
                std::terminate();
            },
            ::testing::ExitedWithCode(1), "");
        const std::string log = readFile(dir / "error.log");
        EXPECT_NE(log.find(c.reported), std::string::npos) << log;
        EXPECT_NE(log.find("Error BASE/0"), std::string::npos) << log;
    }
}

}  // namespace
