#pragma once
// What the system's routines are given: the process-wide variables (under the
// names the program has always used for them) and the platform services.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ado/ado.h"
#include "platform/dbf/table.h"
#include "platform/rt/date.h"
#include "platform/rt/error_handler.h"
#include "platform/rt/user_port.h"
#include "platform/win/screen_metrics.h"

namespace dalvo {

// Process-wide variables, created at start-up and used across subsystems.
struct ProcessVariables {
    std::string CRUTA;                            // "\" + working folder without drive
    std::string NOMCIA = " ";                     // name of the open company
    std::shared_ptr<ado::Recordset> ODBF;         // result set of the last query
    std::shared_ptr<ado::Connection> OCON;        // connection of the open company
    std::shared_ptr<ado::Command> OCOMANDO;       // command on that connection
    std::optional<std::string> MRUTA;             // CRUTA trimmed, set by each opening
    std::optional<std::string> W_MMES;            // posting month of the row being posted
    std::optional<rt::Date> WCFECHA;             // voucher date of the row being posted
};

struct Context {
    rt::UserPort& port;
    rt::ErrorHandler& errors;
    dbf::WorkAreas& areas;
    ProcessVariables& vars;
    std::filesystem::path workFolder;  // the process's working folder
    win::ScreenMetrics screen{};       // the screen the windows are laid out on
};

}  // namespace dalvo
