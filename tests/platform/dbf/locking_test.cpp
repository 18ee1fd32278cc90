// Opens refused to a second process by the OS-level locks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/dbf/table.h"
#include "support/child_process.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using testing_support::inChildProcess;

// The values are the child's exit codes; 97 marks a table that opened with a record count other
// than 1.
enum Outcome { Opened = 0, RefusedQuietly = 1, Reported = 2 };

// The second process opens through its own work areas, as a second running copy would.
Outcome openInOtherProcess(const std::filesystem::path& folder, const std::filesystem::path& file,
                           const dbf::OpenOptions& options) {
    // The lambda runs in another process, and its int result comes back here as an Outcome.
    return static_cast<Outcome>(inChildProcess([&] {
        // The child builds its own port, handler and work areas, so none of the parent's state is
        // used there.
        testing_support::FakePort port;
        rt::ErrorHandler errors(port, folder);
        dbf::WorkAreas areas(errors);
        dbf::Table* table = areas.open("other", file, options);
        // Any dialog counts as Reported, and it is checked before the table, so a refusal that was
        // reported is never taken for a quiet one.
        if (!port.errors.empty()) return static_cast<int>(Reported);
        // Quiet means no table and the name not left open.
        if (table == nullptr && !areas.isOpen("other")) return static_cast<int>(RefusedQuietly);
        return table->recCount() == 1 ? static_cast<int>(Opened) : 97;
    }));
}

struct LockCase {
    dbf::Share held;
    dbf::Share asked;
    bool withIndex;
    Outcome outcome;
};

const char* shareName(dbf::Share share) { return share == dbf::Share::Exclusive ? "Exclusive" : "Shared"; }

void PrintTo(const LockCase& c, std::ostream* os) {
    *os << shareName(c.held) << " held, " << shareName(c.asked) << " asked" << (c.withIndex ? ", with index" : "");
}

class Locking : public ::testing::TestWithParam<LockCase> {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
};

TEST_P(Locking, SecondProcess) {
    const LockCase& c = GetParam();
    const auto file = dir / "zel_plan.dbf";
    // The table, its tag plan1 and one blank record are made and closed before the parent takes
    // the table in the mode under test.
    dbf::createTable(file, {{"cuenta", 'C', 10, 0}});
    {
        auto table = dbf::Table::open(file, {dbf::Share::Exclusive, false, true}, errors);
        table->createTag("plan1", "cuenta");
        table->appendBlank();
    }
    dbf::WorkAreas areas(errors);
    ASSERT_NE(areas.open("plan", file, {c.held, false, c.withIndex}), nullptr);
    EXPECT_EQ(openInOtherProcess(dir.path(), file, {c.asked, false, c.withIndex}), c.outcome);
    // Once closed here, the other process gets the table in any mode.
    areas.close("plan");
    // After the close an exclusive open, the strictest, must succeed in the child.
    EXPECT_EQ(openInOtherProcess(dir.path(), file, {dbf::Share::Exclusive, false, c.withIndex}), Opened);
    // No dialog is raised in the parent in any case.
    EXPECT_TRUE(port.errors.empty());
}

// Only shared beside shared opens; an exclusive hold on either side is refused without a dialog,
// with or without the index.
INSTANTIATE_TEST_SUITE_P(Modes, Locking,
                         ::testing::Values(LockCase{dbf::Share::Exclusive, dbf::Share::Exclusive, true, RefusedQuietly},
                                           LockCase{dbf::Share::Exclusive, dbf::Share::Shared, true, RefusedQuietly},
                                           LockCase{dbf::Share::Shared, dbf::Share::Exclusive, true, RefusedQuietly},
                                           LockCase{dbf::Share::Shared, dbf::Share::Shared, true, Opened},
                                           LockCase{dbf::Share::Exclusive, dbf::Share::Shared, false, RefusedQuietly},
                                           LockCase{dbf::Share::Shared, dbf::Share::Shared, false, Opened}),
                         [](const auto& info) {
                             return std::string(shareName(info.param.held)) + "Held" + shareName(info.param.asked) +
                                    "Asked" + (info.param.withIndex ? "WithIndex" : "WithoutIndex");
                         });

TEST(LockingIndex, AnIndexHeldExclusivelyRefusesTheTableWithIt) {
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    dbf::createTable(dir / "a.dbf", {{"k", 'C', 2, 0}});
    { auto table = dbf::Table::open(dir / "a.dbf", {dbf::Share::Exclusive, false, true}, errors); }
    // Only the index file is held by this process.
    std::filesystem::copy_file(dir / "a.cdx", dir / "b.cdx");
    dbf::createTable(dir / "b.dbf", {{"k", 'C', 2, 0}});
    dbf::createTable(dir / "c.dbf", {{"k", 'C', 2, 0}});
    auto holder = dbf::Table::open(dir / "b.dbf", {dbf::Share::Exclusive, false, true}, errors);
    EXPECT_EQ(inChildProcess([&] {
                  try {
                      // A plain Table::open, unlike the work areas, reports a refusal by throwing
                      // dbf::Error; 1 means InUse, 2 any other code, 0 that it opened.
                      dbf::Table::open(dir / "b.dbf", {dbf::Share::Shared, false, true}, errors);
                      return 0;
                  } catch (const dbf::Error& error) {
                      return error.code() == dbf::Error::Code::InUse ? 1 : 2;
                  }
              }),
              1);
}

TEST(LockingCreate, ATableOpenElsewhereIsNotReplaced) {
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors(port, dir.path());
    dbf::createTable(dir / "t.dbf", {{"k", 'C', 2, 0}});
    auto table = dbf::Table::open(dir / "t.dbf", {dbf::Share::Shared, false, false}, errors);
    // The record is appended and flushed, so the file the child tries to recreate holds data.
    table->appendBlank();
    table->flush();
    EXPECT_EQ(inChildProcess([&] {
                  try {
                      // Recreating a table that another process holds open must throw InUse and
                      // leave the file alone.
                      dbf::createTable(dir / "t.dbf", {{"z", 'C', 1, 0}});
                      return 0;
                  } catch (const dbf::Error& error) {
                      return error.code() == dbf::Error::Code::InUse ? 1 : 2;
                  }
              }),
              1);
    // The parent still sees its own structure, field K, not the child's Z.
    EXPECT_EQ(table->structure()[0].name, "K");
}

}  // namespace
