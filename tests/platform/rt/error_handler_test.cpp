/*
 * Tests for rt::ErrorHandler driven through ErrorFixture. The fixture's fake port records each
 * dialog shown in f.port.errors and answers from the queue in f.port.choices. Its temporary folder
 * f.dir receives error.log. Each test raises errors through f.errors, then checks the choice
 * returned, the dialogs recorded and the file on disk. Most tests call setEventLoopRunning(true)
 * first, because a Retry answered before it is set ends the run instead of returning.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/rt/error_handler.h"
#include "support/child_process.h"
#include "support/error_fixture.h"

namespace {

using testing_support::ErrorFixture;
using testing_support::readFile;

// The last two flags allow Retry and Default. The first test sees both reach the dialog, and
// noDefault further down clears only the last one.
rt::RuntimeError widthError() {
    return {rt::ErrorKind::DataWidth, "DBFCDX", 1021, "Data width error", "vou", true, true};
}

// error.log is rewritten, not appended: after the second raise it holds none of the first report's
// text or stack. The routines are gone at the closing brace, so the second report has no "Called
// from: IV" line.
TEST(ErrorHandler, WritesTheReportWithTheRoutineStackReplacingThePreviousOne) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    {
        rt::Routine outer(f.errors, "I_COMPRA");
        rt::Routine inner(f.errors, "IV");
        // No answers are queued here, and the raise is expected to come back with Default.
        EXPECT_EQ(f.errors.raise(widthError()), rt::ErrorChoice::Default);
    }
    const std::string first = readFile(f.dir / "error.log");
    EXPECT_NE(first.find("Data width error"), std::string::npos);
    // IV was pushed after I_COMPRA, so the innermost routine is listed first.
    EXPECT_LT(first.find("Called from: IV"), first.find("Called from: I_COMPRA"));

    f.errors.raise({rt::ErrorKind::General, "BASE", 1003, "Alias does not exist", "EMP", false, true});
    const std::string second = readFile(f.dir / "error.log");
    EXPECT_EQ(second.find("Data width error"), std::string::npos);
    EXPECT_NE(second.find("Alias does not exist"), std::string::npos);
    EXPECT_EQ(second.find("Called from: IV"), std::string::npos);

    // Both raises were shown. The first dialog carries widthError's flags and points at the report
    // file just written.
    ASSERT_EQ(f.port.errors.size(), 2u);
    EXPECT_TRUE(f.port.errors[0].allowRetry);
    EXPECT_TRUE(f.port.errors[0].allowDefault);
    EXPECT_EQ(f.port.errors[0].reportFile, f.dir / "error.log");
}

// Queued answers are used one per raise, in order. Quit does not return but throws QuitRequested
// with exit code 1.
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
    // Both flags passed are true, yet the recorded dialog allows neither, and the queued Default
    // does not stop fatal from throwing QuitRequested.
    EXPECT_THROW(f.errors.fatal({rt::ErrorKind::Automation, "ADO", 1001, "no provider", "", true, true}),
                 rt::QuitRequested);
    ASSERT_EQ(f.port.errors.size(), 1u);
    EXPECT_FALSE(f.port.errors[0].allowRetry);
    EXPECT_FALSE(f.port.errors[0].allowDefault);
}

// The event loop is not marked running, so the queued Retry cannot be carried out and the run ends
// with QuitRequested instead.
TEST(ErrorHandler, RetryBeforeTheEventLoopEndsTheRun) {
    ErrorFixture f;
    f.port.choices = {rt::ErrorChoice::Retry};
    EXPECT_THROW(f.errors.raise(widthError()), rt::QuitRequested);
}

// A report that cannot be written in full (a full disk; here a file size
// limit, which the system enforces the same way: the write fails part way)
// leaves the previous report whole, and the error is still shown.
TEST(ErrorHandler, AReportTheDiskHasNoRoomForLeavesThePreviousOneWhole) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    f.errors.raise({rt::ErrorKind::General, "BASE", 1003, "Alias does not exist", "EMP", false, true});
    const std::string previous = readFile(f.dir / "error.log");
    ASSERT_NE(previous.find("Alias does not exist"), std::string::npos);
    // The report must be larger than the 64-byte limit set below, or it could be rewritten in full
    // within that limit.
    ASSERT_GT(previous.size(), 64u);

    // The limit is set in a child so the test process itself can still write files. The lambda's
    // return value, the child's dialog count, comes back as shown.
    const int shown = testing_support::inChildProcess([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        const rlimit limit{64, 64};
        // 90 can never equal the expected count of 2, so a failed setrlimit surfaces as a failed
        // check on shown.
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
        f.errors.raise(widthError());
        return static_cast<int>(f.port.errors.size());
    });
    // The child starts with the dialog recorded by the parent's first raise, so 2 means the new
    // error was still shown although its report could not be written.
    EXPECT_EQ(shown, 2);  // the first report and this one
    // The partly written report did not replace error.log, and the folder count of one shows no
    // partial file was left beside it.
    EXPECT_EQ(readFile(f.dir / "error.log"), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 1)
        << "only error.log is left in the folder";
}

// After two writes in a row error.log holds the latest text, and the folder holds nothing but that
// file.
TEST(ErrorHandler, TheReportIsPutInPlaceWholeWithNothingLeftBesideIt) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    for (int i = 0; i < 2; ++i) f.errors.raise(widthError());
    EXPECT_NE(readFile(f.dir / "error.log").find("Data width error"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.path()), {}), 1);
}

// Inside a run of repeats, the same error answered Default three times in a
// row is answered Default from then on without being shown; any other answer
// or another error in between starts the count again.
TEST(ErrorHandler, TheSameErrorAnsweredDefaultThreeTimesInARowIsNotAskedAgainInThatRun) {
    using rt::ErrorChoice;
    const rt::RuntimeError full{rt::ErrorKind::General, "ADO", 3197, "database or disk is full", "CommitTrans",
                                true, true};
    const rt::RuntimeError locked{rt::ErrorKind::General, "ADO", 3218, "currently locked", "BeginTrans", true, true};
    const rt::RuntimeError noDefault{rt::ErrorKind::General, "BASE", 1, "no default", "IV", true, false};
    struct Step {
        const rt::RuntimeError* error;
        bool shown;          // whether the user is asked
        ErrorChoice answer;  // the answer given (or taken, when not shown)
    };
    // inRun decides whether a RepeatedDefaults object exists for the whole case.
    struct Case {
        const char* name;
        bool inRun;
        std::vector<Step> steps;
    };
    const ErrorChoice D = ErrorChoice::Default, R = ErrorChoice::Retry;
    // In retry_starts_the_count_again, the sequence D, D, R resets the count, so three more
    // Defaults are needed before the seventh raise goes unasked. In
    // an_error_without_default_breaks_the_row, the noDefault error answered Retry sits between the
    // Defaults, so the next full error is asked again.
    const std::vector<Case> cases = {
        {"three_defaults_then_unasked", true,
         {{&full, true, D}, {&full, true, D}, {&full, true, D}, {&full, false, D}, {&full, false, D}}},
        {"retry_starts_the_count_again", true,
         {{&full, true, D}, {&full, true, D}, {&full, true, R}, {&full, true, D}, {&full, true, D}, {&full, true, D},
          {&full, false, D}}},
        {"another_error_between_starts_it_again", true,
         {{&full, true, D}, {&full, true, D}, {&locked, true, D}, {&full, true, D}, {&full, true, D},
          {&full, true, D}, {&full, false, D}, {&locked, true, D}}},
        {"an_error_without_default_breaks_the_row", true,
         {{&full, true, D}, {&full, true, D}, {&noDefault, true, R}, {&full, true, D}}},
        {"outside_a_run_always_asked", false,
         {{&full, true, D}, {&full, true, D}, {&full, true, D}, {&full, true, D}, {&full, true, D}}},
    };
    // Each case gets a fresh fixture, so no count carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorFixture f;
        f.errors.setEventLoopRunning(true);
        std::optional<rt::RepeatedDefaults> run;
        // RepeatedDefaults is bound to f.errors for as long as run holds it, which is the whole
        // case.
        if (c.inRun) run.emplace(f.errors);
        std::size_t asked = 0;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            // Nothing is queued for an unshown step. If the handler showed it anyway, the dialog
            // count checked after the raise would be one too high.
            if (step.shown) f.port.choices = {step.answer};
            EXPECT_EQ(f.errors.raise(*step.error), step.answer);
            if (step.shown) ++asked;
            // asked counts the steps marked shown so far, so this catches a dialog that should
            // have been skipped as well as one skipped too early.
            EXPECT_EQ(f.port.errors.size(), asked);
            // Every report, asked or not, is written down.
            EXPECT_NE(readFile(f.dir / "error.log").find(step.error->description), std::string::npos);
        }
    }
}

// The third consecutive Default dialog carries the note about answering without asking. Leaving
// the RepeatedDefaults scope clears the count, so the next run asks again without the note.
TEST(ErrorHandler, TheLastReportAskedSaysSoAndTheRunsEndForgetsTheAnswers) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    const rt::RuntimeError full{rt::ErrorKind::General, "ADO", 3197, "database or disk is full", "CommitTrans",
                                true, true};
    const std::string note = "answers this same error for the rest of this run without asking";
    {
        const rt::RepeatedDefaults run(f.errors);
        // Five raises yield three dialogs, and the last two are answered silently.
        for (int i = 0; i < 5; ++i) f.errors.raise(full);
        ASSERT_EQ(f.port.errors.size(), 3u);
        EXPECT_EQ(f.port.errors[0].text.find(note), std::string::npos);
        EXPECT_EQ(f.port.errors[1].text.find(note), std::string::npos);
        EXPECT_NE(f.port.errors[2].text.find(note), std::string::npos) << f.port.errors[2].text;
    }
    // The next run asks again.
    const rt::RepeatedDefaults next(f.errors);
    f.errors.raise(full);
    EXPECT_EQ(f.port.errors.size(), 4u);
    EXPECT_EQ(f.port.errors[3].text.find(note), std::string::npos);
}

// The same error text from other routines is another error.
TEST(ErrorHandler, TheSameTextFromAnotherRoutineIsAnotherError) {
    ErrorFixture f;
    f.errors.setEventLoopRunning(true);
    const rt::RepeatedDefaults run(f.errors);
    // Each pass creates and destroys an IV routine, so the three raises share one stack and count
    // as the same error.
    for (int i = 0; i < 3; ++i) {
        rt::Routine routine(f.errors, "IV");
        f.errors.raise(widthError());
    }
    // Raised with no routine on the stack, so it is not the error answered three times, and it is
    // shown again as the fourth dialog.
    f.errors.raise(widthError());
    EXPECT_EQ(f.port.errors.size(), 4u);
}

// divide returns 0.0 for a zero divisor instead of an infinity. Other divisors give the ordinary
// quotient.
TEST(ErrorHandler, DivisionByZeroYieldsZero) {
    EXPECT_EQ(rt::divide(100.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(rt::divide(100.0, 3.25), 100.0 / 3.25);
}

}  // namespace
