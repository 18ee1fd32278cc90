#pragma once
// The current document of a posting: what every voucher line of one register
// row carries, taken from the row of the work table.
#include <string_view>

#include "platform/dbf/table.h"
#include "registers/voucher_line.h"

namespace dalvo {

// The line that every line of the row starts from: the row's fields as the
// work table holds them (texts blank-padded, dates as dates), the amounts
// given, and single blanks for the texts no register fills. What differs
// between lines (account, debit, credit, IGV mark, cost centre, budget item,
// both reference types) comes blank or zero, for the posting to set.
VoucherLine documentLine(const dbf::Table& row, const LineAmounts& amounts);

// A document of type "07", both characters exactly.
bool isCreditNote(const dbf::Table& row);

// The other-taxes account names an account when it holds at least one
// character other than a blank.
bool namesAccount(std::string_view account);

// Turns the payable (purchase) or receivable (sales) line of a credit note
// into the line that names the referenced document: its number with a blank
// type, and the credit note itself ("07" and its number) as the reference.
void referToCreditedDocument(VoucherLine& line, const dbf::Table& row);

}  // namespace dalvo
