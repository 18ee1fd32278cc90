#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/rt/error_handler.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using testing_support::FakePort;
using testing_support::TempDir;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

rt::RuntimeError widthError() {
    return {rt::ErrorKind::DataWidth, "DBFCDX", 1021, "Data width error", "vou", true, true};
}

TEST(ErrorHandler, WritesTheReportWithTheRoutineStackReplacingThePreviousOne) {
    TempDir dir;
    FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    errors.setEventLoopRunning(true);
    {
        rt::Routine outer(errors, "I_COMPRA");
        rt::Routine inner(errors, "IV");
        EXPECT_EQ(errors.raise(widthError()), rt::ErrorChoice::Default);
    }
    const std::string first = readFile(dir / "error.log");
    EXPECT_NE(first.find("Data width error"), std::string::npos);
    EXPECT_LT(first.find("Called from: IV"), first.find("Called from: I_COMPRA"));

    errors.raise({rt::ErrorKind::General, "BASE", 1003, "Alias does not exist", "EMP", false, true});
    const std::string second = readFile(dir / "error.log");
    EXPECT_EQ(second.find("Data width error"), std::string::npos);
    EXPECT_NE(second.find("Alias does not exist"), std::string::npos);
    EXPECT_EQ(second.find("Called from: IV"), std::string::npos);

    ASSERT_EQ(port.errors.size(), 2u);
    EXPECT_TRUE(port.errors[0].allowRetry);
    EXPECT_TRUE(port.errors[0].allowDefault);
    EXPECT_EQ(port.errors[0].reportFile, dir / "error.log");
}

TEST(ErrorHandler, ChoicesComeBackAndQuitEndsTheRunWithCodeOne) {
    TempDir dir;
    FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    errors.setEventLoopRunning(true);
    port.choices = {rt::ErrorChoice::Retry, rt::ErrorChoice::Default, rt::ErrorChoice::Quit};
    EXPECT_EQ(errors.raise(widthError()), rt::ErrorChoice::Retry);
    EXPECT_EQ(errors.raise(widthError()), rt::ErrorChoice::Default);
    try {
        errors.raise(widthError());
        FAIL() << "Quit must end the run";
    } catch (const rt::QuitRequested& quit) {
        EXPECT_EQ(quit.exitCode, 1);
    }
}

TEST(ErrorHandler, AutomationFailuresOfferOnlyQuit) {
    TempDir dir;
    FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    errors.setEventLoopRunning(true);
    port.choices = {rt::ErrorChoice::Default};  // not offered: treated as Quit
    EXPECT_THROW(errors.fatal({rt::ErrorKind::Automation, "ADO", 1001, "no provider", "", true, true}),
                 rt::QuitRequested);
    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_FALSE(port.errors[0].allowRetry);
    EXPECT_FALSE(port.errors[0].allowDefault);
}

TEST(ErrorHandler, RetryBeforeTheEventLoopEndsTheRun) {
    TempDir dir;
    FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    port.choices = {rt::ErrorChoice::Retry};
    EXPECT_THROW(errors.raise(widthError()), rt::QuitRequested);
}

TEST(ErrorHandler, DivisionByZeroYieldsZero) {
    EXPECT_EQ(rt::divide(100.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(rt::divide(100.0, 3.25), 100.0 / 3.25);
}

}  // namespace
