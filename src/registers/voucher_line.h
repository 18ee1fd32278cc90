#pragma once
// One voucher line as a posting hands it to the voucher writer IV: every
// value the line carries, each under its own name and type. The comment of a
// field names the column of zel_vou it goes to.
#include <optional>
#include <string>

#include "platform/rt/date.h"

namespace dalvo {

// The amounts of a line, columns neto..neto8 and igv.
struct LineAmounts {
    double neto = 0, neto2 = 0, neto3 = 0, neto4 = 0, neto5 = 0, neto6 = 0, neto7 = 0, neto8 = 0;
    double igv = 0;
};

// Texts go to the database as they are, trailing blanks included; only the
// origin and the description are cut. A date left empty is written as
// 01/01/1970. The three texts that may be left out (payment means, second
// number, type of goods) are written as a single blank when not given, which
// is not the same as given empty.
struct VoucherLine {
    double voucher = 0;            // vou
    std::string origin;            // t: its first two characters
    double rate = 0;               // tc, to 7 decimals; also converts the account totals
    std::string account;           // cuenta; the totals of it and of its first two characters
    double debit = 0;              // debe
    double credit = 0;             // haber
    std::string currency;          // moneda; a code beginning with "D" converts the totals from it
    std::string balanceFlag;       // not stored; "S..." keeps the person balance and the settlement
    std::string ecar;              // ecar
    std::string number;            // numero
    std::string docType;           // doc
    rt::Date docDate;              // fechad
    rt::Date dueDate;              // fechav
    LineAmounts amounts;           // neto..neto8, igv
    std::string igvMark;           // tl
    std::string rut;               // rut: the counterpart's tax number
    std::string description;       // glosa: its first 60 characters
    std::string costCentre;        // cc
    std::string budget;            // pre
    std::string fe;                // fe
    std::string refDocType;        // rtdoc
    std::string refNumber;         // rnumero
    rt::Date refDate;              // rfecha
    double refAmount = 0;          // rmonto
    double refIgv = 0;             // rigv
    std::string secondRefDocType;  // rdoc
    std::string rCodDes;           // rcoddes
    std::string rNumDes;           // rnumdes
    std::string rCodTasa;          // rcodtasa
    std::string rIndRet;           // rindret
    std::optional<std::string> paymentMeans;  // mpago
    std::optional<std::string> secondNumber;  // snumero
    rt::Date secondDate;                      // sfecha
    std::optional<std::string> goodsType;     // serie

    // The line's amount on its side: debit, or credit when not `onDebit`.
    void setSides(double amount, bool onDebit) {
        debit = onDebit ? amount : 0.0;
        credit = onDebit ? 0.0 : amount;
    }
};

}  // namespace dalvo
