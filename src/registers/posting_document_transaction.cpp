#include "registers/posting_document_transaction.h"

#include <optional>
#include <string>

namespace dalvo {
namespace {

// Rolls back a transaction left open by anything that leaves the row early
// (a failed commit has rolled back already; Quit throws through here).
class OpenTransaction {
public:
    explicit OpenTransaction(ado::Connection& connection) : connection_(connection) {}
    ~OpenTransaction() {
        if (!connection_.inTransaction()) return;
        try {
            connection_.RollbackTrans();
        } catch (const ado::Error&) {
            // the database ends the transaction itself when the connection closes
        }
    }
    OpenTransaction(const OpenTransaction&) = delete;
    OpenTransaction& operator=(const OpenTransaction&) = delete;

private:
    ado::Connection& connection_;
};

rt::RuntimeError databaseError(const ado::Error& error, const ado::Connection& connection, const char* operation) {
    rt::RuntimeError report;
    report.kind = rt::ErrorKind::General;
    report.subsystem = "ADO";
    report.canRetry = true;
    report.canDefault = true;
    report.operation = operation;
    if (error.cause() == ado::Error::Cause::Busy) {
        report.code = 3218;
        report.description = "Could not update; currently locked. The company database stayed locked by another "
                             "program for " +
                             std::to_string(connection.busyTimeout().count() / 1000) +
                             " s: the document is not posted (" + error.what() + ")";
    } else {
        report.code = 3197;
        report.description =
            std::string("The company database failed: the document is not posted (") + error.what() + ")";
    }
    return report;
}

}  // namespace

void postDocumentWhole(Context& ctx, const std::function<void()>& post) {
    const std::shared_ptr<ado::Connection> connection = ctx.vars.OCON;
    if (!connection || !connection->isOpen()) {
        post();
        return;
    }
    rt::retryOrDefault(ctx.errors, [&]() -> std::optional<rt::RuntimeError> {
        try {
            connection->BeginTrans();
        } catch (const ado::Error& error) {
            return databaseError(error, *connection, "BeginTrans");
        }
        OpenTransaction open(*connection);
        post();
        try {
            connection->CommitTrans();
        } catch (const ado::Error& error) {
            return databaseError(error, *connection, "CommitTrans");
        }
        return std::nullopt;
    });
}

}  // namespace dalvo
