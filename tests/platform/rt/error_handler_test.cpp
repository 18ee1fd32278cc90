#include <gtest/gtest.h>

#include "platform/rt/error_handler.h"
#include "support/error_fixture.h"

namespace {

using testing_support::ErrorFixture;
using testing_support::readFile;

rt::RuntimeError widthError() {
    return {rt::ErrorKind::DataWidth, "DBFCDX", 1021, "Data width error", "vou", true, true};
}

TEST(ErrorHandler, WritesTheReportWithTheRoutineStackReplacingThePreviousOne) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    {
        rt::Routine outer(f.errors, "I_COMPRA");
        rt::Routine inner(f.errors, "IV");
        EXPECT_EQ(f.errors.raise(widthError()), rt::ErrorChoice::Default);
    }
    const std::string first = readFile(f.dir / "error.log");
    EXPECT_NE(first.find("Data width error"), std::string::npos);
    EXPECT_LT(first.find("Called from: IV"), first.find("Called from: I_COMPRA"));

    f.errors.raise({rt::ErrorKind::General, "BASE", 1003, "Alias does not exist", "EMP", false, true});
    const std::string second = readFile(f.dir / "error.log");
    EXPECT_EQ(second.find("Data width error"), std::string::npos);
    EXPECT_NE(second.find("Alias does not exist"), std::string::npos);
    EXPECT_EQ(second.find("Called from: IV"), std::string::npos);

    ASSERT_EQ(f.port.errors.size(), 2u);
    EXPECT_TRUE(f.port.errors[0].allowRetry);
    EXPECT_TRUE(f.port.errors[0].allowDefault);
    EXPECT_EQ(f.port.errors[0].reportFile, f.dir / "error.log");
}

TEST(ErrorHandler, ChoicesComeBackAndQuitEndsTheRunWithCodeOne) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    f.port.choices = {rt::ErrorChoice::Retry, rt::ErrorChoice::Default, rt::ErrorChoice::Quit};
    EXPECT_EQ(f.errors.raise(widthError()), rt::ErrorChoice::Retry);
    EXPECT_EQ(f.errors.raise(widthError()), rt::ErrorChoice::Default);
    try {
        f.errors.raise(widthError());
        FAIL() << "Quit must end the run";
    } catch (const rt::QuitRequested& quit) {
        EXPECT_EQ(quit.exitCode, 1);
    }
}

TEST(ErrorHandler, AutomationFailuresOfferOnlyQuit) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    f.port.choices = {rt::ErrorChoice::Default};  // not offered: treated as Quit
    EXPECT_THROW(f.errors.fatal({rt::ErrorKind::Automation, "ADO", 1001, "no provider", "", true, true}),
                 rt::QuitRequested);
    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
}

TEST(ErrorHandler, RetryBeforeTheEventLoopEndsTheRun) {
    ErrorFixture f;
    f.port.choices = {rt::ErrorChoice::Retry};
    EXPECT_THROW(f.errors.raise(widthError()), rt::QuitRequested);
}

TEST(ErrorHandler, DivisionByZeroYieldsZero) {
    EXPECT_EQ(rt::divide(100.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(rt::divide(100.0, 3.25), 100.0 / 3.25);
}

}  // namespace
