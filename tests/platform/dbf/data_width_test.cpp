// A number too wide for its field: the data-width run-time error.
#include <gtest/gtest.h>

#include "platform/dbf/table.h"
#include "support/fake_port.h"
#include "support/temp_dir.h"

namespace {

using rt::ErrorChoice;

// Each test starts from a fresh table in its own temporary folder, holding vou as N(5,0) and neto
// as N(8,2), with one blank record already appended to assign into.
class DataWidth : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    testing_support::FakePort port;
    rt::ErrorHandler errors{port, dir.path()};
    std::unique_ptr<dbf::Table> table;

    void SetUp() override {
        // With the event loop marked running, each error reaches the fake port as a dialog
        // recorded in port.errors and is answered from port.choices in turn.
        errors.setEventLoopRunning(true);
        dbf::createTable(dir / "t.dbf", {{"vou", 'N', 5, 0}, {"neto", 'N', 8, 2}});
        table = dbf::Table::open(dir / "t.dbf", {}, errors);
        table->appendBlank();
    }
};

TEST_F(DataWidth, RetryRepeatsThenDefaultFillsWithAsterisks) {
    port.choices = {ErrorChoice::Retry, ErrorChoice::Default};
    // 123456 needs six characters in a five-wide field, so the assignment fails; Retry runs it
    // again, it fails again, and Default settles it.
    table->putNumber("vou", 123456);
    ASSERT_EQ(port.errors.size(), 2u);  // the retried assignment failed again
    for (const auto& dialog : port.errors) {
        EXPECT_EQ(dialog.title, "Error DBFCDX/1021");
        EXPECT_NE(dialog.text.find("Data width error"), std::string::npos);
        EXPECT_TRUE(dialog.allowRetry);
        EXPECT_TRUE(dialog.allowDefault);
    }
    // After Default the field holds one asterisk for each character of its width, and that reads
    // back as zero.
    EXPECT_EQ(table->getRaw(0), "*****");
    EXPECT_DOUBLE_EQ(table->getNumber("vou"), 0.0);
    // The handler was given dir.path(), so the error is also written to error.log there.
    EXPECT_TRUE(std::filesystem::exists(dir / "error.log"));
}

TEST_F(DataWidth, DefaultLeavesTheFieldFullOfAsterisksAndTheRecordIsWritten) {
    port.choices = {ErrorChoice::Default};
    // With two decimals 100000 becomes "100000.00", nine characters for an eight-wide field.
    table->putNumber("neto", 100000);  // 100000.00 needs 9 characters
    table->putNumber("vou", 7);
    EXPECT_EQ(port.errors.size(), 1u);
    // Reading again after goTop shows what the record holds: the asterisks and the later
    // assignment to vou.
    table->goTop();
    EXPECT_EQ(table->getRaw(1), "********");
    EXPECT_EQ(table->getRaw(0), "    7");
}

TEST_F(DataWidth, QuitEndsTheRun) {
    port.choices = {ErrorChoice::Quit};
    // -10000 needs six characters with its sign, and Quit comes out of putNumber as
    // rt::QuitRequested.
    EXPECT_THROW(table->putNumber("vou", -10000), rt::QuitRequested);
    EXPECT_EQ(port.errors.size(), 1u);
}

TEST_F(DataWidth, ANumberThatFitsRaisesNothing) {
    table->putNumber("vou", -9999);
    // 99999.994 rounds to 99999.99, exactly eight characters; rounding up would have needed nine.
    table->putNumber("neto", 99999.994);
    EXPECT_TRUE(port.errors.empty());
    EXPECT_EQ(table->getRaw(1), "99999.99");
}

}  // namespace
