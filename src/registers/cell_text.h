#pragma once
// The text made from one cell's value before it is stored into its field: a
// number by the column's number rule, a date (with or without a time of day)
// as dd/mm/yyyy, a text trimmed, anything else a single blank.
#include <optional>
#include <string>
#include <string_view>

#include "platform/excel/application.h"
#include "registers/register_layout.h"

namespace dalvo {

// The text of a number by a column's number rule.
std::string numberRuleText(double value, NumberRule rule);

// Blanks at the end removed; blanks, tabs, carriage returns and line feeds at
// the start removed.
std::string trimmedCellText(std::string_view text);

// True when column A's value ends the rows: a text whose trimmed form begins
// with the capitals "FIN".
bool endsRows(const excel::CellValue& value);

// The text for a cell; nothing for an empty cell (its field stays as
// appended). Error values are not taken here: the import reports them.
std::optional<std::string> cellText(const excel::CellValue& value, NumberRule rule);

}  // namespace dalvo
