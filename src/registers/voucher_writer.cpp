#include "registers/voucher_writer.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <exception>
#include <type_traits>

#include "core/csql.h"
#include "registers/posting_line_key.h"
#include "registers/posting_line_numbering.h"
#include "registers/posting_month.h"
#include "registers/posting_rounding.h"

namespace dalvo {
namespace {

// The voucher line's 47 columns, in the order their values are bound.
constexpr std::string_view kInsertLine =
    "INSERT INTO zel_vou (auser,afecha,ahora,moneda,t,mtv,vou,cuenta,debe,haber,tc,ecar,numero,"
    "mesv,doc,fecha,fechad,neto,neto2,neto3,neto4,neto5,neto6,neto7,neto8,igv,tl,rut,fechav,glosa,"
    "pre,fe,cc,rnumero,rtdoc,rfecha,rmonto,rigv,rdoc,rcoddes,rnumdes,rcodtasa,rindret,mpago,"
    "snumero,serie,sfecha) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
    "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr std::size_t kLineColumns = 47;

constexpr std::string_view kPersonBalanceD = "UPDATE zel_pc SET saldod=saldod+? WHERE rut=?";
constexpr std::string_view kPersonBalanceS = "UPDATE zel_pc SET saldos=saldos+? WHERE rut=?";
constexpr std::string_view kDocumentBalance =
    "SELECT rut, cuenta, doc, max(mesv) as mesc, numero, sum(debe-haber) as wtotal FROM zel_vou "
    "WHERE cuenta=? AND rut=? AND doc=? AND numero=? AND tc<>0 GROUP BY rut, cuenta, doc, numero";
constexpr std::string_view kSettlement =
    "UPDATE zel_vou SET mesc=? WHERE rut=? AND cuenta=? AND doc=? AND numero=?";

constexpr std::string_view kDefaultDate = "01/01/1970";

// The arguments as the writer reads them.
class Args {
public:
    explicit Args(const IvArgs& args) : args_(args) {}

    const IvArg& at(int position) const {
        static const IvArg absent;  // immutable: the shared "not passed"
        const auto index = static_cast<std::size_t>(position - 1);
        return index < args_.size() ? args_[index] : absent;
    }
    bool passed(int position) const { return !std::holds_alternative<std::monostate>(at(position)); }

    // A text argument; anything else reads as the empty text.
    std::string text(int position) const {
        if (const auto* s = std::get_if<std::string>(&at(position))) return *s;
        return {};
    }
    // A number argument; anything else reads as 0.
    double number(int position) const {
        if (const auto* d = std::get_if<double>(&at(position))) return *d;
        return 0.0;
    }

    // The argument bound as it was passed: a date as its dd/mm/yyyy text, an
    // argument not passed as a missing value.
    ado::Value value(int position) const {
        return std::visit(
            [](const auto& v) -> ado::Value {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, rt::Date>)
                    return v.toText();
                else
                    return v;
            },
            at(position));
    }

    // Text argument with a default for when it is not passed.
    ado::Value textOr(int position, std::string_view fallback) const {
        return passed(position) ? value(position) : ado::Value(std::string(fallback));
    }

    // Date argument as dd/mm/yyyy; not passed or the empty date: 01/01/1970.
    std::string dateOrDefault(int position) const {
        const auto* d = std::get_if<rt::Date>(&at(position));
        if (d && !d->empty()) return d->toText();
        if (const auto* s = std::get_if<std::string>(&at(position)); s && !s->empty()) return *s;
        return std::string(kDefaultDate);
    }

    // A text argument cut to its first `length` characters.
    ado::Value textCut(int position, std::size_t length) const {
        if (const auto* s = std::get_if<std::string>(&at(position))) return s->substr(0, std::min(length, s->size()));
        return value(position);
    }

private:
    const IvArgs& args_;
};

std::string timeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return buffer;
}

double numberOf(const ado::Value& value) {
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    return 0.0;
}

bool startsWith(const std::string& text, char c) { return !text.empty() && text.front() == c; }

