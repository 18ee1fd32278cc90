/*
 * Tests rt::runGuarded, rt::reportEscaped and rt::describeException, which turn an exception
 * escaping a routine body into an error report and a QuitRequested. The Guarded fixture wraps
 * runGuarded so each test gets back the exit code the run ended with, or -1 when the body
 * returned. The checks cover three things. The report's "Called from:" stack is the one live at
 * the throw. The handler's stack is left as the caller had it. Escaped exceptions are offered
 * neither Retry nor Default.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/rt/guarded_routine.h"
#include "support/error_fixture.h"

namespace {

using testing_support::FakePort;
using testing_support::readFile;

struct Guarded : testing_support::ErrorFixture {
    // Runs the body guarded; the exit code it ends the run with, or -1 when
    // it returned normally.
    int run(const char* routine, const std::function<void()>& body) {
        try {
            rt::runGuarded(errors, routine, body);
            return -1;
        } catch (const rt::QuitRequested& quit) {
            return quit.exitCode;
        } catch (...) {
            // -2 differs from -1 and from every exit code these tests expect, and ADD_FAILURE has
            // already marked the test failed.
            ADD_FAILURE() << "runGuarded let something other than QuitRequested through";
            return -2;
        }
    }
};

TEST(GuardedRoutine, ARoutineThatEndsNormallyReportsNothing) {
    Guarded g;
    bool ran = false;
    EXPECT_EQ(g.run("I_COMPRA", [&] { ran = true; }), -1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(g.port.errors.empty());
    // Nothing was reported, so error.log was never created.
    EXPECT_FALSE(std::filesystem::exists(g.dir / "error.log"));
    // No routine name is left pushed once the guarded body returns.
    EXPECT_TRUE(g.errors.stack().empty());
}

TEST(GuardedRoutine, TheStackInTheReportIsWhereTheExceptionWasThrown) {
    Guarded g;
    rt::Routine outer(g.errors, "MAIN");
    // MAIN is pushed outside the guard. The body pushes RUTAFILES and LLENAXPC and throws while
    // both are still alive.
    const int code = g.run("RUTAFILES", [&] {
        rt::Routine opening(g.errors, "RUTAFILES");
        { rt::Routine done(g.errors, "CREATMP"); }  // left normally: not in the report
        rt::Routine fill(g.errors, "LLENAXPC");
        throw std::runtime_error("zap failed");
    });
    // An exception other than QuitRequested ends the run with code 1 after exactly one report.
    EXPECT_EQ(code, 1);
    ASSERT_EQ(g.port.errors.size(), 1u);
    const std::string& text = g.port.errors[0].text;
    const auto inner = text.find("Called from: LLENAXPC");
    const auto middle = text.find("Called from: RUTAFILES");
    const auto top = text.find("Called from: MAIN");
    ASSERT_NE(inner, std::string::npos) << text;
    ASSERT_NE(middle, std::string::npos) << text;
    ASSERT_NE(top, std::string::npos) << text;
    EXPECT_LT(inner, middle);
    EXPECT_LT(middle, top);
    // CREATMP was popped before the throw, so its name must not appear in the report.
    EXPECT_EQ(text.find("CREATMP"), std::string::npos) << text;
    // The guard's caller goes on with its own stack.
    EXPECT_EQ(g.errors.stack(), std::vector<const char*>{"MAIN"});
}

// The exception thrown and handled inside the body must not leave CSQL in the report of the later
// throw, which names I_VENTA and the later message.
TEST(GuardedRoutine, AnExceptionCaughtInsideDoesNotLeaveItsStackBehind) {
    Guarded g;
    const int code = g.run("I_VENTA", [&] {
        rt::Routine routine(g.errors, "I_VENTA");
        try {
            rt::Routine inner(g.errors, "CSQL");
            throw std::runtime_error("handled");
        } catch (const std::runtime_error&) {
        }
        { rt::Routine next(g.errors, "IV"); }
        throw std::logic_error("later failure");
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(g.port.errors.size(), 1u);
    EXPECT_EQ(g.port.errors[0].text.find("CSQL"), std::string::npos) << g.port.errors[0].text;
    EXPECT_NE(g.port.errors[0].text.find("Called from: I_VENTA"), std::string::npos);
    EXPECT_NE(g.port.errors[0].text.find("later failure"), std::string::npos);
}

TEST(GuardedRoutine, WithoutRoutinesOnTheWayTheStartedRoutineIsNamed) {
    Guarded g;
    // The body pushes no routine, so the report names the routine passed to runGuarded. The
    // description joins the exception's type and message with a colon.
    EXPECT_EQ(g.run("EXCEL_VENTA", [] { throw std::out_of_range("bad column"); }), 1);
    ASSERT_EQ(g.port.errors.size(), 1u);
    EXPECT_NE(g.port.errors[0].text.find("Called from: EXCEL_VENTA"), std::string::npos);
    EXPECT_NE(g.port.errors[0].text.find("std::out_of_range: bad column"), std::string::npos);
}

// A raise answered Quit inside the body throws QuitRequested, which runGuarded passes on without
// writing a second report.
TEST(GuardedRoutine, QuitPassesThroughUntouchedAndReportsNothingMore) {
    Guarded g;
    g.port.choices = {rt::ErrorChoice::Quit};
    const int code = g.run("I_COMPRA", [&] {
        rt::Routine routine(g.errors, "I_COMPRA");
        g.errors.raise({rt::ErrorKind::DataWidth, "DBFCDX", 1021, "Data width error", "vou", true, true});
    });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(g.port.errors.size(), 1u);  // the width error's own report only
    EXPECT_NE(readFile(g.dir / "error.log").find("Data width error"), std::string::npos);

    // A QuitRequested with another code keeps it.
    EXPECT_EQ(g.run("X", [] { throw rt::QuitRequested{3}; }), 3);
    EXPECT_EQ(g.port.errors.size(), 1u);
}

// Escaped exceptions offer neither Retry nor Default, so a queued Retry or Default still ends the
// run with code 1.
TEST(GuardedRoutine, AnswersNotOfferedAndAPortThatFailsStillEndTheRun) {
    Guarded g;
    g.port.choices = {rt::ErrorChoice::Retry};
    EXPECT_EQ(g.run("I_COMPRA", [] { throw std::runtime_error("first"); }), 1);
    g.port.choices = {rt::ErrorChoice::Default};
    EXPECT_EQ(g.run("I_COMPRA", [] { throw std::runtime_error("second"); }), 1);
    ASSERT_EQ(g.port.errors.size(), 2u);
    for (const auto& report : g.port.errors) {
        EXPECT_FALSE(report.allowRetry);
        EXPECT_FALSE(report.allowDefault);
    }

    // A port whose dialog throws still has to end the run with QuitRequested code 1, not with the
    // port's exception.
    struct ThrowingPort : FakePort {
        rt::ErrorChoice errorReport(const rt::ErrorDialog&) override { throw std::runtime_error("no display"); }
    } broken;
    // This handler shares g.dir, so the error.log checked below is the one it writes.
    rt::ErrorHandler errors(broken, g.dir.path());
    int code = 0;
    try {
        rt::runGuarded(errors, "I_COMPRA", [] { throw std::runtime_error("third"); });
    } catch (const rt::QuitRequested& quit) {
        code = quit.exitCode;
    }
    EXPECT_EQ(code, 1);
    // The report was written before it was to be shown.
    EXPECT_NE(readFile(g.dir / "error.log").find("third"), std::string::npos);
}

// reportEscaped serves a caller that has already caught the exception as an exception_ptr. It
// reports the exception and throws QuitRequested with code 1.
TEST(GuardedRoutine, ReportEscapedServesACallerThatCaughtAlready) {
    Guarded g;
    int code = 0;
    try {
        try {
            throw std::length_error("too long");
        } catch (...) {
            rt::reportEscaped(g.errors, std::current_exception(), "VENTA33");
        }
    } catch (const rt::QuitRequested& quit) {
        code = quit.exitCode;
    }
    EXPECT_EQ(code, 1);
    ASSERT_EQ(g.port.errors.size(), 1u);
    EXPECT_NE(g.port.errors[0].text.find("too long"), std::string::npos);

    // A QuitRequested handed in is thrown again, unreported.
    code = 0;
    try {
        rt::reportEscaped(g.errors, std::make_exception_ptr(rt::QuitRequested{1}), "VENTA33");
    } catch (const rt::QuitRequested& quit) {
        code = quit.exitCode;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(g.port.errors.size(), 1u);
}

// describeException gives type and message for standard exceptions, its own wording for bad_alloc,
// the type name for an int, the bare type for an empty message, and a fixed text for a null
// pointer.
TEST(GuardedRoutine, DescribesWhatWasThrown) {
    struct Case {
        std::exception_ptr thrown;
        const char* expected;
    } cases[] = {
        {std::make_exception_ptr(std::runtime_error("disk full")), "std::runtime_error: disk full"},
        {std::make_exception_ptr(std::bad_alloc()), "Not enough memory"},
        {std::make_exception_ptr(42), "int"},
        {std::make_exception_ptr(std::runtime_error("")), "std::runtime_error"},
        {nullptr, "unknown exception"},
    };
    for (const Case& c : cases) {
        const std::string text = rt::describeException(c.thrown);
        // find rather than equality, so text around the expected part is allowed.
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

}  // namespace
