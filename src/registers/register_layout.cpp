#include "registers/register_layout.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "platform/rt/xbase_text.h"

namespace dalvo {
namespace {

// One field of a register: the work-table field, the workbook column that
// fills it and the review column that shows it. A field without a header is
// filled by no column; one without a review header is not shown. A register
// lists its fields in the workbook's column order, which the review follows.
struct RegisterField {
    std::string_view name;
    char type;
    int width;
    int decimals;
    std::string_view header;
    NumberRule numberRule;
    FieldRule fieldRule;
    std::string_view reviewHeader;
    ReviewRule reviewRule;
};

using Fields = std::vector<RegisterField>;

constexpr NumberRule kWhole = NumberRule::Whole;
constexpr NumberRule kTwoDigits = NumberRule::TwoDigits;
constexpr NumberRule kDecimals2 = NumberRule::Decimals2;
constexpr NumberRule kDecimals7 = NumberRule::Decimals7;
constexpr FieldRule kText = FieldRule::Text;
constexpr FieldRule kUpper = FieldRule::UpperText;
constexpr FieldRule kNumber = FieldRule::Number;
constexpr FieldRule kDate = FieldRule::Date;
constexpr ReviewRule kShown = ReviewRule::AsStored;
constexpr ReviewRule kShownDate = ReviewRule::Date;
constexpr ReviewRule kAmount = ReviewRule::Amount;

// The month text of the voucher date, which no column fills.
constexpr std::string_view kMonthField = "mesv";

// The work table keeps its amount fields in this order in both registers,
// whatever order the workbook shows them in.
constexpr std::array<std::string_view, 9> kAmountFieldOrder = {"neto",  "neto2", "neto3", "neto4", "neto5",
                                                               "igv",   "neto6", "neto7", "neto8"};

// Both registers begin with the voucher, the document and the person's code.
Fields voucherAndDocument() {
    return {
        {kMonthField, 'C', 2, 0, "", kWhole, kText, "Mes", kShown},
        {"t", 'C', 2, 0, "Vou.Origen ", kTwoDigits, kText, "O.", kShown},
        {"vou", 'N', 5, 0, "Vou.Numero ", kWhole, kNumber, "Vou", ReviewRule::VoucherNumber},
        {"fecha", 'D', 8, 0, "Vou.Fecha ", kDecimals2, FieldRule::DateAndMonth, "Fecha", kShownDate},
        {"doc", 'C', 2, 0, "Doc ", kTwoDigits, kText, "Doc", kShown},
        {"numero", 'C', 40, 0, "Numero ", kWhole, kText, "Numero", kShown},
        {"fechad", 'D', 8, 0, "Fec.Doc ", kDecimals2, kDate, "F.Emision", kShownDate},
        {"fechav", 'D', 8, 0, "Fec.Venc.", kDecimals2, kDate, "F.Vencimiento", kShownDate},
        {"codigo", 'C', 15, 0, "Codigo  ", kWhole, kUpper, "Codigo", kShown},
    };
}

// After the amounts: the currency, the exchange rate and the description.
Fields currencyAndDescription() {
    return {
        {"moneda", 'C', 1, 0, "Moneda ", kDecimals2, kUpper, "M", kShown},
        {"tc", 'N', 12, 7, "TC   ", kDecimals7, kNumber, "T/C", ReviewRule::ExchangeRate},
        {"glosa", 'C', 60, 0, "Glosa", kDecimals2, kText, "Glosa", kShown},
    };
}

// An account column: ten characters, as typed.
RegisterField account(std::string_view name, std::string_view header, std::string_view reviewHeader) {
    return {name, 'C', 10, 0, header, kWhole, kText, reviewHeader, kShown};
}

// The tax accounts, between each register's own counter account and total account.
Fields taxAccounts() {
    return {
        account("ctaimp", "Cta IGV       ", "Cta Imp"),
        account("ctaotr", "Cta O. Trib.  ", "Cta O.tri."),
    };
}

// Cost centre, budget item and the referenced document.
Fields references() {
    return {
        {"cc", 'C', 10, 0, "C.Costo     ", kWhole, kUpper, "C.Costo", kShown},
        {"pre", 'C', 10, 0, "Presupuesto ", kWhole, kUpper, "Presupuesto", kShown},
        {"rdoc", 'C', 2, 0, "R.Doc ", kTwoDigits, kText, "R.Doc.", kShown},
        {"rnum", 'C', 40, 0, "R.numero  ", kWhole, kText, "R.Numero", kShown},
        {"rfec", 'D', 8, 0, "R.Fecha  ", kDecimals2, kDate, "R.Fecha", kShownDate},
    };
}

// The second document; the sales work table has its fields but no columns for them.
Fields secondDocument() {
    return {
        {"snumero", 'C', 40, 0, "D.Numero   ", kWhole, kText, "D.Numero", kShown},
        {"sfecha", 'D', 8, 0, "D.Fecha    ", kDecimals2, kDate, "D.Fecha", kShownDate},
    };
}

// The person of the document.
Fields person() {
    return {
        {"ruc", 'C', 15, 0, "RUC        ", kWhole, kText, "R.U.C.", kShown},
        {"rs", 'C', 60, 0, "R.Social", kDecimals2, kText, "R.Social", kShown},
        {"tipo", 'C', 1, 0, "Tipo", kWhole, kText, "Tipo", kShown},
        {"tdoci", 'C', 1, 0, "Tip.Doc.Iden", kWhole, kText, "Tip.Doc:Iden", kShown},
        {"mpago", 'C', 3, 0, "Medio de Pago", kWhole, kText, "Medio de Pago", kShown},
        {"ape1", 'C', 20, 0, "Apellido 1   ", kDecimals2, kText, "Apellido 1 ", kShown},
        {"ape2", 'C', 20, 0, "Apellido 2   ", kDecimals2, kText, "Apellido 2 ", kShown},
        {"nombre", 'C', 20, 0, "Nombre       ", kDecimals2, kText, "Nombre     ", kShown},
    };
}

// The same fields, filled by no column and not shown.
Fields withoutColumns(Fields fields) {
    for (RegisterField& field : fields) {
        field.header = {};
        field.reviewHeader = {};
    }
    return fields;
}

Fields joined(std::initializer_list<Fields> parts) {
    Fields all;
    for (const Fields& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An amount: seventeen places with two decimals.
RegisterField amount(std::string_view name, std::string_view header, std::string_view reviewHeader) {
    return {name, 'N', 17, 2, header, kDecimals2, kNumber, reviewHeader, kAmount};
}

Fields purchaseFields() {
    return joined({
        voucherAndDocument(),
        {
            // Columns I to Q do not follow the work table's order of the amounts.
            amount("neto", "B.I.O.G y E. (A) ", "B.I.O.G.(a)"),
            amount("neto2", "B.I.O.G.y E. y NO GRA. (B) ", "B.I.O.G.no G.(b)"),
            amount("neto5", "B.I.O.G.sin D.C.FIS(C) ", "B.I.O.G.sin D.C.F(c)"),
            amount("neto6", "AD. NO GRAV. ", "Ad.no Grav."),
            amount("neto8", "I.S.C.   ", "I.S.C."),
            amount("igv", "IGV (A)  ", "I.G.V.(a)"),
            amount("neto3", "IGV (B)  ", "I.G.V.(b)"),
            amount("neto4", "IGV (C)  ", "I.G.V.(c)"),
            amount("neto7", "OTROS TRIB.", "Otr.Trib."),
        },
        currencyAndDescription(),
        {account("ctagto", "Cta Gastos    ", "Cta Gto")},
        taxAccounts(),
        {account("ctatot", "Cta x Pagar   ", "Cta x Pagar")},
        references(),
        secondDocument(),
        person(),
        {{"tbien", 'C', 1, 0, "T.Bien       ", kDecimals2, kText, "", kShown}},
    });
}

Fields salesFields() {
    return joined({
        voucherAndDocument(),
        {
            amount("neto", "Valor Exp.  ", "Val.Exp.  "),
            amount("neto2", "B.Imponible ", "B.Imp.    "),
            amount("neto3", "Inafecto    ", "Inafecto  "),
            amount("neto4", "Exonerado   ", "Exonerado "),
            amount("neto5", "I.S.C.      ", "I.S.C.    "),
            amount("igv", "IGV         ", "I.G.V.    "),
            amount("neto6", "OTROS TRIB.", "Otr.Trib."),
        },
        currencyAndDescription(),
        {account("ctaing", "Cta Ingreso   ", "Cta Ing")},
        taxAccounts(),
        {account("ctatot", "Cta x Cobrar  ", "Cta x Cobrar")},
        references(),
        withoutColumns(secondDocument()),
        person(),
    });
}

int amountRank(std::string_view name) {
    const auto found = std::find(kAmountFieldOrder.begin(), kAmountFieldOrder.end(), name);
    return found == kAmountFieldOrder.end() ? -1 : static_cast<int>(found - kAmountFieldOrder.begin());
}

// The work table's fields: the register's fields in their order, the amounts
// together where the first of them stands, in the work table's order of
// amounts.
dbf::Structure structureOf(const Fields& fields) {
    std::vector<const RegisterField*> amounts;
    for (const RegisterField& field : fields)
        if (amountRank(field.name) >= 0) amounts.push_back(&field);
    std::sort(amounts.begin(), amounts.end(), [](const RegisterField* a, const RegisterField* b) {
        return amountRank(a->name) < amountRank(b->name);
    });
    const auto asField = [](const RegisterField& f) {
        return dbf::Field{std::string(f.name), f.type, f.width, f.decimals};
    };
    dbf::Structure structure;
    structure.reserve(fields.size());
    bool amountsPlaced = false;
    for (const RegisterField& field : fields) {
        if (amountRank(field.name) < 0) {
            structure.push_back(asField(field));
        } else if (!amountsPlaced) {
            for (const RegisterField* a : amounts) structure.push_back(asField(*a));
            amountsPlaced = true;
        }
    }
    return structure;
}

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

RegisterLayout layoutOf(std::string_view workbookBase, std::string_view shellParameter, std::string_view workTable,
                        const Fields& fields) {
    RegisterLayout layout;
    layout.workbookBase = workbookBase;
    layout.shellParameter = shellParameter;
    layout.workTable = workTable;
    layout.monthField = kMonthField;
    for (const RegisterField& field : fields) {
        if (!field.header.empty())
            layout.columns.push_back({field.header, field.name, field.numberRule, field.fieldRule});
        if (!field.reviewHeader.empty())
            layout.reviewColumns.push_back({field.reviewHeader, field.name, field.reviewRule});
    }
    layout.structure = structureOf(fields);
    layout.templateWidths = templateWidthsUpTo(static_cast<int>(layout.columns.size()));
    return layout;
}

}  // namespace

const RegisterLayout& purchaseRegister() {
    static const RegisterLayout layout = layoutOf("compraAPP", "compraAPP", "compraxls", purchaseFields());
    return layout;
}

const RegisterLayout& salesRegister() {
    static const RegisterLayout layout = layoutOf("ventaAPP", "ventaapp", "ventaxls", salesFields());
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
