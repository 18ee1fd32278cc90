// The write lock of a shared table: how long and how often a table tries for
// it, which holders exclude each other, and that it goes with the scope or
// the run of appends that holds it, however that ends.
#include "platform/dbf/write_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/dbf/fault_injection.h"
#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using std::chrono::milliseconds;
using Mode = dbf::WriteLockGuard::Mode;

TEST(WriteLockWait, SleepsGrowToACap) {
    const std::vector<long> expected = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100, 100, 100};
    std::vector<long> delays;
    for (int tries = 1; tries <= static_cast<int>(expected.size()); ++tries)
        delays.push_back(static_cast<long>(dbf::lockRetryDelay(tries, milliseconds{0}).count()));
    EXPECT_EQ(delays, expected);
}

// The sleeps of a whole wait, as a table that never gets the lock takes them.
std::vector<long> sleepsOfAWait(milliseconds wait) {
    std::vector<long> sleeps;
    milliseconds waited{0};
    for (int tries = 1;; ++tries) {
        const milliseconds delay = dbf::lockRetryDelay(tries, waited, wait);
        if (delay.count() == 0) return sleeps;
        sleeps.push_back(static_cast<long>(delay.count()));
        waited += delay;
    }
}

TEST(WriteLockWait, TheSleepsFillTheWaitAndNoMore) {
    EXPECT_EQ(sleepsOfAWait(milliseconds{0}), std::vector<long>{});
    EXPECT_EQ(sleepsOfAWait(milliseconds{10}), (std::vector<long>{1, 2, 5, 2}));
    // 1 + 2 + 5 + ... + 50 is 228 ms; then 147 sleeps of 100 ms and one of 72.
    const std::vector<long> sleeps = sleepsOfAWait(dbf::kWriteLockWait);
    long total = 0;
    for (long s : sleeps) total += s;
    EXPECT_EQ(total, 15000);
    EXPECT_EQ(sleeps.size(), 11u + 147u + 1u);
    EXPECT_EQ(sleeps.back(), 72);
}

class WriteLock : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    // Two opens of one file: their locks exclude each other as two programs' do.
    dbf::OsFile first, second;

    void SetUp() override {
        dbf::createTable(dir / "t.dbf", {{"k", 'C', 4, 0}});
        first = dbf::OsFile::open(dir / "t.dbf", true, dbf::FileLock::Shared);
        second = dbf::OsFile::open(dir / "t.dbf", true, dbf::FileLock::Shared);
    }

    // Whether the second open gets the lock at once.
    bool secondGets(Mode mode) { return dbf::WriteLockGuard(second, mode, milliseconds{0}).held(); }
};

TEST_F(WriteLock, ReadersShareItAndAWriterHasItAlone) {
    struct Case {
        Mode held, asked;
        bool granted;
    };
    const Case cases[] = {
        {Mode::Read, Mode::Read, true},
        {Mode::Read, Mode::Write, false},
        {Mode::Write, Mode::Read, false},
        {Mode::Write, Mode::Write, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << (c.held == Mode::Write ? "Write" : "Read") << ", asked "
                                        << (c.asked == Mode::Write ? "Write" : "Read"));
        const dbf::WriteLockGuard guard(first, c.held, milliseconds{0});
        ASSERT_TRUE(guard.held());
        EXPECT_EQ(secondGets(c.asked), c.granted);
    }
    // Each guard let its lock go.
    EXPECT_TRUE(secondGets(Mode::Write));
}

TEST_F(WriteLock, GoesWithTheScopeHoweverItEnds) {
    try {
        const dbf::WriteLockGuard guard(first, Mode::Write);
        ASSERT_FALSE(secondGets(Mode::Read));
        throw std::runtime_error("the writing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(secondGets(Mode::Write));
}

TEST_F(WriteLock, AMovedGuardHoldsItUntilItsHolderLetsGo) {
    std::optional<dbf::WriteLockGuard> holder;
    {
        dbf::WriteLockGuard guard(first, Mode::Write);
        holder.emplace(std::move(guard));
        EXPECT_FALSE(guard.held());
    }
    ASSERT_TRUE(holder->held());
    EXPECT_FALSE(secondGets(Mode::Read));
    holder.reset();
    EXPECT_TRUE(secondGets(Mode::Write));
}

// A shared table of one text field, and a look at its write lock from outside.
struct WriteLockOfATable : ::testing::Test {
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    const std::filesystem::path file = dir / "t.dbf";

    void SetUp() override { dbf::createTable(file, {{"k", 'C', 4, 0}}); }
    std::unique_ptr<dbf::Table> open(bool readOnly = false) {
        return dbf::Table::open(file, {dbf::Share::Shared, readOnly, false}, errors);
    }
    // True when another writer would get the write lock at once.
    bool lockIsFree() {
        dbf::OsFile probe = dbf::OsFile::open(file, true, dbf::FileLock::Shared);
        return dbf::WriteLockGuard(probe, Mode::Write, milliseconds{0}).held();
    }
};

// A run of appends holds the lock; when writing its records fails, the lock
// goes all the same, and another writer appends at once instead of being
// refused as the table "being written by another program".
TEST_F(WriteLockOfATable, AFailedWriteOfARunOfAppendsLetsTheLockGo) {
    auto writer = open();
    auto other = open();

    writer->appendBlank();
    writer->putString("k", "a");
    dbf::faults::failNth(1);  // the write of the appended record
    EXPECT_THROW(writer->flush(), dbf::Error);
    dbf::faults::failNth(0);

    ASSERT_TRUE(lockIsFree());
    other->appendBlank();
    other->putString("k", "b");
    other->flush();
    EXPECT_EQ(other->recCount(), 1u);
}

// A changed record of a shared table is written under the lock on its own;
// when that write fails, the lock goes too, the change stays to be written
// again, and another writer is not kept waiting for it.
TEST_F(WriteLockOfATable, AFailedWriteOfAChangedRecordLetsTheLockGo) {
    auto writer = open();
    writer->appendBlank();
    writer->putString("k", "a");
    writer->flush();

    writer->go(1);
    writer->putString("k", "b");
    dbf::faults::failNth(1);  // the write of the changed record
    EXPECT_THROW(writer->flush(), dbf::Error);
    dbf::faults::failNth(0);

    EXPECT_TRUE(lockIsFree());

    writer->flush();
    auto reader = open(true);
    reader->go(1);
    EXPECT_EQ(reader->getString("k"), "b   ");
}

}  // namespace
