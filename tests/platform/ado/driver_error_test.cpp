// How the link reads an ODBC driver's words for a failure.
#include <gtest/gtest.h>

#include <QSqlError>

#include "platform/ado/driver_error.h"

namespace {

TEST(DriverError, TheDatabaseWordsWinAndTheDriverWordsStandIn) {
    // The database's text is preferred; the driver's text is used only when the database text is
    // empty, and an empty error gives "".
    EXPECT_EQ(ado::driverErrorText(QSqlError("driver words", "database words", QSqlError::StatementError)),
              "database words");
    EXPECT_EQ(ado::driverErrorText(QSqlError("driver words", "", QSqlError::StatementError)), "driver words");
    EXPECT_EQ(ado::driverErrorText(QSqlError()), "");
}

TEST(DriverError, WordsOfALockMeanBusyAndAnythingElseARefusal) {
    struct Case {
        const char* text;
        ado::Error::Cause cause;
    };
    const Case cases[] = {
        {"database is locked", ado::Error::Cause::Busy},
        {"Could not update; currently locked by user 'admin' on machine 'PC2'.", ado::Error::Cause::Busy},
        {"[SQLite]database table is LOCKED", ado::Error::Cause::Busy},
        {"The database file is busy", ado::Error::Cause::Busy},
        {"UNIQUE constraint failed: zel_vou.mtv", ado::Error::Cause::Refused},
        {"no such table: zel_vou", ado::Error::Cause::Refused},
        {"", ado::Error::Cause::Refused},
    };
    // Any mention of a lock or a busy file, in any letter case, means Busy; every other text, even
    // an empty one, means Refused.
    for (const auto& c : cases) EXPECT_EQ(ado::causeOfDriverText(c.text), c.cause) << c.text;
}

}  // namespace
