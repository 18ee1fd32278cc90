#include "registers/purchase_posting.h"

#include "registers/posting_document.h"
#include "registers/posting_rounding.h"
#include "registers/posting_walk.h"
#include "registers/register_layout.h"

namespace dalvo {
namespace {

const std::string kBlank = " ";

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

    IvArgs args = documentArgs(row, amounts);
    // The purchase keeps the row's reference type in rtdoc; rdoc gets a blank.
    setArg(args, iv::RefDocType, row.getString("rdoc"));

    // Expense line: the only one with the cost centre and the budget item.
    setArg(args, iv::Account, row.getString("ctagto"));
    setSides(args, expense, !creditNote);
    setArg(args, iv::CostCentre, row.getString("cc"));
    setArg(args, iv::Budget, row.getString("pre"));
    IV(ctx, numbering, mmesv, args);
    setArg(args, iv::CostCentre, kBlank);
    setArg(args, iv::Budget, kBlank);

    // IGV line: the IGV mark "C" and the type of goods, as a 43rd argument.
    IvArgs igvArgs = args;
    setArg(igvArgs, iv::Account, row.getString("ctaimp"));
    setSides(igvArgs, igv, !creditNote);
    setArg(igvArgs, iv::IgvMark, std::string("C"));
    igvArgs.emplace_back(row.getString("tbien"));
    IV(ctx, numbering, mmesv, igvArgs);

    const std::string otherTaxes = row.getString("ctaotr");
    if (namesAccount(otherTaxes)) {
        setArg(args, iv::Account, otherTaxes);
        setSides(args, a.neto7, !creditNote);
        IV(ctx, numbering, mmesv, args);
    }

    // Payable line; on a credit note it names the document credited.
    setArg(args, iv::Account, row.getString("ctatot"));
    setSides(args, total, creditNote);
    if (creditNote) referToCreditedDocument(args, row);
    IV(ctx, numbering, mmesv, args);
}

}  // namespace

void postPurchases(Context& ctx, PurchaseSums sums) {
    walkWorkTable(ctx, purchaseRegister().workTable,
                  [sums](Context& c, LineNumbering& numbering, const dbf::Table& row, std::string_view mmesv) {
                      postRow(c, numbering, row, mmesv, sums);
                  });
}

}  // namespace dalvo
