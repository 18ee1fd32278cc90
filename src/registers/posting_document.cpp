#include "registers/posting_document.h"

namespace dalvo {
namespace {
const std::string kBlank = " ";
}

IvArgs documentArgs(const dbf::Table& row, const LineAmounts& amounts) {
    IvArgs args(iv::SecondDate);  // 42 positions
    setArg(args, iv::Vou, row.getNumber("vou"));
    setArg(args, iv::Origin, row.getString("t"));
    setArg(args, iv::Rate, row.getNumber("tc"));
    setArg(args, iv::Account, std::string());
    setArg(args, iv::Debit, 0.0);
    setArg(args, iv::Credit, 0.0);
    setArg(args, iv::Currency, row.getString("moneda"));
    setArg(args, iv::BalanceFlag, kBlank);  // the postings never keep balances
    setArg(args, iv::Ecar, kBlank);
    setArg(args, iv::Number, row.getString("numero"));
    setArg(args, iv::DocType, row.getString("doc"));
    setArg(args, iv::DocDate, row.getDate("fechad"));
    setArg(args, iv::DueDate, row.getDate("fechav"));
    setArg(args, iv::Neto, amounts.neto);
    setArg(args, iv::Neto2, amounts.neto2);
    setArg(args, iv::Neto3, amounts.neto3);
    setArg(args, iv::Neto4, amounts.neto4);
    setArg(args, iv::Neto5, amounts.neto5);
    setArg(args, iv::Neto6, amounts.neto6);
    setArg(args, iv::Neto7, amounts.neto7);
    setArg(args, iv::Neto8, amounts.neto8);
    setArg(args, iv::Igv, amounts.igv);
    setArg(args, iv::IgvMark, kBlank);
    setArg(args, iv::Rut, row.getString("ruc"));
    setArg(args, iv::Description, row.getString("glosa"));
    setArg(args, iv::CostCentre, kBlank);
    setArg(args, iv::Budget, kBlank);
    setArg(args, iv::Fe, kBlank);
    setArg(args, iv::RefDocType, kBlank);
    setArg(args, iv::RefNumber, row.getString("rnum"));
    setArg(args, iv::RefDate, row.getDate("rfec"));
    setArg(args, iv::RefAmount, 0.0);
    setArg(args, iv::RefIgv, 0.0);
    setArg(args, iv::SecondRefDocType, kBlank);
    setArg(args, iv::RCodDes, kBlank);
    setArg(args, iv::RNumDes, kBlank);
    setArg(args, iv::RCodTasa, kBlank);
    setArg(args, iv::RIndRet, kBlank);
    setArg(args, iv::LineKey, std::string("00000000"));  // IV numbers the line itself
    setArg(args, iv::PaymentMeans, kBlank);
    setArg(args, iv::SecondNumber, row.getString("snumero"));
    setArg(args, iv::SecondDate, row.getDate("sfecha"));
    return args;
}

bool isCreditNote(const dbf::Table& row) { return row.getString("doc") == "07"; }

bool namesAccount(std::string_view account) { return account.find_first_not_of(' ') != std::string_view::npos; }

void referToCreditedDocument(IvArgs& args, const dbf::Table& row) {
    setArg(args, iv::Number, row.getString("rnum"));
    setArg(args, iv::DocType, kBlank);
    setArg(args, iv::RefDocType, row.getString("doc"));
    setArg(args, iv::RefNumber, row.getString("numero"));
}

}  // namespace dalvo
