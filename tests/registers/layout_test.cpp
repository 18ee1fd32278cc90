#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "registers/register_layout.h"

namespace {

using dalvo::FieldRule;
using dalvo::NumberRule;
using dalvo::RegisterLayout;

struct RegisterCase {
    const char* name;
    const RegisterLayout& (*layout)();
    std::size_t columnCount;
    std::size_t fieldCount;
    // Column letters of the amount columns and the fields they fill.
    std::vector<std::pair<std::string, std::string>> amounts;
};

std::vector<RegisterCase> registers() {
    return {
        {"purchase", dalvo::purchaseRegister, 40, 41,
         {{"I", "neto"}, {"J", "neto2"}, {"K", "neto5"}, {"L", "neto6"}, {"M", "neto8"},
          {"N", "igv"}, {"O", "neto3"}, {"P", "neto4"}, {"Q", "neto7"}}},
        {"sales", dalvo::salesRegister, 35, 38,
         {{"I", "neto"}, {"J", "neto2"}, {"K", "neto3"}, {"L", "neto4"}, {"M", "neto5"},
          {"N", "igv"}, {"O", "neto6"}}},
    };
}

int columnNumber(const std::string& letters) {
    int n = 0;
    for (char c : letters) n = n * 26 + (c - 'A' + 1);
    return n;
}

const dbf::Field* findField(const RegisterLayout& layout, std::string_view name) {
    for (const auto& f : layout.structure)
        if (f.name == name) return &f;
    return nullptr;
}

// Each column has a header of its own and fills a field of its own, so that
// the header row names every field the import fills and no two columns can be
// taken for one another.
TEST(RegisterLayout, HeadersAndFieldsStandOneToOne) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const RegisterLayout& layout = r.layout();
        ASSERT_EQ(layout.columns.size(), r.columnCount);
        std::set<std::string_view> headers;
        std::set<std::string_view> fields;
        for (const auto& column : layout.columns) {
            EXPECT_FALSE(column.header.empty()) << column.field;
            EXPECT_TRUE(headers.insert(column.header).second) << "\"" << column.header << "\" twice";
            EXPECT_TRUE(fields.insert(column.field).second) << column.field << " twice";
        }
    }
}

TEST(RegisterLayout, HeaderTextsKeepInnerAndTrailingBlanks) {
    const auto& p = dalvo::purchaseRegister().columns;
    const auto& s = dalvo::salesRegister().columns;
    EXPECT_EQ(p[7].header, "Codigo  ");
    EXPECT_EQ(p[9].header, "B.I.O.G.y E. y NO GRA. (B) ");
    EXPECT_EQ(p[12].header, "I.S.C.   ");
    EXPECT_EQ(p[19].header, "Glosa");
    EXPECT_EQ(p[39].header, "T.Bien       ");
    EXPECT_EQ(s[13].header, "IGV         ");
    EXPECT_EQ(s[18].header, "Cta Ingreso   ");
    EXPECT_EQ(s[21].header, "Cta x Cobrar  ");
    EXPECT_EQ(s[34].header, "Nombre       ");
}

// A number typed into a column becomes text by the column's rule: codes,
// accounts and identifiers take the whole number, two-character codes keep a
// leading zero, the exchange rate its seven decimals, and every other column
// two decimals. Both registers give a field the same rule.
TEST(RegisterLayout, NumberRulesByField) {
    const std::map<std::string, NumberRule> special = {
        {"vou", NumberRule::Whole},    {"numero", NumberRule::Whole},  {"codigo", NumberRule::Whole},
        {"ctagto", NumberRule::Whole}, {"ctaing", NumberRule::Whole},  {"ctaimp", NumberRule::Whole},
        {"ctaotr", NumberRule::Whole}, {"ctatot", NumberRule::Whole},  {"cc", NumberRule::Whole},
        {"pre", NumberRule::Whole},    {"rnum", NumberRule::Whole},    {"snumero", NumberRule::Whole},
        {"ruc", NumberRule::Whole},    {"tipo", NumberRule::Whole},    {"tdoci", NumberRule::Whole},
        {"mpago", NumberRule::Whole},  {"t", NumberRule::TwoDigits},   {"doc", NumberRule::TwoDigits},
        {"rdoc", NumberRule::TwoDigits}, {"tc", NumberRule::Decimals7}};
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        for (const auto& column : r.layout().columns) {
            const std::string field(column.field);
            const NumberRule expected = special.count(field) ? special.at(field) : NumberRule::Decimals2;
            EXPECT_EQ(column.numberRule, expected) << field;
        }
    }
}

