#pragma once
// The voucher writer IV: writes one voucher line into zel_vou under the next
// line key of the entry user "MOTOR" and adds its debit and credit to the
// posting month's totals of its account and of the account's two-digit parent
// in zel_plan. Behind the balance flag it also keeps the person balance in
// zel_pc and the document settlement (mesc) in zel_vou.
#include <string_view>

#include "core/context.h"
#include "registers/posting_line_numbering.h"
#include "registers/voucher_line.h"

namespace dalvo {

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
void IV(Context& ctx, std::string_view mmesv, const VoucherLine& line);
void IV(Context& ctx, LineNumbering& numbering, std::string_view mmesv, const VoucherLine& line);

}  // namespace dalvo
