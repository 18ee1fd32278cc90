/*
 * Runs the command text on its connection. The connection supplies the cached prepared statement
 * for the text and checks that the marker count matches the bound values. A statement prepared on
 * a native SQLite handle is handed to runSqlite. Otherwise the Qt query is bound, executed and
 * read into a Recordset, with column names converted to code page 437. A busy failure inside a
 * transaction is also recorded on the connection, which makes the later commit fail.
 */
#include <QSqlError>
#include <QSqlRecord>

#include "platform/ado/ado.h"
#include "platform/ado/connection_impl.h"
#include "platform/ado/driver_error.h"
#include "platform/ado/sqlite_run.h"
#include "platform/ado/value_conversion.h"
#include "platform/win/cp437.h"

namespace ado {

// The command keeps nothing of its own between runs: prepared statements
// belong to the connection, which outlives a change of command text.
struct Command::Impl {};

Command::Command() : impl_(std::make_unique<Impl>()) {}
Command::~Command() = default;

void Command::setActiveConnection(std::shared_ptr<Connection> connection) { connection_ = std::move(connection); }

void Command::setCommandText(std::string text) { text_ = std::move(text); }

std::shared_ptr<Recordset> Command::Execute() {
    if (!connection_ || !connection_->isOpen()) throw Error("Operation is not allowed when the object is closed.");
    if (text_.empty()) throw Error("Command text was not set for the command object.");
    Connection::Impl& link = connection_->impl();
    PreparedStatement& st = link.prepared(text_);
    // Counts are checked against the program's markers before anything runs. For example, two
    // markers with one value gives "No value given for one or more required parameters."
    if (static_cast<std::size_t>(st.markers) != params_.size()) {
        throw Error(static_cast<std::size_t>(st.markers) > params_.size()
                        ? "No value given for one or more required parameters."
                        : "Too many values given for the parameters of the statement.");
    }
    if (st.stmt) return runSqlite(link, st, params_);
    QSqlQuery& q = *st.query;
    // every marker is bound anew, so nothing of the last run stays behind
    if (st.sources.empty()) {
        for (std::size_t i = 0; i < params_.size(); ++i) q.bindValue(static_cast<int>(i), toDriverValue(params_[i]));
    } else {
        for (std::size_t i = 0; i < st.sources.size(); ++i)
            q.bindValue(static_cast<int>(i), toDriverValue(params_[static_cast<std::size_t>(st.sources[i])]));
    }
    if (!q.exec()) {
        const std::string why = driverErrorText(q.lastError());
        // The query is cached on the connection for later runs, so it is released before throwing.
        q.finish();
        const Error::Cause cause = causeOfDriverText(why);
        // Only the first busy failure is kept. A refusal does not break the transaction, because
        // the commit tolerates refusals.
        if (link.transaction && cause == Error::Cause::Busy && !link.transactionBroken)
            link.transactionBroken = Error(why, cause);
        throw Error(why, cause);
    }
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
    if (q.isSelect()) {
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        columns.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) columns.push_back(win::utf8ToCp437(rec.fieldName(c).toStdString()));
        while (q.next()) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c) row.push_back(fromDriverValue(q.value(c)));
            rows.push_back(std::move(row));
        }
        // Reading rows can fail even after exec succeeded. That error carries the default Refused
        // cause.
        if (q.lastError().isValid()) {
            const std::string why = driverErrorText(q.lastError());
            q.finish();
            throw Error(why);
        }
    }
    // The rows are already copied, so finishing here frees the cached query for its next run.
    q.finish();
    return std::make_shared<Recordset>(std::move(columns), std::move(rows));
}

}  // namespace ado