// Inserts the line on the open command; true when the database took it.
bool insertLine(Context& ctx, std::string_view mmesv, const Args& a, const std::string& lineKey) {
    const auto& command = ctx.vars.OCOMANDO;
    if (!command) return false;

    std::vector<ado::Value> values;
    values.reserve(kLineColumns);
    values.emplace_back(std::string(kEntryUser));                                       // auser
    values.emplace_back(rt::Date::today().toText());                                   // afecha
    values.emplace_back(timeOfDay());                                                   // ahora
    values.push_back(a.value(iv::Currency));                                            // moneda
    values.push_back(a.textCut(iv::Origin, 2));                                         // t
    values.emplace_back(lineKey);                                                       // mtv
    values.push_back(a.value(iv::Vou));                                                 // vou
    values.push_back(a.value(iv::Account));                                             // cuenta
    values.push_back(a.value(iv::Debit));                                               // debe
    values.push_back(a.value(iv::Credit));                                              // haber
    values.emplace_back(roundHalfAway(a.number(iv::Rate), 7));                          // tc
    values.push_back(a.value(iv::Ecar));                                                // ecar
    values.push_back(a.value(iv::Number));                                              // numero
    values.emplace_back(std::string(mmesv));                                            // mesv
    values.push_back(a.value(iv::DocType));                                             // doc
    values.emplace_back(ctx.vars.WCFECHA.value_or(rt::Date()).toText());               // fecha
    values.emplace_back(a.dateOrDefault(iv::DocDate));                                  // fechad
    for (int p = iv::Neto; p <= iv::Neto8; ++p) values.push_back(a.value(p));           // neto..neto8
    values.push_back(a.value(iv::Igv));                                                 // igv
    values.push_back(a.value(iv::IgvMark));                                             // tl
    values.push_back(a.value(iv::Rut));                                                 // rut
    values.emplace_back(a.dateOrDefault(iv::DueDate));                                  // fechav
    values.push_back(a.textCut(iv::Description, 60));                                   // glosa
    values.push_back(a.value(iv::Budget));                                              // pre
    values.push_back(a.value(iv::Fe));                                                  // fe
    values.push_back(a.value(iv::CostCentre));                                          // cc
    values.push_back(a.value(iv::RefNumber));                                           // rnumero
    values.push_back(a.value(iv::RefDocType));                                          // rtdoc
    values.emplace_back(a.dateOrDefault(iv::RefDate));                                  // rfecha
    values.push_back(a.value(iv::RefAmount));                                           // rmonto
    values.push_back(a.value(iv::RefIgv));                                              // rigv
    values.push_back(a.value(iv::SecondRefDocType));                                    // rdoc
    values.push_back(a.value(iv::RCodDes));                                             // rcoddes
    values.push_back(a.value(iv::RNumDes));                                             // rnumdes
    values.push_back(a.value(iv::RCodTasa));                                            // rcodtasa
    values.push_back(a.value(iv::RIndRet));                                             // rindret
    values.push_back(a.textOr(iv::PaymentMeans, " "));                                  // mpago
    values.push_back(a.textOr(iv::SecondNumber, " "));                                  // snumero
    values.push_back(a.textOr(iv::GoodsType, " "));                                     // serie
    values.emplace_back(a.dateOrDefault(iv::SecondDate));                               // sfecha

    bool inserted = false;
    try {
        command->setCommandText(std::string(kInsertLine));
        command->clearParameters();
        for (auto& value : values) command->appendParameter(std::move(value));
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
void addToTotals(Context& ctx, const Args& a) {
    const auto& month = ctx.vars.W_MMES;
    if (!month || !isPostingMonth(*month)) return;

    const double debit = a.number(iv::Debit);
    const double credit = a.number(iv::Credit);
    const double rate = a.number(iv::Rate);
    double debitLocal, creditLocal, debitD, creditD;
    if (startsWith(a.text(iv::Currency), 'D')) {
        debitLocal = roundHalfAway(debit * rate, 2);
        creditLocal = roundHalfAway(credit * rate, 2);
        debitD = debit;
        creditD = credit;
    } else {
        debitLocal = debit;
        creditLocal = credit;
        debitD = roundHalfAway(rt::divide(debit, rate), 2);
        creditD = roundHalfAway(rt::divide(credit, rate), 2);
    }

    const std::string& mm = *month;
    const std::string statement = "UPDATE zel_plan SET debe" + mm + "=debe" + mm + "+?, haber" + mm +
                                  "=haber" + mm + "+?, debed" + mm + "=debed" + mm + "+?, haberd" +
                                  mm + "=haberd" + mm + "+? WHERE cuenta=?";
    const std::string account = a.text(iv::Account);
    CSQL(ctx, statement, {debitLocal, creditLocal, debitD, creditD, account});
    CSQL(ctx, statement, {debitLocal, creditLocal, debitD, creditD, account.substr(0, std::min<std::size_t>(2, account.size()))});
}

bool hasNonBlank(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

// The person balance and the settlement of the line's document.
void keepBalances(Context& ctx, const Args& a) {
    const double movement = a.number(iv::Debit) - a.number(iv::Credit);
    CSQL(ctx, startsWith(a.text(iv::Currency), 'D') ? kPersonBalanceD : kPersonBalanceS,
         {movement, a.value(iv::Rut)});

    CSQL(ctx, kDocumentBalance,
         {a.value(iv::Account), a.value(iv::Rut), a.value(iv::DocType), a.value(iv::Number)});
    const auto result = ctx.vars.ODBF;
    if (!result || result->Eof()) return;
    const std::string rut = a.text(iv::Rut);
    if (!hasNonBlank(std::string_view(rut).substr(0, std::min<std::size_t>(15, rut.size())))) return;
    // The amounts carry two decimals; the binary remainder of their sum is no balance.
    if (roundHalfAway(numberOf(result->field("wtotal")), 2) != 0.0) return;
    CSQL(ctx, kSettlement,
         {result->field("mesc"), result->field("rut"), result->field("cuenta"), result->field("doc"),
          result->field("numero")});
}

}  // namespace

void IV(Context& ctx, std::string_view mmesv, const IvArgs& args) {
    LineNumbering numbering;
    IV(ctx, numbering, mmesv, args);
}

void IV(Context& ctx, LineNumbering& numbering, std::string_view mmesv, const IvArgs& args) {
    rt::Routine routine(ctx.errors, "IV");
    const Args a(args);

    const auto counter = numbering.next(ctx);
    if (!counter) return;
    const std::string lineKey = std::string(kEntryUser) + *counter;

    // The account totals are the sums of the lines posted: a line the
    // database refused adds nothing to them, and takes no key.
    if (!insertLine(ctx, mmesv, a, lineKey)) return;
    numbering.taken(*counter);
    addToTotals(ctx, a);

    if (startsWith(a.text(iv::BalanceFlag), 'S') && a.number(iv::Rate) != 0.0) keepBalances(ctx, a);
}

}  // namespace dalvo
