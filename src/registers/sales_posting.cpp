#include "registers/sales_posting.h"

#include "registers/posting_document.h"
#include "registers/posting_rounding.h"
#include "registers/posting_walk.h"
#include "registers/voucher_writer.h"
#include "registers/register_layout.h"

namespace dalvo {
namespace {

void postRow(Context& ctx, LineNumbering& numbering, const dbf::Table& row, std::string_view mmesv) {
    const double exportValue = row.getNumber("neto");
    const double taxableBase = row.getNumber("neto2");
    const double notSubject = row.getNumber("neto3");
    const double exempt = row.getNumber("neto4");
    const double isc = row.getNumber("neto5");
    const double otherTaxes = row.getNumber("neto6");
    const double igv = row.getNumber("igv");

    // The sales amounts laid onto the voucher line's columns.
    LineAmounts amounts;
    amounts.neto = taxableBase;
    amounts.neto2 = exportValue;
    amounts.neto5 = exempt;
    amounts.neto6 = notSubject;
    amounts.neto7 = otherTaxes;
    amounts.neto8 = isc;
    amounts.igv = igv;

    const double income = amountSum(exportValue, taxableBase, notSubject, exempt, isc);
    const double total = amountSum(exportValue, taxableBase, notSubject, exempt, isc, igv, otherTaxes);
    const bool creditNote = isCreditNote(row);

    VoucherLine line = documentLine(row, amounts);
    // Every sales line carries the cost centre and the budget item, and the
    // row's reference type in rdoc (rtdoc stays blank).
    line.costCentre = row.getString("cc");
    line.budget = row.getString("pre");
    line.secondRefDocType = row.getString("rdoc");

    // Receivable line; on a credit note it names the document credited.
    VoucherLine receivable = line;
    receivable.account = row.getString("ctatot");
    receivable.setSides(total, !creditNote);
    if (creditNote) referToCreditedDocument(receivable, row);
    IV(ctx, numbering, mmesv, receivable);

    VoucherLine igvLine = line;
    igvLine.account = row.getString("ctaimp");
    igvLine.setSides(igv, creditNote);
    igvLine.igvMark = std::string("V");  // a new string: GCC 12 misreads assigning the literal (-Wrestrict)
    IV(ctx, numbering, mmesv, igvLine);

    const std::string otherTaxesAccount = row.getString("ctaotr");
    if (namesAccount(otherTaxesAccount)) {
        VoucherLine otherTaxesLine = line;
        otherTaxesLine.account = otherTaxesAccount;
        otherTaxesLine.setSides(otherTaxes, creditNote);
        IV(ctx, numbering, mmesv, otherTaxesLine);
    }

    VoucherLine incomeLine = line;
    incomeLine.account = row.getString("ctaing");
    incomeLine.setSides(income, creditNote);
    IV(ctx, numbering, mmesv, incomeLine);
}

}  // namespace

void postSales(Context& ctx) { walkWorkTable(ctx, salesRegister().workTable, postRow); }

}  // namespace dalvo
