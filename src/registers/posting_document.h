#pragma once
// The current document of a posting: what every voucher line of one register
// row carries, taken from the row of the work table.
#include <string_view>

#include "platform/dbf/table.h"
#include "registers/voucher_writer.h"

namespace dalvo {

// The row's amounts laid onto the voucher line's columns neto..neto8 and igv.
struct LineAmounts {
    double neto = 0, neto2 = 0, neto3 = 0, neto4 = 0, neto5 = 0, neto6 = 0, neto7 = 0, neto8 = 0;
    double igv = 0;
};

// The arguments of IV that every line of the row shares, positions 1 to 42:
// the row's fields as the work table holds them (texts blank-padded, dates as
// dates), the amounts given, and the constants (single blanks, zeros,
// "00000000" for the key). The positions that differ between lines (account,
// debit, credit, IGV mark, cost centre, budget item, both reference types)
// come blank or zero, for the posting to set.
IvArgs documentArgs(const dbf::Table& row, const LineAmounts& amounts);

// A document of type "07", both characters exactly.
bool isCreditNote(const dbf::Table& row);

// The other-taxes account names an account when it holds at least one
// character other than a blank.
bool namesAccount(std::string_view account);

// Sets an argument position (1-based).
inline void setArg(IvArgs& args, int position, IvArg value) {
    args[static_cast<std::size_t>(position - 1)] = std::move(value);
}

// A line amount on its side: debit for an ordinary document, credit for a
// credit note (and the reverse for the payable or receivable line).
inline void setSides(IvArgs& args, double amount, bool onDebit) {
    setArg(args, iv::Debit, onDebit ? amount : 0.0);
    setArg(args, iv::Credit, onDebit ? 0.0 : amount);
}

// Turns the payable (purchase) or receivable (sales) line of a credit note
// into the line that names the referenced document: its number with a blank
// type, and the credit note itself ("07" and its number) as the reference.
void referToCreditedDocument(IvArgs& args, const dbf::Table& row);

}  // namespace dalvo
