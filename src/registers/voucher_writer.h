#pragma once
// The voucher writer IV: writes one voucher line into zel_vou under the next
// line key of the entry user "MOTOR" and adds its debit and credit to the
// posting month's totals of its account and of the account's two-digit parent
// in zel_plan. Behind the balance flag it also keeps the person balance in
// zel_pc and the document settlement (mesc) in zel_vou.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/context.h"
#include "platform/rt/date.h"
#include "registers/posting_line_numbering.h"

namespace dalvo {

// One positional argument: a text, a number or a date. std::monostate is an
// argument not passed (NIL), which is not the same as an empty text or the
// empty date: the defaults of positions 40, 41 and 43 apply only to it.
using IvArg = std::variant<std::monostate, std::string, double, rt::Date>;

// The arguments by position: element 0 is position 1. Positions past the end
// are not passed; the postings pass 42, the purchase IGV line 43.
using IvArgs = std::vector<IvArg>;

// The positions of IV's arguments (1-based).
namespace iv {
enum Position : int {
    Vou = 1, Origin, Rate, Account, Debit, Credit, Currency, BalanceFlag, Ecar, Number, DocType,
    DocDate, DueDate, Neto, Neto2, Neto3, Neto4, Neto5, Neto6, Neto7, Neto8, Igv, IgvMark, Rut,
    Description, CostCentre, Budget, Fe, RefDocType, RefNumber, RefDate, RefAmount, RefIgv,
    SecondRefDocType, RCodDes, RNumDes, RCodTasa, RIndRet, LineKey, PaymentMeans, SecondNumber,
    SecondDate, GoodsType,
    Count = GoodsType
};
}  // namespace iv

// Writes one voucher line. `mmesv` is the calling import's posting month, the
// line's mesv; the account totals use the process-wide W_MMES and the line's
// fecha is WCFECHA. A company must be open (OCOMANDO a working command).
//
// The line-key query's failure goes to the run-time error handler. The insert
// runs on OCOMANDO with its error discarded, and a line that was not inserted
// adds nothing to the account totals. A counter that would pass 99999999 is a
// run-time error (Retry reads the key again, Default skips the line).
//
// Alone, IV reads the line key from the database; a posting passes the line
// numbering of its run, which reads it only when the database may have
// changed under it (the keys are the same).
void IV(Context& ctx, std::string_view mmesv, const IvArgs& args);
void IV(Context& ctx, LineNumbering& numbering, std::string_view mmesv, const IvArgs& args);

}  // namespace dalvo
