/*
 * Checks the purchase and sales review column tables against their register layouts. The
 * parameterized test finds each column's field by case-insensitive name, checks the field's type
 * against the column's display rule, and requires that every field of the layout be either shown
 * once or listed as left out, never both. Further tests fix headers and fields at known positions,
 * including headers padded with blanks, and the picture each rule uses.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "registers/register_layout.h"
#include "ui/review_columns.h"

namespace {

using dalvo::ReviewColumn;
using dalvo::ReviewRule;

// Names match when equal in length and letter by letter ignoring case; a name not in the structure
// gives nullptr.
const dbf::Field* fieldOf(const dalvo::RegisterLayout& layout, std::string_view name) {
    for (const dbf::Field& field : layout.structure)
        if (field.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), field.name.begin(),
                       [](char a, char b) { return std::toupper(a) == std::toupper(b); }))
            return &field;
    return nullptr;
}

// count is the number of columns expected; notShown holds lower-case names of fields the table
// leaves out.
struct TableCase {
    const char* name;
    const std::vector<ReviewColumn>& (*columns)();
    const dalvo::RegisterLayout& (*layout)();
    std::size_t count;
    std::set<std::string> notShown;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ReviewColumnTable : public testing::TestWithParam<TableCase> {};

TEST_P(ReviewColumnTable, EveryColumnShowsAFieldOfItsWorkTableByTheRuleOfItsType) {
    const TableCase& c = GetParam();
    const auto& columns = c.columns();
    ASSERT_EQ(columns.size(), c.count);
    std::set<std::string> shown;
    for (const ReviewColumn& column : columns) {
        const dbf::Field* field = fieldOf(c.layout(), column.field);
        ASSERT_NE(field, nullptr) << column.field;
        // insert reports false when the field was already inserted, catching a field shown twice.
        EXPECT_TRUE(shown.insert(std::string(column.field)).second) << column.field << " shown twice";
        // Date needs a 'D' field and Amount an 'N' field with two decimals; VoucherNumber and
        // ExchangeRate are each tied to one field, and AsStored needs a 'C' field.
        switch (column.rule) {
            case ReviewRule::Date: EXPECT_EQ(field->type, 'D') << column.field; break;
            case ReviewRule::Amount:
                EXPECT_EQ(field->type, 'N') << column.field;
                EXPECT_EQ(field->decimals, 2) << column.field;
                break;
            case ReviewRule::VoucherNumber: EXPECT_EQ(column.field, "vou"); break;
            case ReviewRule::ExchangeRate: EXPECT_EQ(column.field, "tc"); break;
            case ReviewRule::AsStored: EXPECT_EQ(field->type, 'C') << column.field; break;
        }
    }
    // Every field of the work table is shown but those left out.
    for (const dbf::Field& field : c.layout().structure) {
        std::string lower;
        // Lower-cased so structure names compare with the lower-case names the columns use.
        for (char ch : field.name) lower += static_cast<char>(std::tolower(ch));
        // The sum is nonzero when the field is shown or left out and the product is zero when not
        // both; for "tbien" in purchase, 0 + 1 and 0 * 1 pass.
        EXPECT_NE(shown.count(lower) + c.notShown.count(lower), 0u) << lower;
        EXPECT_EQ(shown.count(lower) * c.notShown.count(lower), 0u) << lower;
    }
    // Both registers begin with the same nine headers, with fecha third from zero and fechad
    // sixth.
    const std::vector<std::string_view> firstNine = {"Mes",    "O.",        "Vou",           "Fecha", "Doc",
                                                     "Numero", "F.Emision", "F.Vencimiento", "Codigo"};
    for (std::size_t i = 0; i < firstNine.size(); ++i) EXPECT_EQ(columns[i].header, firstNine[i]);
    EXPECT_EQ(columns[3].field, "fecha");
    EXPECT_EQ(columns[6].field, "fechad");
    // Trailing blanks pad these headers and are compared exactly.
    const std::vector<std::string_view> lastThree = {"Apellido 1 ", "Apellido 2 ", "Nombre     "};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(columns[columns.size() - 3 + i].header, lastThree[i]);
}

INSTANTIATE_TEST_SUITE_P(Registers, ReviewColumnTable,
                         testing::Values(TableCase{"Purchase", dalvo::purchaseReviewColumns, dalvo::purchaseRegister,
                                                   40, {"tbien"}},
                                         TableCase{"Sales", dalvo::salesReviewColumns, dalvo::salesRegister, 36,
                                                   {"snumero", "sfecha"}}),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// Purchase amount columns take indexes 9 to 17, right after the nine shared ones, each under the
// Amount rule.
TEST(ReviewColumnTable, PurchaseAmountsFollowTheWorkbookColumnsItoQ) {
    const auto& columns = dalvo::purchaseReviewColumns();
    const std::vector<std::pair<std::string_view, std::string_view>> amounts = {
        {"B.I.O.G.(a)", "neto"}, {"B.I.O.G.no G.(b)", "neto2"}, {"B.I.O.G.sin D.C.F(c)", "neto5"},
        {"Ad.no Grav.", "neto6"}, {"I.S.C.", "neto8"},           {"I.G.V.(a)", "igv"},
        {"I.G.V.(b)", "neto3"},  {"I.G.V.(c)", "neto4"},         {"Otr.Trib.", "neto7"}};
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        EXPECT_EQ(columns[9 + i].header, amounts[i].first);
        EXPECT_EQ(columns[9 + i].field, amounts[i].second);
        EXPECT_EQ(columns[9 + i].rule, ReviewRule::Amount);
    }
    EXPECT_EQ(columns[24].header, "Cta x Pagar");
    EXPECT_EQ(columns[35].header, "Tip.Doc:Iden");
}

TEST(ReviewColumnTable, SalesHeadersKeepTheirBlanks) {
    const auto& columns = dalvo::salesReviewColumns();
    // Sales amount headers are padded with blanks to ten characters, all but the last.
    const std::vector<std::pair<std::string_view, std::string_view>> amounts = {
        {"Val.Exp.  ", "neto"},  {"B.Imp.    ", "neto2"}, {"Inafecto  ", "neto3"}, {"Exonerado ", "neto4"},
        {"I.S.C.    ", "neto5"}, {"I.G.V.    ", "igv"},   {"Otr.Trib.", "neto6"}};
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        EXPECT_EQ(columns[9 + i].header, amounts[i].first);
        EXPECT_EQ(columns[9 + i].field, amounts[i].second);
    }
    EXPECT_EQ(columns[19].header, "Cta Ing");
    EXPECT_EQ(columns[19].field, "ctaing");
    EXPECT_EQ(columns[22].header, "Cta x Cobrar");
}

// AsStored has no picture, unlike the other four rules.
TEST(ReviewColumnTable, PicturesOfTheRules) {
    EXPECT_EQ(dalvo::reviewPicture(ReviewRule::Date), "99/99/99");
    EXPECT_EQ(dalvo::reviewPicture(ReviewRule::Amount), "@Z 99,999,999.99");
    EXPECT_EQ(dalvo::reviewPicture(ReviewRule::VoucherNumber), "@Z 9999");
    EXPECT_EQ(dalvo::reviewPicture(ReviewRule::ExchangeRate), "@Z 9999.9999");
    EXPECT_EQ(dalvo::reviewPicture(ReviewRule::AsStored), "");
}

}  // namespace
