#include "registers/register_layout.h"

#include <string>

#include "platform/rt/xbase_text.h"

namespace dalvo {
namespace {

// Column widths of a new register workbook, by column number, up to the
// register's last column. Both registers use the same numbers over their own
// layouts, so in the sales layout width 30 falls on the IGV account (T) and
// the description (R) is only fitted.
std::vector<TemplateWidth> templateWidthsUpTo(int lastColumn) {
    std::vector<TemplateWidth> widths;
    auto fit = [&](int from, int to) {
        for (int c = from; c <= to && c <= lastColumn; ++c) widths.push_back({c, true, 0});
    };
    auto set = [&](int from, int to, double width) {
        for (int c = from; c <= to && c <= lastColumn; ++c) widths.push_back({c, false, width});
    };
    fit(1, 3);
    set(4, 9, 10);
    // 10 (J) keeps the default width
    set(11, 11, 10);
    // 12 and 13 (L, M) keep the default width
    set(14, 14, 15);
    set(15, 15, 10);
    // 16 (P) keeps the default width
    set(17, 17, 10);
    fit(18, 19);
    set(20, 20, 30);
    fit(21, lastColumn);
    return widths;
}

RegisterLayout makePurchaseRegister() {
    RegisterLayout layout;
    layout.workbookBase = "compraAPP";
    layout.shellParameter = "compraAPP";
    layout.workTable = "compraxls";
    layout.monthField = "mesv";
    // Header text, field, number rule, field rule (trailing note: the column and
    // the header length); columns A to AN. The amount
    // columns I to Q do not fill the amount fields in field order.
    layout.columns = {
        {"Vou.Origen ", "t", NumberRule::TwoDigits, FieldRule::Text},  // A 11
        {"Vou.Numero ", "vou", NumberRule::Whole, FieldRule::Number},  // B 11
        {"Vou.Fecha ", "fecha", NumberRule::Decimals2, FieldRule::DateAndMonth},  // C 10
        {"Doc ", "doc", NumberRule::TwoDigits, FieldRule::Text},  // D 4
        {"Numero ", "numero", NumberRule::Whole, FieldRule::Text},  // E 7
        {"Fec.Doc ", "fechad", NumberRule::Decimals2, FieldRule::Date},  // F 8
        {"Fec.Venc.", "fechav", NumberRule::Decimals2, FieldRule::Date},  // G 9
        {"Codigo  ", "codigo", NumberRule::Whole, FieldRule::UpperText},  // H 8
        {"B.I.O.G y E. (A) ", "neto", NumberRule::Decimals2, FieldRule::Number},  // I 17
        {"B.I.O.G.y E. y NO GRA. (B) ", "neto2", NumberRule::Decimals2, FieldRule::Number},  // J 27
        {"B.I.O.G.sin D.C.FIS(C) ", "neto5", NumberRule::Decimals2, FieldRule::Number},  // K 23
        {"AD. NO GRAV. ", "neto6", NumberRule::Decimals2, FieldRule::Number},  // L 13
        {"I.S.C.   ", "neto8", NumberRule::Decimals2, FieldRule::Number},  // M 9
        {"IGV (A)  ", "igv", NumberRule::Decimals2, FieldRule::Number},  // N 9
        {"IGV (B)  ", "neto3", NumberRule::Decimals2, FieldRule::Number},  // O 9
        {"IGV (C)  ", "neto4", NumberRule::Decimals2, FieldRule::Number},  // P 9
        {"OTROS TRIB.", "neto7", NumberRule::Decimals2, FieldRule::Number},  // Q 11
        {"Moneda ", "moneda", NumberRule::Decimals2, FieldRule::UpperText},  // R 7
        {"TC   ", "tc", NumberRule::Decimals7, FieldRule::Number},  // S 5
        {"Glosa", "glosa", NumberRule::Decimals2, FieldRule::Text},  // T 5
        {"Cta Gastos    ", "ctagto", NumberRule::Whole, FieldRule::Text},  // U 14
        {"Cta IGV       ", "ctaimp", NumberRule::Whole, FieldRule::Text},  // V 14
        {"Cta O. Trib.  ", "ctaotr", NumberRule::Whole, FieldRule::Text},  // W 14
        {"Cta x Pagar   ", "ctatot", NumberRule::Whole, FieldRule::Text},  // X 14
        {"C.Costo     ", "cc", NumberRule::Whole, FieldRule::UpperText},  // Y 12
        {"Presupuesto ", "pre", NumberRule::Whole, FieldRule::UpperText},  // Z 12
        {"R.Doc ", "rdoc", NumberRule::TwoDigits, FieldRule::Text},  // AA 6
        {"R.numero  ", "rnum", NumberRule::Whole, FieldRule::Text},  // AB 10
        {"R.Fecha  ", "rfec", NumberRule::Decimals2, FieldRule::Date},  // AC 9
        {"D.Numero   ", "snumero", NumberRule::Whole, FieldRule::Text},  // AD 11
        {"D.Fecha    ", "sfecha", NumberRule::Decimals2, FieldRule::Date},  // AE 11
        {"RUC        ", "ruc", NumberRule::Whole, FieldRule::Text},  // AF 11
        {"R.Social", "rs", NumberRule::Decimals2, FieldRule::Text},  // AG 8
        {"Tipo", "tipo", NumberRule::Whole, FieldRule::Text},  // AH 4
        {"Tip.Doc.Iden", "tdoci", NumberRule::Whole, FieldRule::Text},  // AI 12
        {"Medio de Pago", "mpago", NumberRule::Whole, FieldRule::Text},  // AJ 13
        {"Apellido 1   ", "ape1", NumberRule::Decimals2, FieldRule::Text},  // AK 13
        {"Apellido 2   ", "ape2", NumberRule::Decimals2, FieldRule::Text},  // AL 13
        {"Nombre       ", "nombre", NumberRule::Decimals2, FieldRule::Text},  // AM 13
        {"T.Bien       ", "tbien", NumberRule::Decimals2, FieldRule::Text},  // AN 13
    };
    layout.structure = {
        {"mesv", 'C', 2, 0},
        {"t", 'C', 2, 0},
        {"vou", 'N', 5, 0},
        {"fecha", 'D', 8, 0},
        {"doc", 'C', 2, 0},
        {"numero", 'C', 40, 0},
        {"fechad", 'D', 8, 0},
        {"fechav", 'D', 8, 0},
        {"codigo", 'C', 15, 0},
        {"neto", 'N', 17, 2},
        {"neto2", 'N', 17, 2},
        {"neto3", 'N', 17, 2},
        {"neto4", 'N', 17, 2},
        {"neto5", 'N', 17, 2},
        {"igv", 'N', 17, 2},
        {"neto6", 'N', 17, 2},
        {"neto7", 'N', 17, 2},
        {"neto8", 'N', 17, 2},
        {"moneda", 'C', 1, 0},
        {"tc", 'N', 12, 7},
        {"glosa", 'C', 60, 0},
        {"ctagto", 'C', 10, 0},
        {"ctaimp", 'C', 10, 0},
        {"ctaotr", 'C', 10, 0},
        {"ctatot", 'C', 10, 0},
        {"cc", 'C', 10, 0},
        {"pre", 'C', 10, 0},
        {"rdoc", 'C', 2, 0},
        {"rnum", 'C', 40, 0},
        {"rfec", 'D', 8, 0},
        {"snumero", 'C', 40, 0},
        {"sfecha", 'D', 8, 0},
        {"ruc", 'C', 15, 0},
        {"rs", 'C', 60, 0},
        {"tipo", 'C', 1, 0},
        {"tdoci", 'C', 1, 0},
        {"mpago", 'C', 3, 0},
        {"ape1", 'C', 20, 0},
        {"ape2", 'C', 20, 0},
        {"nombre", 'C', 20, 0},
        {"tbien", 'C', 1, 0},
    };
    layout.templateWidths = templateWidthsUpTo(static_cast<int>(layout.columns.size()));
    return layout;
}

RegisterLayout makeSalesRegister() {
    RegisterLayout layout;
    layout.workbookBase = "ventaAPP";
    layout.shellParameter = "ventaapp";
    layout.workTable = "ventaxls";
    layout.monthField = "mesv";
    // Columns A to AI, noted as above; no columns for the second document (snumero, sfecha
    // stay blank) nor for the type of goods.
    layout.columns = {
        {"Vou.Origen ", "t", NumberRule::TwoDigits, FieldRule::Text},  // A 11
        {"Vou.Numero ", "vou", NumberRule::Whole, FieldRule::Number},  // B 11
        {"Vou.Fecha ", "fecha", NumberRule::Decimals2, FieldRule::DateAndMonth},  // C 10
        {"Doc ", "doc", NumberRule::TwoDigits, FieldRule::Text},  // D 4
        {"Numero ", "numero", NumberRule::Whole, FieldRule::Text},  // E 7
        {"Fec.Doc ", "fechad", NumberRule::Decimals2, FieldRule::Date},  // F 8
        {"Fec.Venc.", "fechav", NumberRule::Decimals2, FieldRule::Date},  // G 9
        {"Codigo  ", "codigo", NumberRule::Whole, FieldRule::UpperText},  // H 8
        {"Valor Exp.  ", "neto", NumberRule::Decimals2, FieldRule::Number},  // I 12
        {"B.Imponible ", "neto2", NumberRule::Decimals2, FieldRule::Number},  // J 12
        {"Inafecto    ", "neto3", NumberRule::Decimals2, FieldRule::Number},  // K 12
        {"Exonerado   ", "neto4", NumberRule::Decimals2, FieldRule::Number},  // L 12
        {"I.S.C.      ", "neto5", NumberRule::Decimals2, FieldRule::Number},  // M 12
        {"IGV         ", "igv", NumberRule::Decimals2, FieldRule::Number},  // N 12
        {"OTROS TRIB.", "neto6", NumberRule::Decimals2, FieldRule::Number},  // O 11
        {"Moneda ", "moneda", NumberRule::Decimals2, FieldRule::UpperText},  // P 7
        {"TC   ", "tc", NumberRule::Decimals7, FieldRule::Number},  // Q 5
        {"Glosa", "glosa", NumberRule::Decimals2, FieldRule::Text},  // R 5
        {"Cta Ingreso   ", "ctaing", NumberRule::Whole, FieldRule::Text},  // S 14
        {"Cta IGV       ", "ctaimp", NumberRule::Whole, FieldRule::Text},  // T 14
        {"Cta O. Trib.  ", "ctaotr", NumberRule::Whole, FieldRule::Text},  // U 14
        {"Cta x Cobrar  ", "ctatot", NumberRule::Whole, FieldRule::Text},  // V 14
        {"C.Costo     ", "cc", NumberRule::Whole, FieldRule::UpperText},  // W 12
        {"Presupuesto ", "pre", NumberRule::Whole, FieldRule::UpperText},  // X 12
        {"R.Doc ", "rdoc", NumberRule::TwoDigits, FieldRule::Text},  // Y 6
        {"R.numero  ", "rnum", NumberRule::Whole, FieldRule::Text},  // Z 10
        {"R.Fecha  ", "rfec", NumberRule::Decimals2, FieldRule::Date},  // AA 9
        {"RUC        ", "ruc", NumberRule::Whole, FieldRule::Text},  // AB 11
        {"R.Social", "rs", NumberRule::Decimals2, FieldRule::Text},  // AC 8
        {"Tipo", "tipo", NumberRule::Whole, FieldRule::Text},  // AD 4
        {"Tip.Doc.Iden", "tdoci", NumberRule::Whole, FieldRule::Text},  // AE 12
        {"Medio de Pago", "mpago", NumberRule::Whole, FieldRule::Text},  // AF 13
        {"Apellido 1   ", "ape1", NumberRule::Decimals2, FieldRule::Text},  // AG 13
        {"Apellido 2   ", "ape2", NumberRule::Decimals2, FieldRule::Text},  // AH 13
        {"Nombre       ", "nombre", NumberRule::Decimals2, FieldRule::Text},  // AI 13
    };
    layout.structure = {
        {"mesv", 'C', 2, 0},
        {"t", 'C', 2, 0},
        {"vou", 'N', 5, 0},
        {"fecha", 'D', 8, 0},
        {"doc", 'C', 2, 0},
        {"numero", 'C', 40, 0},
        {"fechad", 'D', 8, 0},
        {"fechav", 'D', 8, 0},
        {"codigo", 'C', 15, 0},
        {"neto", 'N', 17, 2},
        {"neto2", 'N', 17, 2},
        {"neto3", 'N', 17, 2},
        {"neto4", 'N', 17, 2},
        {"neto5", 'N', 17, 2},
        {"igv", 'N', 17, 2},
        {"neto6", 'N', 17, 2},
        {"moneda", 'C', 1, 0},
        {"tc", 'N', 12, 7},
        {"glosa", 'C', 60, 0},
        {"ctaing", 'C', 10, 0},
        {"ctaimp", 'C', 10, 0},
        {"ctaotr", 'C', 10, 0},
        {"ctatot", 'C', 10, 0},
        {"cc", 'C', 10, 0},
        {"pre", 'C', 10, 0},
        {"rdoc", 'C', 2, 0},
        {"rnum", 'C', 40, 0},
        {"rfec", 'D', 8, 0},
        {"snumero", 'C', 40, 0},
        {"sfecha", 'D', 8, 0},
        {"ruc", 'C', 15, 0},
        {"rs", 'C', 60, 0},
        {"tipo", 'C', 1, 0},
        {"tdoci", 'C', 1, 0},
        {"mpago", 'C', 3, 0},
        {"ape1", 'C', 20, 0},
        {"ape2", 'C', 20, 0},
        {"nombre", 'C', 20, 0},
    };
    layout.templateWidths = templateWidthsUpTo(static_cast<int>(layout.columns.size()));
    return layout;
}

}  // namespace

const RegisterLayout& purchaseRegister() {
    static const RegisterLayout layout = makePurchaseRegister();
    return layout;
}

const RegisterLayout& salesRegister() {
    static const RegisterLayout layout = makeSalesRegister();
    return layout;
}

const RegisterLayout* registerOf(std::string_view workTable) {
    for (const RegisterLayout* layout : {&purchaseRegister(), &salesRegister()})
        if (rt::equalsIgnoringCase(layout->workTable, workTable)) return layout;
    return nullptr;
}

std::string columnOf(const RegisterLayout& layout, std::string_view field) {
    for (std::size_t c = 0; c < layout.columns.size(); ++c)
        if (rt::equalsIgnoringCase(layout.columns[c].field, field)) return columnLetters(static_cast<int>(c) + 1);
    return {};
}

std::string columnLetters(int column) {
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

}  // namespace dalvo
