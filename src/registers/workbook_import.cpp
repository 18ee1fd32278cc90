#include "registers/workbook_import.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/table_step.h"
#include "platform/excel/application.h"
#include "platform/rt/msgalert.h"
#include "registers/cell_text.h"
#include "registers/decimal_text.h"
#include "registers/reading_rules.h"
#include "registers/register_dates.h"
#include "registers/workbook_path.h"
#include "registers/automation_failure.h"
#include "platform/rt/xbase_text.h"

namespace dalvo {
namespace {

// One column of the layout with its work-table field looked up once.
struct BoundColumn {
    const RegisterColumn* column;
    int field;
    int decimals;
    int ruleDecimals;  // decimals of the column's number rule; -1 for two digits
};

int decimalsOf(NumberRule rule) {
    switch (rule) {
        case NumberRule::Whole:
            return 0;
        case NumberRule::Decimals2:
            return 2;
        case NumberRule::Decimals7:
            return 7;
        case NumberRule::TwoDigits:
            break;
    }
    return -1;
}

// The work table closed wherever it is open, created anew and opened
// exclusively under its name as the current table.
dbf::Table* recreateWorkTable(Context& ctx, const RegisterLayout& layout) {
    const std::string name(layout.workTable);
    const std::filesystem::path file = ctx.workFolder / (name + ".dbf");
    ctx.areas.close(name);
    if (!dbf::tableStep(ctx.errors, "create", name, [&] { dbf::createTable(file, layout.structure); })) return nullptr;
    dbf::Table* table = ctx.areas.open(name, file, dbf::OpenOptions{dbf::Share::Exclusive, false, false});
    if (table) ctx.areas.select(name);
    return table;
}

using rt::upper;

// Stores the text made from a cell into the column's field by its field rule.
void storeText(dbf::Table& table, const BoundColumn& bound, const std::string& text, bool cellWasText,
               int monthField) {
    switch (bound.column->fieldRule) {
        case FieldRule::Text:
            table.putString(bound.field, text);
            break;
        case FieldRule::UpperText:
            table.putString(bound.field, upper(text));
            break;
        case FieldRule::Number:
            // A number too wide for the field is the engine's data-width error.
            table.putNumber(bound.field, roundedTo(numberFromText(text), bound.decimals));
            break;
        case FieldRule::Date:
            table.putDate(bound.field, dateOfCellText(text));
            break;
        case FieldRule::DateAndMonth:
            table.putDate(bound.field, dateOfCellText(text));
            if (monthField >= 0) table.putString(monthField, monthText(text, cellWasText));
            break;
    }
}

// Two cases skip the text between cell and field, with the same result: a
// number's rule text is a plain decimal, which reads back as the number
// rounded to the rule's decimals, and a date cell's dd/mm/yyyy text reads
// back as its day. Returns false when the cell takes the text road.
bool storeDirectly(dbf::Table& table, const BoundColumn& bound, const excel::CellValue& value) {
    if (value.kind == excel::Kind::Number && bound.column->fieldRule == FieldRule::Number && bound.ruleDecimals >= 0) {
        const double number = roundedTo(value.number, bound.ruleDecimals);
        table.putNumber(bound.field, bound.ruleDecimals == bound.decimals ? number : roundedTo(number, bound.decimals));
        return true;
    }
    if ((value.kind == excel::Kind::Date || value.kind == excel::Kind::DateTime) &&
        bound.column->fieldRule == FieldRule::Date) {
        table.putDate(bound.field, value.date);
        return true;
    }
    return false;
}

// An error value is not a number: the user retries (the cell is read again)
// or lets the field stay as appended.
excel::CellValue readCell(Context& ctx, const excel::Worksheet& sheet, int row, int column,
                          excel::CellValue value) {
    bool first = true;
    const bool taken = rt::retryOrDefault(ctx.errors, [&]() -> std::optional<rt::RuntimeError> {
        if (!first) value = sheet.cell(row, column);  // Retry reads the cell again
        first = false;
        if (value.kind != excel::Kind::Error) return std::nullopt;
        return rt::RuntimeError{rt::ErrorKind::Data, "EXCEL", 0,
                                "Error value " + value.text + " in sheet " + sheet.name() + ", row " +
                                    std::to_string(row) + ", column " + columnLetters(column),
                                "Cells(" + std::to_string(row) + ", " + std::to_string(column) + "):Value", true,
                                true};
    });
    return taken ? value : excel::CellValue{};
}

}  // namespace

bool importWorkbook(Context& ctx, const RegisterLayout& layout) {
    const std::string base(layout.workbookBase);

    // Nothing is imported without the register's workbook.
    if (!workFolderHas(ctx.workFolder, base + ".xls") && !workFolderHas(ctx.workFolder, base + ".xlsx")) {
        rt::MSGALERT(ctx.port, "Primero ingresar data en Excel");
        return false;
    }

    // The workbook's path without extension: opening finds its .xlsx or .xls.
    const std::string workbookPath = workbookFullName(ctx.workFolder, base);

    dbf::Table* table = recreateWorkTable(ctx, layout);
    if (!table) return false;
    std::vector<BoundColumn> columns;
    columns.reserve(layout.columns.size());
    for (const RegisterColumn& column : layout.columns) {
        const int field = table->fieldIndex(column.field);
        columns.push_back(
            {&column, field, field >= 0 ? table->structure()[field].decimals : 0, decimalsOf(column.numberRule)});
    }
    const int monthField = table->fieldIndex(layout.monthField);

    std::string operation = "CreateObject(\"Excel.Application\")";
    try {
        // Spreadsheet application, workbook, active sheet, row count.
        std::unique_ptr<excel::Application> application = excel::Application::create();
        operation = "Workbooks:Open(\"" + workbookPath + "\")";
        application->open(workbookPath);
        operation = "ActiveSheet";
        excel::Worksheet& sheet = application->activeSheet();
        operation = "UsedRange:Rows:Count";
        const int rowCount = sheet.usedRangeRowCount();

        // Rows from 2 up to the row count, until column A is empty or
        // begins with "FIN".
        operation = "Cells:Value";
        for (int row = 2; row <= rowCount; ++row) {
            const excel::CellValue first = sheet.cell(row, 1);
            if (first.kind == excel::Kind::Empty || endsRows(first)) break;

            if (!dbf::tableStep(ctx.errors, "append", layout.workTable, [&] { table->appendBlank(); })) break;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const int column = static_cast<int>(c) + 1;
                const excel::CellValue value =
                    readCell(ctx, sheet, row, column, column == 1 ? first : sheet.cell(row, column));
                if (value.kind == excel::Kind::Empty || columns[c].field < 0) continue;
                // The text made from the value, stored by the field rule.
                dbf::tableStep(ctx.errors, "replace", columns[c].column->field, [&] {
                    if (storeDirectly(*table, columns[c], value)) return;
                    const std::optional<std::string> text = cellText(value, columns[c].column->numberRule);
                    if (text) storeText(*table, columns[c], *text, value.kind == excel::Kind::Text, monthField);
                });
            }
        }

        // The application quits; the workbook is neither saved nor closed.
        operation = "Quit";
        application->quit();
    } catch (const excel::Error& e) {
        reportAutomationFailure(ctx, e, operation);
    }
    return true;
}

}  // namespace dalvo
