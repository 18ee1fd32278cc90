// Filled register workbooks compraAPP.xlsx and ventaAPP.xlsx: the header row
// of the register's layout and a few documents of March 2016, among them a
// credit note, then a row "FIN" that ends the reading. Dates are date cells,
// amounts numbers, codes text, as a user types them.
#include <xlsxwriter.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "demo_folder.h"
#include "registers/register_layout.h"

namespace demo {

namespace {

struct Cell {
    enum Kind { Empty, Text, Number, Date } kind = Empty;
    std::string text;
    double number = 0;
    int y = 0, m = 0, d = 0;
};

Cell t(const char* s) { return Cell{Cell::Text, s, 0, 0, 0, 0}; }
Cell n(double v) { return Cell{Cell::Number, {}, v, 0, 0, 0}; }
Cell date(int y, int m, int d) { return Cell{Cell::Date, {}, 0, y, m, d}; }
Cell e() { return Cell{}; }

using Row = std::vector<Cell>;

std::vector<Row> purchaseRows() {
    return {
        // A-H: origin, voucher, date, doc, number, doc date, due date, supplier code
        // I-Q: base A, base B, base C, not taxed, ISC, IGV A, IGV B, IGV C, other taxes
        // R-AE: currency, rate, description, accounts, cost centre, budget, reference, second document
        // AF-AN: RUC, name, type, id type, payment means, surnames, name, type of goods
        {t("02"), n(1), date(2016, 3, 5), t("01"), t("F001-000123"), date(2016, 3, 5), date(2016, 4, 4), t("P0001"),
         n(1000), n(0), n(0), n(0), n(0), n(180), n(0), n(0), n(0),
         t("S"), n(1), t("Compra de mercaderías"), t("6011"), t("4011"), e(), t("4212"), t("ADM"), t("P01"), e(), e(), e(), e(), e(),
         t("20100070970"), t("Distribuidora Andina S.A.C."), t("2"), t("6"), t("001"), e(), e(), e(), t("1")},
        {t("02"), n(2), date(2016, 3, 12), t("01"), t("E001-45"), date(2016, 3, 12), e(), t("p0003"),
         n(250), n(0), n(0), n(0), n(0), n(45), n(0), n(0), n(12.5),
         t("D"), n(3.25), t("Flete de mercaderías desde Arequipa"), t("6311"), t("4011"), t("4018"), t("4212"), e(), e(), e(), e(), e(),
         t("E001-45"), date(2016, 3, 14),
         t("10456789012"), t("Quispe Mamani Rosa"), t("1"), t("6"), t("003"), t("Quispe"), t("Mamani"), t("Rosa"), t("2")},
        {t("02"), n(3), date(2016, 3, 20), t("07"), t("FC01-000007"), date(2016, 3, 20), e(), t("P0001"),
         n(100), n(0), n(0), n(0), n(0), n(18), n(0), n(0), n(0),
         t("S"), n(1), t("Devolución de mercaderías"), t("6011"), t("4011"), e(), t("4212"), e(), e(), t("01"), t("F001-000123"),
         date(2016, 3, 5), e(), e(),
         t("20100070970"), t("Distribuidora Andina S.A.C."), t("2"), t("6"), e(), e(), e(), e(), t("1")},
        {t("FIN")},
    };
}

std::vector<Row> salesRows() {
    return {
        // A-H as purchases; I-O: export value, taxable base, not affected, exempt, ISC, IGV, other taxes
        // P-AA: currency, rate, description, accounts, cost centre, budget, reference; AB-AI: the customer
        {t("05"), n(1), date(2016, 3, 7), t("01"), t("F001-000501"), date(2016, 3, 7), date(2016, 4, 6), t("C0001"),
         n(0), n(2000), n(0), n(0), n(0), n(360), n(0),
         t("S"), n(1), t("Venta de mercaderías"), t("7011"), t("4011"), e(), t("1212"), t("VEN"), e(), e(), e(), e(),
         t("20601234567"), t("Comercial O'Higgins S.A."), t("2"), t("6"), t("001"), e(), e(), e()},
        {t("05"), n(2), date(2016, 3, 18), t("03"), t("B001-000077"), date(2016, 3, 18), e(), t("C0002"),
         n(0), n(150), n(0), n(0), n(0), n(27), n(0),
         t("D"), n(3.3), t("Venta al contado"), t("7011"), t("4011"), e(), t("1212"), e(), e(), e(), e(), e(),
         t("10412345678"), t("Núñez Peña Ángel"), t("1"), t("1"), t("008"), t("Núñez"), t("Peña"), t("Ángel")},
        {t("05"), n(3), date(2016, 3, 25), t("07"), t("FC01-000012"), date(2016, 3, 25), e(), t("C0001"),
         n(0), n(200), n(0), n(0), n(0), n(36), n(0),
         t("S"), n(1), t("Nota de crédito por descuento"), t("7011"), t("4011"), e(), t("1212"), e(), e(), t("01"),
         t("F001-000501"), date(2016, 3, 7),
         t("20601234567"), t("Comercial O'Higgins S.A."), t("2"), t("6"), e(), e(), e(), e()},
        {t("FIN")},
    };
}

// Row 1 holds the register's header texts, column A on, as the template has them.
void writeWorkbook(const std::filesystem::path& file, const dalvo::RegisterLayout& layout, const std::vector<Row>& rows) {
    lxw_workbook* wb = workbook_new(file.string().c_str());
    if (!wb) throw std::runtime_error("cannot write " + file.string());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "#,##0.00");
    for (lxw_col_t c = 0; c < layout.columns.size(); ++c) {
        const std::string header(layout.columns[c].header);
        worksheet_write_string(ws, 0, c, header.c_str(), bold);
        worksheet_set_column(ws, c, c, 14, nullptr);
    }
    lxw_row_t r = 1;
    for (const auto& row : rows) {
        for (lxw_col_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            switch (cell.kind) {
            case Cell::Text:
                worksheet_write_string(ws, r, c, cell.text.c_str(), nullptr);
                break;
            case Cell::Number:
                worksheet_write_number(ws, r, c, cell.number, c >= 8 && c <= 16 ? amount : nullptr);
                break;
            case Cell::Date: {
                lxw_datetime dt = {cell.y, cell.m, cell.d, 0, 0, 0};
                worksheet_write_datetime(ws, r, c, &dt, dateFormat);
                break;
            }
            case Cell::Empty:
                break;
            }
        }
        ++r;
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) throw std::runtime_error("cannot write " + file.string() + ": " + lxw_strerror(rc));
}

}  // namespace

void writeSampleWorkbooks(const std::filesystem::path& folder) {
    writeWorkbook(folder / "compraAPP.xlsx", dalvo::purchaseRegister(), purchaseRows());
    writeWorkbook(folder / "ventaAPP.xlsx", dalvo::salesRegister(), salesRows());
}

}  // namespace demo
