#include "registers/voucher_writer.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <exception>
#include <optional>

#include "core/csql.h"
#include "registers/posting_line_key.h"
#include "registers/posting_line_numbering.h"
#include "registers/register_dates.h"
#include "registers/posting_rounding.h"

namespace dalvo {
namespace {

using Value = ado::Value;

constexpr std::string_view kPersonBalanceD = "UPDATE zel_pc SET saldod=saldod+? WHERE rut=?";
constexpr std::string_view kPersonBalanceS = "UPDATE zel_pc SET saldos=saldos+? WHERE rut=?";
constexpr std::string_view kDocumentBalance =
    "SELECT rut, cuenta, doc, max(mesv) as mesc, numero, sum(debe-haber) as wtotal FROM zel_vou "
    "WHERE cuenta=? AND rut=? AND doc=? AND numero=? AND tc<>0 GROUP BY rut, cuenta, doc, numero";
constexpr std::string_view kSettlement =
    "UPDATE zel_vou SET mesc=? WHERE rut=? AND cuenta=? AND doc=? AND numero=?";

std::string timeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return buffer;
}

double numberOf(const Value& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    return 0.0;
}

bool startsWith(const std::string& text, char c) { return !text.empty() && text.front() == c; }

std::string firstOf(const std::string& text, std::size_t length) { return text.substr(0, std::min(length, text.size())); }

// A date left empty goes to the database as 01/01/1970.
Value dateOrDefault(const rt::Date& date) { return date.empty() ? std::string("01/01/1970") : date.toText(); }

// A text that may be left out goes as a single blank when it is.
Value textOrBlank(const std::optional<std::string>& text) { return text ? *text : std::string(" "); }

// What a line's columns are made of: the record, and what IV adds to it.
struct LineSource {
    const VoucherLine& line;
    std::string_view mmesv;
    const std::string& key;
    const std::optional<rt::Date>& voucherDate;
};

// One column of the voucher line: its name and where its value comes from.
struct LineColumn {
    std::string_view name;
    Value (*value)(const LineSource&);
};

// The voucher line's columns, in the order they are inserted.
constexpr LineColumn kLineColumns[] = {
    {"auser", [](const LineSource&) -> Value { return std::string(kEntryUser); }},
    {"afecha", [](const LineSource&) -> Value { return rt::Date::today().toText(); }},
    {"ahora", [](const LineSource&) -> Value { return timeOfDay(); }},
    {"moneda", [](const LineSource& s) -> Value { return s.line.currency; }},
    {"t", [](const LineSource& s) -> Value { return firstOf(s.line.origin, 2); }},
    {"mtv", [](const LineSource& s) -> Value { return s.key; }},
    {"vou", [](const LineSource& s) -> Value { return s.line.voucher; }},
    {"cuenta", [](const LineSource& s) -> Value { return s.line.account; }},
    {"debe", [](const LineSource& s) -> Value { return s.line.debit; }},
    {"haber", [](const LineSource& s) -> Value { return s.line.credit; }},
    {"tc", [](const LineSource& s) -> Value { return roundHalfAway(s.line.rate, 7); }},
    {"ecar", [](const LineSource& s) -> Value { return s.line.ecar; }},
    {"numero", [](const LineSource& s) -> Value { return s.line.number; }},
    {"mesv", [](const LineSource& s) -> Value { return std::string(s.mmesv); }},
    {"doc", [](const LineSource& s) -> Value { return s.line.docType; }},
    // The voucher date has no default: an empty one is written as the empty date.
    {"fecha", [](const LineSource& s) -> Value { return s.voucherDate.value_or(rt::Date()).toText(); }},
    {"fechad", [](const LineSource& s) { return dateOrDefault(s.line.docDate); }},
    {"neto", [](const LineSource& s) -> Value { return s.line.amounts.neto; }},
    {"neto2", [](const LineSource& s) -> Value { return s.line.amounts.neto2; }},
    {"neto3", [](const LineSource& s) -> Value { return s.line.amounts.neto3; }},
    {"neto4", [](const LineSource& s) -> Value { return s.line.amounts.neto4; }},
    {"neto5", [](const LineSource& s) -> Value { return s.line.amounts.neto5; }},
    {"neto6", [](const LineSource& s) -> Value { return s.line.amounts.neto6; }},
    {"neto7", [](const LineSource& s) -> Value { return s.line.amounts.neto7; }},
    {"neto8", [](const LineSource& s) -> Value { return s.line.amounts.neto8; }},
    {"igv", [](const LineSource& s) -> Value { return s.line.amounts.igv; }},
    {"tl", [](const LineSource& s) -> Value { return s.line.igvMark; }},
    {"rut", [](const LineSource& s) -> Value { return s.line.rut; }},
    {"fechav", [](const LineSource& s) { return dateOrDefault(s.line.dueDate); }},
    {"glosa", [](const LineSource& s) -> Value { return firstOf(s.line.description, 60); }},
    {"pre", [](const LineSource& s) -> Value { return s.line.budget; }},
    {"fe", [](const LineSource& s) -> Value { return s.line.fe; }},
    {"cc", [](const LineSource& s) -> Value { return s.line.costCentre; }},
    {"rnumero", [](const LineSource& s) -> Value { return s.line.refNumber; }},
    {"rtdoc", [](const LineSource& s) -> Value { return s.line.refDocType; }},
    {"rfecha", [](const LineSource& s) { return dateOrDefault(s.line.refDate); }},
    {"rmonto", [](const LineSource& s) -> Value { return s.line.refAmount; }},
    {"rigv", [](const LineSource& s) -> Value { return s.line.refIgv; }},
    {"rdoc", [](const LineSource& s) -> Value { return s.line.secondRefDocType; }},
    {"rcoddes", [](const LineSource& s) -> Value { return s.line.rCodDes; }},
    {"rnumdes", [](const LineSource& s) -> Value { return s.line.rNumDes; }},
    {"rcodtasa", [](const LineSource& s) -> Value { return s.line.rCodTasa; }},
    {"rindret", [](const LineSource& s) -> Value { return s.line.rIndRet; }},
    {"mpago", [](const LineSource& s) { return textOrBlank(s.line.paymentMeans); }},
    {"snumero", [](const LineSource& s) { return textOrBlank(s.line.secondNumber); }},
    {"serie", [](const LineSource& s) { return textOrBlank(s.line.goodsType); }},
    {"sfecha", [](const LineSource& s) { return dateOrDefault(s.line.secondDate); }},
};

// The insert of the columns above, a marker each. The text is the same at
// every call, so the link prepares the statement once.
const std::string& insertStatement() {
    static const std::string text = [] {
        std::string names, markers;
        for (const auto& column : kLineColumns) {
            if (!names.empty()) {
                names += ',';
                markers += ',';
            }
            names += column.name;
            markers += '?';
        }
        return "INSERT INTO zel_vou (" + names + ") VALUES (" + markers + ")";
    }();
    return text;
}

// Inserts the line on the open command; true when the database took it.
bool insertLine(Context& ctx, std::string_view mmesv, const VoucherLine& line, const std::string& lineKey) {
    const auto& command = ctx.vars.OCOMANDO;
    if (!command) return false;

    const LineSource source{line, mmesv, lineKey, ctx.vars.WCFECHA};
    bool inserted = false;
    try {
        command->setCommandText(insertStatement());
        command->clearParameters();
        for (const auto& column : kLineColumns) command->appendParameter(column.value(source));
        command->Execute();
        inserted = true;
    } catch (const std::exception&) {
        // A line the database refuses is lost without a message.
    }
    command->clearParameters();
    return inserted;
}

// Adds the line's amounts to the posting month's totals of the account and
// of its two-digit parent.
void addToTotals(Context& ctx, const VoucherLine& line) {
    const auto& month = ctx.vars.W_MMES;
    if (!month || !isPostingMonth(*month)) return;

    double debitLocal, creditLocal, debitD, creditD;
    if (startsWith(line.currency, 'D')) {
        debitLocal = roundHalfAway(line.debit * line.rate, 2);
        creditLocal = roundHalfAway(line.credit * line.rate, 2);
        debitD = line.debit;
        creditD = line.credit;
    } else {
        debitLocal = line.debit;
        creditLocal = line.credit;
        debitD = roundHalfAway(rt::divide(line.debit, line.rate), 2);
        creditD = roundHalfAway(rt::divide(line.credit, line.rate), 2);
    }

    const std::string& mm = *month;
    const std::string statement = "UPDATE zel_plan SET debe" + mm + "=debe" + mm + "+?, haber" + mm +
                                  "=haber" + mm + "+?, debed" + mm + "=debed" + mm + "+?, haberd" +
                                  mm + "=haberd" + mm + "+? WHERE cuenta=?";
    CSQL(ctx, statement, {debitLocal, creditLocal, debitD, creditD, line.account});
    CSQL(ctx, statement, {debitLocal, creditLocal, debitD, creditD, firstOf(line.account, 2)});
}

bool hasNonBlank(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

// The person balance and the settlement of the line's document.
void keepBalances(Context& ctx, const VoucherLine& line) {
    const double movement = line.debit - line.credit;
    CSQL(ctx, startsWith(line.currency, 'D') ? kPersonBalanceD : kPersonBalanceS, {movement, line.rut});

    CSQL(ctx, kDocumentBalance, {line.account, line.rut, line.docType, line.number});
    const auto result = ctx.vars.ODBF;
    if (!result || result->Eof()) return;
    if (!hasNonBlank(firstOf(line.rut, 15))) return;
    // The amounts carry two decimals; the binary remainder of their sum is no balance.
    if (roundHalfAway(numberOf(result->field("wtotal")), 2) != 0.0) return;
    CSQL(ctx, kSettlement,
         {result->field("mesc"), result->field("rut"), result->field("cuenta"), result->field("doc"),
          result->field("numero")});
}

}  // namespace

void IV(Context& ctx, std::string_view mmesv, const VoucherLine& line) {
    LineNumbering numbering;
    IV(ctx, numbering, mmesv, line);
}

void IV(Context& ctx, LineNumbering& numbering, std::string_view mmesv, const VoucherLine& line) {
    rt::Routine routine(ctx.errors, "IV");

    const auto counter = numbering.next(ctx);
    if (!counter) return;
    const std::string lineKey = std::string(kEntryUser) + *counter;

    // The account totals are the sums of the lines posted: a line the
    // database refused adds nothing to them, and takes no key.
    if (!insertLine(ctx, mmesv, line, lineKey)) return;
    numbering.taken(*counter);
    addToTotals(ctx, line);

    if (startsWith(line.balanceFlag, 'S') && line.rate != 0.0) keepBalances(ctx, line);
}

}  // namespace dalvo
