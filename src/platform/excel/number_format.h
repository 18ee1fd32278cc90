#pragma once
// Whether a cell's number format shows its number as a date or a time: the
// built-in format numbers of the spreadsheet's date and time formats, and
// custom format codes with day, month, year, hour or second parts.
#include <string_view>

namespace excel {

// Built-in formats 14-22, 45-47 and the East Asian locale date formats
// 27-36 and 50-58.
bool isBuiltInDateFormat(int formatId);

// A custom format code: d, m, y, h or s outside quoted text, escapes and
// brackets count; "[h]" and the other elapsed-time brackets count as time;
// colour and condition brackets ("[Red]", "[>100]") and locale tags do not.
// Only the first section (positive numbers) decides.
bool isDateFormatCode(std::string_view code);

}  // namespace excel
