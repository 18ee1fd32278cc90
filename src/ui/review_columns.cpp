#include "ui/review_columns.h"

#include <initializer_list>

namespace dalvo {

std::string_view reviewPicture(ReviewRule rule) {
    switch (rule) {
        case ReviewRule::Date: return "99/99/99";
        case ReviewRule::Amount: return "@Z 99,999,999.99";
        case ReviewRule::VoucherNumber: return "@Z 9999";
        case ReviewRule::ExchangeRate: return "@Z 9999.9999";
        case ReviewRule::AsStored: break;
    }
    return {};
}

namespace {
constexpr ReviewRule kText = ReviewRule::AsStored;
constexpr ReviewRule kDate = ReviewRule::Date;
constexpr ReviewRule kAmount = ReviewRule::Amount;

// Both registers open with the same nine columns (the voucher, the document
// and the person's code) and close with the same eight (the person); the
// amounts and accounts in between are each register's own.
std::vector<ReviewColumn> withVoucherAndPerson(std::initializer_list<ReviewColumn> own) {
    std::vector<ReviewColumn> columns = {
        {"Mes", "mesv", kText},
        {"O.", "t", kText},
        {"Vou", "vou", ReviewRule::VoucherNumber},
        {"Fecha", "fecha", kDate},
        {"Doc", "doc", kText},
        {"Numero", "numero", kText},
        {"F.Emision", "fechad", kDate},
        {"F.Vencimiento", "fechav", kDate},
        {"Codigo", "codigo", kText},
    };
    columns.insert(columns.end(), own);
    columns.insert(columns.end(), {
        {"R.U.C.", "ruc", kText},
        {"R.Social", "rs", kText},
        {"Tipo", "tipo", kText},
        {"Tip.Doc:Iden", "tdoci", kText},
        {"Medio de Pago", "mpago", kText},
        {"Apellido 1 ", "ape1", kText},
        {"Apellido 2 ", "ape2", kText},
        {"Nombre     ", "nombre", kText},
    });
    return columns;
}
}  // namespace

const std::vector<ReviewColumn>& purchaseReviewColumns() {
    // The amount columns follow the workbook's columns I to Q, each showing
    // the field the import stores that column in.
    static const std::vector<ReviewColumn> columns = withVoucherAndPerson({
        {"B.I.O.G.(a)", "neto", kAmount},
        {"B.I.O.G.no G.(b)", "neto2", kAmount},
        {"B.I.O.G.sin D.C.F(c)", "neto5", kAmount},
        {"Ad.no Grav.", "neto6", kAmount},
        {"I.S.C.", "neto8", kAmount},
        {"I.G.V.(a)", "igv", kAmount},
        {"I.G.V.(b)", "neto3", kAmount},
        {"I.G.V.(c)", "neto4", kAmount},
        {"Otr.Trib.", "neto7", kAmount},
        {"M", "moneda", kText},
        {"T/C", "tc", ReviewRule::ExchangeRate},
        {"Glosa", "glosa", kText},
        {"Cta Gto", "ctagto", kText},
        {"Cta Imp", "ctaimp", kText},
        {"Cta O.tri.", "ctaotr", kText},
        {"Cta x Pagar", "ctatot", kText},
        {"C.Costo", "cc", kText},
        {"Presupuesto", "pre", kText},
        {"R.Doc.", "rdoc", kText},
        {"R.Numero", "rnum", kText},
        {"R.Fecha", "rfec", kDate},
        {"D.Numero", "snumero", kText},
        {"D.Fecha", "sfecha", kDate},
    });
    return columns;
}

const std::vector<ReviewColumn>& salesReviewColumns() {
    static const std::vector<ReviewColumn> columns = withVoucherAndPerson({
        {"Val.Exp.  ", "neto", kAmount},
        {"B.Imp.    ", "neto2", kAmount},
        {"Inafecto  ", "neto3", kAmount},
        {"Exonerado ", "neto4", kAmount},
        {"I.S.C.    ", "neto5", kAmount},
        {"I.G.V.    ", "igv", kAmount},
        {"Otr.Trib.", "neto6", kAmount},
        {"M", "moneda", kText},
        {"T/C", "tc", ReviewRule::ExchangeRate},
        {"Glosa", "glosa", kText},
        {"Cta Ing", "ctaing", kText},
        {"Cta Imp", "ctaimp", kText},
        {"Cta O.tri.", "ctaotr", kText},
        {"Cta x Cobrar", "ctatot", kText},
        {"C.Costo", "cc", kText},
        {"Presupuesto", "pre", kText},
        {"R.Doc.", "rdoc", kText},
        {"R.Numero", "rnum", kText},
        {"R.Fecha", "rfec", kDate},
    });
    return columns;
}

}  // namespace dalvo
