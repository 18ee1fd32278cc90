// Tables opened under a name, as the program reaches them.
#include <gtest/gtest.h>

#include "dbf_fixtures.h"
#include "platform/dbf/fault_injection.h"
#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using rt::ErrorChoice;

class WorkAreasTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    dbf::WorkAreas areas{errors};

    void SetUp() override {
        errors.setEventLoopRunning(true);
        // Both tables are created fresh for each test, each with one three-character field.
        dbf::createTable(dir / "a.dbf", {{"k", 'C', 3, 0}});
        dbf::createTable(dir / "b.dbf", {{"k", 'C', 3, 0}});
    }
};

TEST_F(WorkAreasTest, AliasesIgnoreCaseAndReopeningCloses) {
    // Default options hold the file exclusively, which is why a.dbf cannot be opened a second time
    // under another name below.
    dbf::Table* a = areas.open("Plan", dir / "a.dbf", {});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(areas.get("PLAN"), a);
    EXPECT_EQ(areas.current(), a);
    // The same alias again: the first table is closed (its exclusive lock
    // released), so the same file opens again.
    dbf::Table* again = areas.open("plan", dir / "a.dbf", {});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(areas.get("plan"), again);
    dbf::Table* b = areas.open("pc", dir / "b.dbf", {});
    EXPECT_EQ(areas.current(), b);
    // select makes an existing alias current without opening anything, and it ignores case like
    // the other calls.
    areas.select("PLAN");
    EXPECT_EQ(areas.current(), again);
    areas.close("nothing open");  // does nothing
    areas.close("PC");
    EXPECT_FALSE(areas.isOpen("pc"));
    EXPECT_TRUE(areas.isOpen("plan"));
    areas.closeAll();
    EXPECT_FALSE(areas.isOpen("plan"));
    EXPECT_TRUE(port.errors.empty());
}

TEST_F(WorkAreasTest, GenerationTellsEachOpeningUnderANameApart) {
    // Zero means nothing is open under that name.
    EXPECT_EQ(areas.generation("plan"), 0u);
    ASSERT_NE(areas.open("plan", dir / "a.dbf", {}), nullptr);
    const std::uint64_t first = areas.generation("PLAN");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(areas.generation("plan"), first);  // unchanged while it stays open
    ASSERT_NE(areas.open("pc", dir / "b.dbf", {}), nullptr);
    // Every opening gets its own nonzero value, even under a different name.
    EXPECT_NE(areas.generation("pc"), first);
    EXPECT_EQ(areas.generation("plan"), first);  // another name opened: not this one's business

    areas.close("plan");
    EXPECT_EQ(areas.generation("plan"), 0u);
    ASSERT_NE(areas.open("plan", dir / "a.dbf", {}), nullptr);
    const std::uint64_t second = areas.generation("plan");
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    // Opened again over itself (closed and opened in one call): a new value too.
    ASSERT_NE(areas.open("plan", dir / "a.dbf", {}), nullptr);
    EXPECT_NE(areas.generation("plan"), second);
    EXPECT_NE(areas.generation("plan"), first);
    // A refused open leaves the name closed.
    areas.close("pc");
    ASSERT_NE(areas.open("holder", dir / "b.dbf", {}), nullptr);
    // "holder" holds b.dbf exclusively, so the open under "pc" is refused.
    EXPECT_EQ(areas.open("pc", dir / "b.dbf", {}), nullptr);
    EXPECT_EQ(areas.generation("pc"), 0u);
    areas.closeAll();
    EXPECT_EQ(areas.generation("plan"), 0u);
}

TEST_F(WorkAreasTest, ATableOpenExclusivelyInAnotherAreaIsRefusedQuietly) {
    ASSERT_NE(areas.open("one", dir / "a.dbf", {}), nullptr);
    // a.dbf is held exclusively under "one", so this shared open returns nullptr.
    EXPECT_EQ(areas.open("two", dir / "a.dbf", {dbf::Share::Shared, false, false}), nullptr);
    EXPECT_FALSE(areas.isOpen("two"));
    EXPECT_TRUE(port.errors.empty());
    EXPECT_TRUE(port.alerts.empty());
}

TEST_F(WorkAreasTest, AMissingTableGoesToTheErrorHandler) {
    // Choices are taken in order, one per error report. Retry makes the open try again, and
    // Default then gives up with nullptr.
    port.choices = {ErrorChoice::Retry, ErrorChoice::Default};
    EXPECT_EQ(areas.open("x", dir / "missing.dbf", {}), nullptr);
    ASSERT_EQ(port.errors.size(), 2u);  // Retry opened again and failed again
    EXPECT_EQ(port.errors[0].title, "Error DBFCDX/1001");
    EXPECT_NE(port.errors[0].text.find("missing.dbf"), std::string::npos);
    EXPECT_FALSE(areas.isOpen("x"));

    port.choices = {ErrorChoice::Quit};
    // Quit comes out of open as rt::QuitRequested instead of a null return.
    EXPECT_THROW(areas.open("x", dir / "missing.dbf", {}), rt::QuitRequested);
}

