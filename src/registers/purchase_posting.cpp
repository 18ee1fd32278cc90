#include "registers/purchase_posting.h"

#include "registers/posting_document.h"
#include "registers/posting_rounding.h"
#include "registers/posting_walk.h"
#include "registers/voucher_writer.h"
#include "registers/register_layout.h"

namespace dalvo {
namespace {

void postRow(Context& ctx, LineNumbering& numbering, const dbf::Table& row, std::string_view mmesv,
             PurchaseSums sums) {
    // In the purchase register the amount fields are the voucher columns.
    LineAmounts amounts;
    amounts.neto = row.getNumber("neto");
    amounts.neto2 = row.getNumber("neto2");
    amounts.neto3 = row.getNumber("neto3");
    amounts.neto4 = row.getNumber("neto4");
    amounts.neto5 = row.getNumber("neto5");
    amounts.neto6 = row.getNumber("neto6");
    amounts.neto7 = row.getNumber("neto7");
    amounts.neto8 = row.getNumber("neto8");
    amounts.igv = row.getNumber("igv");
    const auto& a = amounts;

    const double expense = sums == PurchaseSums::Register
                               ? amountSum(a.neto, a.neto2, a.neto3, a.neto4, a.neto5, a.neto6)
                               : amountSum(a.neto, a.neto2, a.neto3, a.neto4, a.neto5);
    const double igv = sums == PurchaseSums::Register ? a.igv : amountSum(a.igv, a.neto6);
    // The payable total holds the I.S.C. and the other taxes whether or not a
    // line carries them.
    const double total = amountSum(a.neto, a.neto2, a.neto3, a.neto4, a.neto5, a.igv, a.neto6, a.neto7, a.neto8);
    const bool creditNote = isCreditNote(row);

    VoucherLine line = documentLine(row, amounts);
    // The purchase keeps the row's reference type in rtdoc; rdoc gets a blank.
    line.refDocType = row.getString("rdoc");

    // Expense line: the only one with the cost centre and the budget item.
    VoucherLine expenseLine = line;
    expenseLine.account = row.getString("ctagto");
    expenseLine.setSides(expense, !creditNote);
    expenseLine.costCentre = row.getString("cc");
    expenseLine.budget = row.getString("pre");
    IV(ctx, numbering, mmesv, expenseLine);

    // IGV line: the IGV mark "C" and the only one with the type of goods.
    VoucherLine igvLine = line;
    igvLine.account = row.getString("ctaimp");
    igvLine.setSides(igv, !creditNote);
    igvLine.igvMark = std::string("C");  // a new string: GCC 12 misreads assigning the literal (-Wrestrict)
    igvLine.goodsType = row.getString("tbien");
    IV(ctx, numbering, mmesv, igvLine);

    const std::string otherTaxes = row.getString("ctaotr");
    if (namesAccount(otherTaxes)) {
        VoucherLine otherTaxesLine = line;
        otherTaxesLine.account = otherTaxes;
        otherTaxesLine.setSides(a.neto7, !creditNote);
        IV(ctx, numbering, mmesv, otherTaxesLine);
    }

    // Payable line; on a credit note it names the document credited.
    VoucherLine payable = line;
    payable.account = row.getString("ctatot");
    payable.setSides(total, creditNote);
    if (creditNote) referToCreditedDocument(payable, row);
    IV(ctx, numbering, mmesv, payable);
}

}  // namespace

void postPurchases(Context& ctx, PurchaseSums sums) {
    walkWorkTable(ctx, purchaseRegister().workTable,
                  [sums](Context& c, LineNumbering& numbering, const dbf::Table& row, std::string_view mmesv) {
                      postRow(c, numbering, row, mmesv, sums);
                  });
}

}  // namespace dalvo
