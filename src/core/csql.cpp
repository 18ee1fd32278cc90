/*
 * Sends each statement to the open company database, taking one of two paths depending on whether
 * it reads. A query needs OCOMANDO to be set, and any failure goes to the error handler as fatal.
 * Its result set replaces ODBF. Any other statement is skipped when there is no command, and its
 * failure is swallowed. In both paths BoundStatement sets the text and clears the parameters
 * before binding, then clears them again on scope exit, including when Execute throws, so one
 * call's values never reach the next.
 */
#include "core/csql.h"

namespace dalvo {

bool isQuery(std::string_view statement) {
    static constexpr std::string_view kSelect = "SELECT";
    // Only a prefix is checked, with no leading blanks allowed: "select * from t" and "SELECTED"
    // pass, but " SELECT" and "SEL" fail.
    if (statement.size() < kSelect.size()) return false;
    for (std::size_t i = 0; i < kSelect.size(); ++i) {
        char c = statement[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kSelect[i]) return false;
    }
    return true;
}

namespace {

// Every call starts from a command with no values bound and leaves none behind.
class BoundStatement {
public:
    BoundStatement(ado::Command& command, std::string_view text) : command_(command) {
        command_.setCommandText(std::string(text));
        command_.clearParameters();
    }
    ~BoundStatement() { command_.clearParameters(); }
    BoundStatement(const BoundStatement&) = delete;
    BoundStatement& operator=(const BoundStatement&) = delete;

    void bind(const std::vector<ado::Value>& values) {
        for (const auto& value : values) command_.appendParameter(value);
    }

private:
    ado::Command& command_;
};

}  // namespace

void CSQL(Context& ctx, std::string_view statement, const std::vector<ado::Value>& values) {
    rt::Routine routine(ctx.errors, "CSQL");
    auto command = ctx.vars.OCOMANDO;
    if (isQuery(statement)) {
        if (!command) {
            ctx.errors.fatal({rt::ErrorKind::Automation, "ADO", 1004, "No company database is open",
                              std::string(statement)});
        }
        std::shared_ptr<ado::Recordset> result;
        try {
            BoundStatement bound(*command, statement);
            bound.bind(values);
            result = command->Execute();
        } catch (const ado::Error& error) {
            ctx.errors.fatal({rt::ErrorKind::Automation, "ADO", 1004, error.what(), std::string(statement)});
        }
        ctx.vars.ODBF = result;
        // Execute leaves an empty set with BOF and EOF both true and a non-empty one on its first
        // row, so MoveFirst is called only when there are rows.
        if (!(result->Bof() && result->Eof())) result->MoveFirst();
        return;
    }
    // Any other statement: its failure is discarded and ODBF stays as it was.
    if (!command) return;
    try {
        BoundStatement bound(*command, statement);
        bound.bind(values);
        command->Execute();
    } catch (const ado::Error&) {
    }
}

}  // namespace dalvo