TEST_F(WorkAreasTest, RetryOpensOnceTheProblemIsGone) {
    // The handler's answer is given while the file is put in place.
    struct CreatingPort : testing_support::FakePort {
        std::filesystem::path file;
        rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override {
            // Creates the missing file before answering, so the Retry that follows finds it.
            dbf::createTable(file, {{"k", 'C', 1, 0}});
            return FakePort::errorReport(dialog);
        }
    } creating;
    creating.file = dir / "late.dbf";
    creating.choices = {ErrorChoice::Retry};
    // A separate handler and work areas are needed because the fixture's handler is bound to the
    // fixture's port.
    rt::ErrorHandler handler(creating, dir.path());
    handler.setEventLoopRunning(true);
    dbf::WorkAreas own(handler);
    EXPECT_NE(own.open("late", dir / "late.dbf", {}), nullptr);
    EXPECT_EQ(creating.errors.size(), 1u);
}

TEST_F(WorkAreasTest, ADamagedTableIsReportedAsCorrupt) {
    // 20 bytes is shorter than the 32-byte header, so the file exists but cannot be read as a
    // table.
    std::filesystem::resize_file(dir / "a.dbf", 20);
    port.choices = {ErrorChoice::Default};
    EXPECT_EQ(areas.open("a", dir / "a.dbf", {}), nullptr);
    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(port.errors[0].title, "Error DBFCDX/1012");
}

TEST_F(WorkAreasTest, HiddenDeletedRecordsForEveryTableOpened) {
    areas.setHideDeleted(true);
    dbf::Table* table = areas.open("emp", dbf_test::fixture("deleted.dbf"), {dbf::Share::Shared, true, false});
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->liveCount(), 2u);
    // Record 3 is the first record in deleted.dbf that is not deleted.
    EXPECT_EQ(table->recNo(), 3u);
    areas.setHideDeleted(false);  // the setting reaches tables already open
    table->goTop();
    EXPECT_EQ(table->recNo(), 1u);
    EXPECT_TRUE(table->deleted());
}

TEST_F(WorkAreasTest, ClosingWritesEverythingBack) {
    dbf::Table* table = areas.open("a", dir / "a.dbf", {dbf::Share::Exclusive, false, true});
    ASSERT_NE(table, nullptr);
    table->createTag("k", "k");
    for (int i = 0; i < 300; ++i) {
        table->appendBlank();
        // Keys run from "999" down to "700", so the last record appended, number 300, holds the
        // smallest key.
        table->putString("k", std::to_string(999 - i));
    }
    areas.close("a");
    auto reopened = dbf::Table::open(dir / "a.dbf", {dbf::Share::Shared, true, true}, errors);
    EXPECT_EQ(reopened->recCount(), 300u);
    reopened->goTop();
    // goTop follows tag k, so landing on record 300 shows that the index was written at close as
    // well as the records.
    EXPECT_EQ(reopened->getString("k"), "700");
    EXPECT_EQ(reopened->recNo(), 300u);
}

TEST_F(WorkAreasTest, AFailedWriteAtCloseIsReportedAndRetryWritesItAgain) {
    dbf::Table* table = areas.open("a", dir / "a.dbf", {dbf::Share::Exclusive, false, true});
    ASSERT_NE(table, nullptr);
    table->createTag("k", "k");
    for (const char* key : {"zz", "aa", "mm"}) {
        table->appendBlank();
        table->putString("k", key);
    }
    port.choices = {ErrorChoice::Retry};
    // Only the first write during the close fails, and the Retry answer repeats it.
    dbf::faults::failNth(1);  // the first write of the close
    areas.close("a");
    EXPECT_TRUE(dbf::faults::hit());
    // Set back to 0 before the reopen below.
    dbf::faults::failNth(0);
    ASSERT_EQ(port.errors.size(), 1u);
    EXPECT_EQ(port.errors[0].title, "Error DBFCDX/1011");
    // The report text must name the operation and the alias.
    EXPECT_NE(port.errors[0].text.find("close a"), std::string::npos) << port.errors[0].text;
    // The alias ends up closed even though a write failed on the way.
    EXPECT_FALSE(areas.isOpen("a"));

    auto reopened = dbf::Table::open(dir / "a.dbf", {dbf::Share::Shared, true, true}, errors);
    EXPECT_EQ(reopened->recCount(), 3u);
    reopened->goTop();
    // The key is padded to the 3-wide field. In tag order "aa" comes first and it is record 2, so
    // both the records and the index reached the file after the retry.
    EXPECT_EQ(reopened->getString("k"), "aa ");
    EXPECT_EQ(reopened->recNo(), 2u);
}

}  // namespace
