/*
 * Builds the voucher line that each posting line of a register row starts from, and rewrites that
 * line for credit notes.
 */
#include "registers/posting_document.h"

namespace dalvo {
namespace {
const std::string kBlank = " ";
}

VoucherLine documentLine(const dbf::Table& row, const LineAmounts& amounts) {
    VoucherLine line;
    // Fields are read by their work-table names, and every text no register fills gets the shared
    // single blank.
    line.voucher = row.getNumber("vou");
    line.origin = row.getString("t");
    line.rate = row.getNumber("tc");
    line.currency = row.getString("moneda");
    line.balanceFlag = kBlank;  // the postings never keep balances
    line.ecar = kBlank;
    line.number = row.getString("numero");
    line.docType = row.getString("doc");
    line.docDate = row.getDate("fechad");
    line.dueDate = row.getDate("fechav");
    line.amounts = amounts;
    line.igvMark = kBlank;
    line.rut = row.getString("ruc");
    line.description = row.getString("glosa");
    line.costCentre = kBlank;
    line.budget = kBlank;
    line.fe = kBlank;
    line.refDocType = kBlank;
    line.refNumber = row.getString("rnum");
    line.refDate = row.getDate("rfec");
    line.secondRefDocType = kBlank;
    line.rCodDes = kBlank;
    line.rNumDes = kBlank;
    line.rCodTasa = kBlank;
    line.rIndRet = kBlank;
    line.paymentMeans = kBlank;
    line.secondNumber = row.getString("snumero");
    line.secondDate = row.getDate("sfecha");
    // The type of goods is left out but on the purchase IGV line.
    return line;
}

// Only a field holding exactly "07" counts; "7" or "07 " does not.
bool isCreditNote(const dbf::Table& row) { return row.getString("doc") == "07"; }

// Empty or all-blank text names no account: "" and "   " give false, while " 6411" gives true.
bool namesAccount(std::string_view account) { return account.find_first_not_of(' ') != std::string_view::npos; }

// Example: credit note 07 F001-55 with rnum F001-40 yields number F001-40 with a blank type, and
// reference 07 F001-55.
void referToCreditedDocument(VoucherLine& line, const dbf::Table& row) {
    line.number = row.getString("rnum");
    line.docType = kBlank;
    line.refDocType = row.getString("doc");
    line.refNumber = row.getString("numero");
}

}  // namespace dalvo