TEST(RegisterLayout, FieldRulesByField) {
    const std::map<std::string, FieldRule> special = {
        {"vou", FieldRule::Number},     {"fecha", FieldRule::DateAndMonth}, {"fechad", FieldRule::Date},
        {"fechav", FieldRule::Date},    {"rfec", FieldRule::Date},          {"sfecha", FieldRule::Date},
        {"codigo", FieldRule::UpperText}, {"moneda", FieldRule::UpperText}, {"cc", FieldRule::UpperText},
        {"pre", FieldRule::UpperText},  {"tc", FieldRule::Number}};
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        for (const auto& column : r.layout().columns) {
            const std::string field(column.field);
            FieldRule expected = FieldRule::Text;
            if (special.count(field)) expected = special.at(field);
            if (field.rfind("neto", 0) == 0 || field == "igv") expected = FieldRule::Number;
            EXPECT_EQ(column.fieldRule, expected) << field;
        }
    }
}

TEST(RegisterLayout, AmountColumnsFillTheirFields) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        for (const auto& [letters, field] : r.amounts)
            EXPECT_EQ(r.layout().columns[columnNumber(letters) - 1].field, field) << letters;
    }
}

TEST(RegisterLayout, EveryColumnFillsAFieldOfTheWorkTableOnce) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const RegisterLayout& layout = r.layout();
        EXPECT_EQ(layout.structure.size(), r.fieldCount);
        std::set<std::string> filled;
        for (const auto& column : layout.columns) {
            EXPECT_NE(findField(layout, column.field), nullptr) << column.field;
            EXPECT_TRUE(filled.insert(std::string(column.field)).second) << column.field << " twice";
        }
        // Fields that no column fills: the month text, and in sales the second document.
        std::set<std::string> unfilled;
        for (const auto& f : layout.structure)
            if (!filled.count(f.name)) unfilled.insert(f.name);
        const std::set<std::string> expected =
            r.fieldCount == 41 ? std::set<std::string>{"mesv"} : std::set<std::string>{"mesv", "snumero", "sfecha"};
        EXPECT_EQ(unfilled, expected);
        EXPECT_EQ(layout.monthField, "mesv");
    }
}

int decimalsOf(NumberRule rule) {
    switch (rule) {
        case NumberRule::Decimals2: return 2;
        case NumberRule::Decimals7: return 7;
        default: return 0;
    }
}

// Every field takes what the import writes into it: dates into date fields,
// a number rounded to the column's decimals into a number field of as many
// decimals, a two-character code into at least two characters, the month
// text into a two-character month field standing first.
TEST(RegisterLayout, FieldsFitTheValuesTheImportWrites) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const RegisterLayout& layout = r.layout();
        ASSERT_FALSE(layout.structure.empty());
        EXPECT_EQ(layout.structure.front().name, layout.monthField);
        EXPECT_EQ(layout.structure.front().type, 'C');
        EXPECT_EQ(layout.structure.front().width, 2);
        std::set<std::string> names;
        for (const auto& f : layout.structure) {
            EXPECT_LE(f.name.size(), 10u) << f.name;
            EXPECT_TRUE(names.insert(f.name).second) << f.name << " twice";
        }
        for (const auto& column : layout.columns) {
            const dbf::Field* f = findField(layout, column.field);
            ASSERT_NE(f, nullptr) << column.field;
            switch (column.fieldRule) {
                case FieldRule::Date:
                case FieldRule::DateAndMonth:
                    EXPECT_EQ(f->type, 'D') << f->name;
                    EXPECT_EQ(f->width, 8) << f->name;
                    break;
                case FieldRule::Number:
                    EXPECT_EQ(f->type, 'N') << f->name;
                    EXPECT_EQ(f->decimals, decimalsOf(column.numberRule)) << f->name;
                    // At least a whole digit beside the point and the decimals.
                    EXPECT_GE(f->width, f->decimals + (f->decimals ? 2 : 1)) << f->name;
                    break;
                case FieldRule::Text:
                case FieldRule::UpperText:
                    EXPECT_EQ(f->type, 'C') << f->name;
                    if (column.numberRule == NumberRule::TwoDigits) {
                        EXPECT_GE(f->width, 2) << f->name;
                    }
                    break;
            }
        }
    }
}

// The amounts, the exchange rate and the voucher number keep the places the
// company database and the review show.
TEST(RegisterLayout, NumberFieldAnchors) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        for (const auto& f : r.layout().structure) {
            if (f.type != 'N') continue;
            const std::pair<int, int> places{f.width, f.decimals};
            if (f.name == "vou")
                EXPECT_EQ(places, std::make_pair(5, 0));
            else if (f.name == "tc")
                EXPECT_EQ(places, std::make_pair(12, 7));
            else
                EXPECT_EQ(places, std::make_pair(17, 2)) << f.name;
        }
    }
}

