// Filled register workbooks compraAPP.xlsx and ventaAPP.xlsx: the header row
// of the register's layout and a few documents of March 2016, among them a
// credit note, then a row "FIN" that ends the reading. Dates are date cells,
// amounts numbers, codes text, as a user types them.
#include <xlsxwriter.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demo_folder.h"
#include "registers/register_layout.h"

namespace demo {

namespace {

// One cell value tagged by its kind, and only the members of that kind are read: text for Text,
// number for Number, and y, m, d for Date. An Empty cell writes nothing.
struct Cell {
    enum Kind { Empty, Text, Number, Date } kind = Empty;
    std::string text;
    double number = 0;
    int y = 0, m = 0, d = 0;
};

// Helpers for the row tables; each sets the kind and leaves the other members zero or empty.
Cell t(const char* s) { return Cell{Cell::Text, s, 0, 0, 0, 0}; }
Cell n(double v) { return Cell{Cell::Number, {}, v, 0, 0, 0}; }
Cell date(int y, int m, int d) { return Cell{Cell::Date, {}, 0, y, m, d}; }

// A row as the cells of its fields; a field not named leaves its cell empty.
using Row = std::vector<std::pair<std::string_view, Cell>>;

// Three purchase documents in vou order, and each field name must exist in the purchase layout or
// writeWorkbook throws. A field missing from a row, such as fechav in the second document, leaves
// its cell empty. The third document's rdoc, rnum and rfec repeat the first document's number
// F001-000123 and its date.
std::vector<Row> purchaseRows() {
    return {
        {{"t", t("02")}, {"vou", n(1)}, {"fecha", date(2016, 3, 5)}, {"doc", t("01")}, {"numero", t("F001-000123")},
         {"fechad", date(2016, 3, 5)}, {"fechav", date(2016, 4, 4)}, {"codigo", t("P0001")}, {"neto", n(1000)},
         {"neto2", n(0)}, {"neto5", n(0)}, {"neto6", n(0)}, {"neto8", n(0)}, {"igv", n(180)}, {"neto3", n(0)},
         {"neto4", n(0)}, {"neto7", n(0)}, {"moneda", t("S")}, {"tc", n(1)}, {"glosa", t("Compra de mercaderías")},
         {"ctagto", t("6011")}, {"ctaimp", t("4011")}, {"ctatot", t("4212")}, {"cc", t("ADM")}, {"pre", t("P01")},
         {"ruc", t("20100070970")}, {"rs", t("Distribuidora Andina S.A.C.")}, {"tipo", t("2")}, {"tdoci", t("6")},
         {"mpago", t("001")}, {"tbien", t("1")}},
        {{"t", t("02")}, {"vou", n(2)}, {"fecha", date(2016, 3, 12)}, {"doc", t("01")}, {"numero", t("E001-45")},
         {"fechad", date(2016, 3, 12)}, {"codigo", t("p0003")}, {"neto", n(250)}, {"neto2", n(0)}, {"neto5", n(0)},
         {"neto6", n(0)}, {"neto8", n(0)}, {"igv", n(45)}, {"neto3", n(0)}, {"neto4", n(0)}, {"neto7", n(12.5)},
         {"moneda", t("D")}, {"tc", n(3.25)}, {"glosa", t("Flete de mercaderías desde Arequipa")},
         {"ctagto", t("6311")}, {"ctaimp", t("4011")}, {"ctaotr", t("4018")}, {"ctatot", t("4212")},
         {"snumero", t("E001-45")}, {"sfecha", date(2016, 3, 14)}, {"ruc", t("10456789012")},
         {"rs", t("Quispe Mamani Rosa")}, {"tipo", t("1")}, {"tdoci", t("6")}, {"mpago", t("003")},
         {"ape1", t("Quispe")}, {"ape2", t("Mamani")}, {"nombre", t("Rosa")}, {"tbien", t("2")}},
        {{"t", t("02")}, {"vou", n(3)}, {"fecha", date(2016, 3, 20)}, {"doc", t("07")}, {"numero", t("FC01-000007")},
         {"fechad", date(2016, 3, 20)}, {"codigo", t("P0001")}, {"neto", n(100)}, {"neto2", n(0)}, {"neto5", n(0)},
         {"neto6", n(0)}, {"neto8", n(0)}, {"igv", n(18)}, {"neto3", n(0)}, {"neto4", n(0)}, {"neto7", n(0)},
         {"moneda", t("S")}, {"tc", n(1)}, {"glosa", t("Devolución de mercaderías")}, {"ctagto", t("6011")},
         {"ctaimp", t("4011")}, {"ctatot", t("4212")}, {"rdoc", t("01")}, {"rnum", t("F001-000123")},
         {"rfec", date(2016, 3, 5)}, {"ruc", t("20100070970")}, {"rs", t("Distribuidora Andina S.A.C.")},
         {"tipo", t("2")}, {"tdoci", t("6")}, {"tbien", t("1")}},
    };
}

// Same shape for the sales register, with ctaing where purchases use ctagto. Again the third row's
// rdoc, rnum and rfec repeat the first row's number F001-000501 and its date.
std::vector<Row> salesRows() {
    return {
        {{"t", t("05")}, {"vou", n(1)}, {"fecha", date(2016, 3, 7)}, {"doc", t("01")}, {"numero", t("F001-000501")},
         {"fechad", date(2016, 3, 7)}, {"fechav", date(2016, 4, 6)}, {"codigo", t("C0001")}, {"neto", n(0)},
         {"neto2", n(2000)}, {"neto3", n(0)}, {"neto4", n(0)}, {"neto5", n(0)}, {"igv", n(360)}, {"neto6", n(0)},
         {"moneda", t("S")}, {"tc", n(1)}, {"glosa", t("Venta de mercaderías")}, {"ctaing", t("7011")},
         {"ctaimp", t("4011")}, {"ctatot", t("1212")}, {"cc", t("VEN")}, {"ruc", t("20601234567")},
         {"rs", t("Comercial O'Higgins S.A.")}, {"tipo", t("2")}, {"tdoci", t("6")}, {"mpago", t("001")}},
        {{"t", t("05")}, {"vou", n(2)}, {"fecha", date(2016, 3, 18)}, {"doc", t("03")}, {"numero", t("B001-000077")},
         {"fechad", date(2016, 3, 18)}, {"codigo", t("C0002")}, {"neto", n(0)}, {"neto2", n(150)}, {"neto3", n(0)},
         {"neto4", n(0)}, {"neto5", n(0)}, {"igv", n(27)}, {"neto6", n(0)}, {"moneda", t("D")}, {"tc", n(3.3)},
         {"glosa", t("Venta al contado")}, {"ctaing", t("7011")}, {"ctaimp", t("4011")}, {"ctatot", t("1212")},
         {"ruc", t("10412345678")}, {"rs", t("Núñez Peña Ángel")}, {"tipo", t("1")}, {"tdoci", t("1")},
         {"mpago", t("008")}, {"ape1", t("Núñez")}, {"ape2", t("Peña")}, {"nombre", t("Ángel")}},
        {{"t", t("05")}, {"vou", n(3)}, {"fecha", date(2016, 3, 25)}, {"doc", t("07")}, {"numero", t("FC01-000012")},
         {"fechad", date(2016, 3, 25)}, {"codigo", t("C0001")}, {"neto", n(0)}, {"neto2", n(200)}, {"neto3", n(0)},
         {"neto4", n(0)}, {"neto5", n(0)}, {"igv", n(36)}, {"neto6", n(0)}, {"moneda", t("S")}, {"tc", n(1)},
         {"glosa", t("Nota de crédito por descuento")}, {"ctaing", t("7011")}, {"ctaimp", t("4011")},
         {"ctatot", t("1212")}, {"rdoc", t("01")}, {"rnum", t("F001-000501")}, {"rfec", date(2016, 3, 7)},
         {"ruc", t("20601234567")}, {"rs", t("Comercial O'Higgins S.A.")}, {"tipo", t("2")}, {"tdoci", t("6")}},
    };
}

// Row 1 holds the register's header texts, column A on, as the template has
// them; each row's cells go to the columns of their fields; a row "FIN" ends
// the reading.
void writeWorkbook(const std::filesystem::path& file, const dalvo::RegisterLayout& layout, const std::vector<Row>& rows) {
    // workbook_new returns null when the workbook cannot be created, and the file itself is
    // written only by workbook_close.
    lxw_workbook* wb = workbook_new(file.string().c_str());
    if (!wb) throw std::runtime_error("cannot write " + file.string());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Formats belong to the workbook and are freed with it.
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "#,##0.00");
    // Headers fill row 0 in layout order, so a sheet column index equals the index into
    // layout.columns. Each column gets width 14.
    for (lxw_col_t c = 0; c < layout.columns.size(); ++c) {
        const std::string header(layout.columns[c].header);
        worksheet_write_string(ws, 0, c, header.c_str(), bold);
        worksheet_set_column(ws, c, c, 14, nullptr);
    }
    // A linear search from field name to sheet column. An unknown field throws rather than
    // dropping its value.
    const auto columnOf = [&](std::string_view field) {
        for (lxw_col_t c = 0; c < layout.columns.size(); ++c)
            if (layout.columns[c].field == field) return c;
        throw std::runtime_error("no column for the field " + std::string(field) + " in " + file.string());
    };
    // Data starts in row 1, right under the headers, and r advances once per row even when a row
    // names no fields.
    lxw_row_t r = 1;
    for (const auto& row : rows) {
        for (const auto& [field, cell] : row) {
            const lxw_col_t c = columnOf(field);
            const dalvo::RegisterColumn& column = layout.columns[c];
            // Only a number in a field the layout rules as a number with two decimals gets the
            // "#,##0.00" display; any other number keeps the default format.
            const bool isAmount =
                column.fieldRule == dalvo::FieldRule::Number && column.numberRule == dalvo::NumberRule::Decimals2;
            switch (cell.kind) {
            case Cell::Text:
                worksheet_write_string(ws, r, c, cell.text.c_str(), nullptr);
                break;
            case Cell::Number:
                worksheet_write_number(ws, r, c, cell.number, isAmount ? amount : nullptr);
                break;
            // lxw_datetime holds year, month, day, hour, minute and second, so the cell holds
            // midnight of that date, shown as for example 05/03/2016.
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
    // The marker goes in column A of the row after the last document: with three documents it
    // lands in row index 4, the fifth sheet row.
    worksheet_write_string(ws, r, 0, "FIN", nullptr);
    // Write errors surface only here, and lxw_strerror turns the code into text.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) throw std::runtime_error("cannot write " + file.string() + ": " + lxw_strerror(rc));
}

}  // namespace

// Both workbooks go into the same folder. A failure on the purchase workbook stops before the
// sales workbook is written.
void writeSampleWorkbooks(const std::filesystem::path& folder) {
    writeWorkbook(folder / "compraAPP.xlsx", dalvo::purchaseRegister(), purchaseRows());
    writeWorkbook(folder / "ventaAPP.xlsx", dalvo::salesRegister(), salesRows());
}

}  // namespace demo
