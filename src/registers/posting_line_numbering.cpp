#include "registers/posting_line_numbering.h"

#include <algorithm>
#include <cstring>

#include "registers/posting_line_key.h"
#include "core/csql.h"

namespace dalvo {
namespace {

// The data version of the open company's database; none when the link gives
// none or cannot read it.
std::optional<std::int64_t> dataVersion(Context& ctx) {
    const auto& connection = ctx.vars.OCON;
    if (!connection || !connection->isOpen()) return std::nullopt;
    try {
        return connection->dataVersion();
    } catch (const ado::Error&) {
        return std::nullopt;
    }
}

// SQLite's max() over texts: byte by byte, then the shorter first.
bool textBefore(const std::string& a, const std::string& b) {
    const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return order < 0 || (order == 0 && a.size() < b.size());
}

}  // namespace

void LineNumbering::read(Context& ctx) {
    // The version is taken first: a change that comes after it shows at the
    // next look.
    const std::optional<std::int64_t> version = dataVersion(ctx);
    CSQL(ctx, kLineKeyQuery);
    ado::Value highest;
    const auto& result = ctx.vars.ODBF;
    if (result && !result->Eof()) highest = result->field("wmtv");
    highest_ = std::move(highest);
    version_ = version;
}

std::optional<std::string> LineNumbering::next(Context& ctx) {
    std::optional<std::string> counter;
    rt::retryOrDefault(ctx.errors, [&]() -> std::optional<rt::RuntimeError> {
        if (!version_ || dataVersion(ctx) != version_) read(ctx);
        counter = nextLineCounter(highest_);
        if (counter) return std::nullopt;
        // Retry reads the key again.
        forget();
        return rt::RuntimeError{rt::ErrorKind::General, "BASE", 1,
                                "The line key counter of user MOTOR has reached 99999999: no further voucher "
                                "line can be numbered, the line is not written",
                                "IV", true, true};
    });
    return counter;
}

void LineNumbering::taken(const std::string& counter) {
    // The key is "MOTOR" and the counter: its last eight characters are the
    // counter, which the query's max() now also sees. A number sorts before
    // any text there.
    const auto* highest = std::get_if<std::string>(&highest_);
    if (!highest || textBefore(*highest, counter)) highest_ = counter;
}

void LineNumbering::forget() {
    version_.reset();
    highest_ = ado::Value{};
}

}  // namespace dalvo
