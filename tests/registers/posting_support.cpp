/*
 * Helpers for the posting tests build records with some fields changed, give each LinesCase a
 * readable name, and check the written voucher lines against expected accounts, sides and columns.
 * expectEveryLine adds the columns all lines share to each line's expected map before passing it
 * to expectColumns.
 */
#include <gtest/gtest.h>

#include "posting_support.h"

namespace posting_test {

// The record is taken by copy. Every entry with that name takes the new value, so duplicates all
// change, and an unknown field is appended; for example, with(sale(), {{"doc", "07"}}) changes doc
// in place.
Record with(Record record, const Record& changes) {
    for (const auto& [field, value] : changes) {
        bool found = false;
        for (auto& [f, v] : record)
            if (f == field) {
                v = value;
                found = true;
            }
        if (!found) record.emplace_back(field, value);
    }
    return record;
}

// Lets gtest show a case by its name and line count.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name << " (" << c.lines.size() << " lines)"; }

void expectLines(const std::vector<Row>& lines, const std::vector<ExpectedLine>& expected) {
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // The row is copied because the lookup uses operator[], so a missing column reads as NULL,
        // which textOf and numberOf reject by throwing.
        auto row = lines[i];
        EXPECT_EQ(textOf(row["cuenta"]), padded(expected[i].cuenta, 10));
        EXPECT_DOUBLE_EQ(numberOf(row["debe"]), expected[i].debe);
        EXPECT_DOUBLE_EQ(numberOf(row["haber"]), expected[i].haber);
    }
}

void expectColumns(Row row, const std::map<std::string, Cell>& expected) {
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        if (std::holds_alternative<double>(value))
            EXPECT_DOUBLE_EQ(numberOf(row[column]), std::get<double>(value));
        else
            EXPECT_EQ(row[column], value);
    }
}

void expectEveryLine(const std::vector<Row>& lines,
                     const std::function<std::map<std::string, Cell>(std::size_t i)>& expected) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const std::map<std::string, Cell> alike = {
            {"auser", std::string("MOTOR")},
            {"mtv", "MOTOR" + std::to_string(10000000 + i)},
            {"ecar", std::string(" ")},
            {"fe", std::string(" ")},
            {"rmonto", 0.0}, {"rigv", 0.0},
            {"rcoddes", std::string(" ")}, {"rnumdes", std::string(" ")},
            {"rcodtasa", std::string(" ")}, {"rindret", std::string(" ")},
            {"mpago", std::string(" ")},
            {"mesc", std::monostate{}},
        };
        std::map<std::string, Cell> columns = expected(i);
        // emplace keeps the caller's value when a shared column is given twice, so the clash is
        // flagged as a failure.
        for (const auto& [column, value] : alike)
            if (!columns.emplace(column, value).second) ADD_FAILURE() << column << " is alike on every line";
        expectColumns(lines[i], columns);
    }
}

}  // namespace posting_test
