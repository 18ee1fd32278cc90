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

// Character counts of the header texts, column A first, blanks included.
const std::vector<std::size_t> kPurchaseHeaderLengths = {11, 11, 10, 4,  7,  8,  9,  8,  17, 27, 23, 13, 9,  9,
                                                         9,  9,  11, 7,  5,  5,  14, 14, 14, 14, 12, 12, 6,  10,
                                                         9,  11, 11, 11, 8,  4,  12, 13, 13, 13, 13, 13};
const std::vector<std::size_t> kSalesHeaderLengths = {11, 11, 10, 4,  7,  8, 9,  8,  12, 12, 12, 12,
                                                      12, 12, 11, 7,  5,  5, 14, 14, 14, 14, 12, 12,
                                                      6,  10, 9,  11, 8,  4, 12, 13, 13, 13, 13};

struct RegisterCase {
    const char* name;
    const RegisterLayout& (*layout)();
    const std::vector<std::size_t>* headerLengths;
    std::size_t fieldCount;
    // Column numbers of each number rule.
    std::set<int> whole, twoDigits, sevenDecimals;
    // Column letters of the amount columns and the fields they fill.
    std::vector<std::pair<std::string, std::string>> amounts;
};

std::vector<RegisterCase> registers() {
    return {
        {"purchase", dalvo::purchaseRegister, &kPurchaseHeaderLengths, 41,
         {2, 5, 8, 21, 22, 23, 24, 25, 26, 28, 30, 32, 34, 35, 36}, {1, 4, 27}, {19},
         {{"I", "neto"}, {"J", "neto2"}, {"K", "neto5"}, {"L", "neto6"}, {"M", "neto8"},
          {"N", "igv"}, {"O", "neto3"}, {"P", "neto4"}, {"Q", "neto7"}}},
        {"sales", dalvo::salesRegister, &kSalesHeaderLengths, 38,
         {2, 5, 8, 19, 20, 21, 22, 23, 24, 26, 28, 30, 31, 32}, {1, 4, 25}, {17},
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

TEST(RegisterLayout, HeaderTextsHaveTheirLengthsAndColumnCounts) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const RegisterLayout& layout = r.layout();
        ASSERT_EQ(layout.columns.size(), r.headerLengths->size());
        for (std::size_t i = 0; i < layout.columns.size(); ++i)
            EXPECT_EQ(layout.columns[i].header.size(), (*r.headerLengths)[i])
                << "column " << dalvo::columnLetters(static_cast<int>(i) + 1) << " \""
                << layout.columns[i].header << "\"";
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

TEST(RegisterLayout, NumberRulesByColumn) {
    for (const auto& r : registers()) {
        SCOPED_TRACE(r.name);
        const auto& columns = r.layout().columns;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            NumberRule expected = NumberRule::Decimals2;
            if (r.whole.count(n)) expected = NumberRule::Whole;
            if (r.twoDigits.count(n)) expected = NumberRule::TwoDigits;
            if (r.sevenDecimals.count(n)) expected = NumberRule::Decimals7;
            EXPECT_EQ(columns[i].numberRule, expected) << "column " << n;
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

TEST(RegisterLayout, WorkTableStructures) {
    struct Expected {
        const char* name;
        char type;
        int width;
        int decimals;
    };
    const std::vector<Expected> purchase = {
        {"mesv", 'C', 2, 0},    {"t", 'C', 2, 0},       {"vou", 'N', 5, 0},     {"fecha", 'D', 8, 0},
        {"doc", 'C', 2, 0},     {"numero", 'C', 40, 0}, {"fechad", 'D', 8, 0},  {"fechav", 'D', 8, 0},
        {"codigo", 'C', 15, 0}, {"neto", 'N', 17, 2},   {"neto2", 'N', 17, 2},  {"neto3", 'N', 17, 2},
        {"neto4", 'N', 17, 2},  {"neto5", 'N', 17, 2},  {"igv", 'N', 17, 2},    {"neto6", 'N', 17, 2},
        {"neto7", 'N', 17, 2},  {"neto8", 'N', 17, 2},  {"moneda", 'C', 1, 0},  {"tc", 'N', 12, 7},
        {"glosa", 'C', 60, 0},  {"ctagto", 'C', 10, 0}, {"ctaimp", 'C', 10, 0}, {"ctaotr", 'C', 10, 0},
        {"ctatot", 'C', 10, 0}, {"cc", 'C', 10, 0},     {"pre", 'C', 10, 0},    {"rdoc", 'C', 2, 0},
        {"rnum", 'C', 40, 0},   {"rfec", 'D', 8, 0},    {"snumero", 'C', 40, 0}, {"sfecha", 'D', 8, 0},
        {"ruc", 'C', 15, 0},    {"rs", 'C', 60, 0},     {"tipo", 'C', 1, 0},    {"tdoci", 'C', 1, 0},
        {"mpago", 'C', 3, 0},   {"ape1", 'C', 20, 0},   {"ape2", 'C', 20, 0},   {"nombre", 'C', 20, 0},
        {"tbien", 'C', 1, 0}};
    const auto& p = dalvo::purchaseRegister().structure;
    ASSERT_EQ(p.size(), purchase.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].name, purchase[i].name) << i;
        EXPECT_EQ(p[i].type, purchase[i].type) << purchase[i].name;
        EXPECT_EQ(p[i].width, purchase[i].width) << purchase[i].name;
        EXPECT_EQ(p[i].decimals, purchase[i].decimals) << purchase[i].name;
    }

    // Sales: the purchase fields less neto7, neto8 and tbien, with ctaing for ctagto.
    std::vector<std::string> sales;
    for (const auto& e : purchase) {
        const std::string name = e.name;
        if (name == "neto7" || name == "neto8" || name == "tbien") continue;
        sales.push_back(name == "ctagto" ? "ctaing" : name);
    }
    const auto& s = dalvo::salesRegister().structure;
    ASSERT_EQ(s.size(), sales.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].name, sales[i]) << i;
        const std::string same = s[i].name == "ctaing" ? "ctagto" : s[i].name;
        const dbf::Field* f = findField(dalvo::purchaseRegister(), same);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(s[i].type, f->type) << s[i].name;
        EXPECT_EQ(s[i].width, f->width) << s[i].name;
        EXPECT_EQ(s[i].decimals, f->decimals) << s[i].name;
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