// The sales work table is the purchase one less neto7, neto8 and tbien, with
// ctaing in place of ctagto, field for field of the same type and size.
TEST(RegisterLayout, SalesWorkTableIsThePurchaseOneLessItsOwnFields) {
    const auto& p = dalvo::purchaseRegister().structure;
    ASSERT_EQ(p.size(), 41u);
    std::vector<dbf::Field> sales;
    for (dbf::Field f : p) {
        if (f.name == "neto7" || f.name == "neto8" || f.name == "tbien") continue;
        if (f.name == "ctagto") f.name = "ctaing";
        sales.push_back(f);
    }
    const auto& s = dalvo::salesRegister().structure;
    ASSERT_EQ(s.size(), sales.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].name, sales[i].name) << i;
        EXPECT_EQ(s[i].type, sales[i].type) << s[i].name;
        EXPECT_EQ(s[i].width, sales[i].width) << s[i].name;
        EXPECT_EQ(s[i].decimals, sales[i].decimals) << s[i].name;
    }
}

// The work table keeps the amounts in one order, whatever order the
// workbook's columns give them.
TEST(RegisterLayout, WorkTableOrdersTheAmounts) {
    const std::vector<std::string> order = {"neto", "neto2", "neto3", "neto4", "neto5",
                                            "igv",  "neto6", "neto7", "neto8"};
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const auto& structure = r.layout().structure;
        std::vector<std::string> amounts;
        for (const auto& f : structure)
            if (f.name.rfind("neto", 0) == 0 || f.name == "igv") amounts.push_back(f.name);
        std::vector<std::string> expected(order.begin(), order.begin() + static_cast<long>(r.amounts.size()));
        EXPECT_EQ(amounts, expected);
        // Together, right after the person's code.
        EXPECT_EQ(structure[8].name, "codigo");
        EXPECT_EQ(structure[9].name, "neto");
    }
}

// The review shows the month, then the workbook's columns in the workbook's
// order, each by the field it fills; the second document of sales and the
// type of goods are not shown.
TEST(RegisterLayout, ReviewFollowsTheWorkbookColumns) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const RegisterLayout& layout = r.layout();
        std::vector<std::string_view> expected = {layout.monthField};
        for (const auto& column : layout.columns)
            if (column.field != "tbien") expected.push_back(column.field);
        std::vector<std::string_view> shown;
        for (const auto& column : layout.reviewColumns) {
            EXPECT_FALSE(column.header.empty()) << column.field;
            shown.push_back(column.field);
        }
        EXPECT_EQ(shown, expected);
    }
}

TEST(RegisterLayout, Names) {
    const auto& p = dalvo::purchaseRegister();
    const auto& s = dalvo::salesRegister();
    EXPECT_EQ(p.workbookBase, "compraAPP");
    EXPECT_EQ(p.workTable, "compraxls");
    EXPECT_EQ(p.shellParameter, "compraAPP");
    EXPECT_EQ(s.workbookBase, "ventaAPP");
    EXPECT_EQ(s.workTable, "ventaxls");
    EXPECT_EQ(s.shellParameter, "ventaapp");
}

// Width of each column in the template: 0 fitted, -1 default, else the width.
std::map<int, double> widthsOf(const RegisterLayout& layout) {
    std::map<int, double> widths;
    int previous = 0;
    for (const auto& w : layout.templateWidths) {
        EXPECT_GT(w.column, previous) << "widths in ascending column order";
        previous = w.column;
        widths[w.column] = w.fitted ? 0 : w.width;
    }
    return widths;
}

TEST(RegisterLayout, TemplateWidthsFollowColumnNumbers) {
    std::map<int, double> expected;
    for (int c : {1, 2, 3, 18, 19}) expected[c] = 0;
    for (int c = 4; c <= 9; ++c) expected[c] = 10;
    expected[11] = 10;
    expected[14] = 15;
    expected[15] = 10;
    expected[17] = 10;
    expected[20] = 30;
    // 10, 12, 13 and 16 keep the default width: not listed.
    for (int c = 21; c <= 40; ++c) expected[c] = 0;
    EXPECT_EQ(widthsOf(dalvo::purchaseRegister()), expected);

    for (int c = 36; c <= 40; ++c) expected.erase(c);
    const auto sales = widthsOf(dalvo::salesRegister());
    EXPECT_EQ(sales, expected);
    // In the sales layout width 30 is the IGV account's; the description is fitted.
    EXPECT_EQ(dalvo::salesRegister().columns[19].field, "ctaimp");
    EXPECT_EQ(sales.at(20), 30);
    EXPECT_EQ(dalvo::salesRegister().columns[17].field, "glosa");
    EXPECT_EQ(sales.at(18), 0);
}

TEST(RegisterLayout, ColumnLetters) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "A"},   {2, "B"},   {26, "Z"},   {27, "AA"},  {35, "AI"},
        {40, "AN"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, letters] : cases) EXPECT_EQ(dalvo::columnLetters(n), letters) << n;
}

}  // namespace
