#pragma once
// Opening a company of the company list (alias emp, its current record):
// path checks, connection, local copies, the company's name.
#include <string>

#include "core/context.h"

namespace dalvo {

// Where a successful opening puts the company's name: the tile panel adds a
// label with it. Start-up opens the first company without a panel.
class CompanyNamePanel {
public:
    virtual ~CompanyNamePanel() = default;
    virtual void addCompanyNameLabel(const std::string& name) = 0;
};

// The connection string for a database path: the path in single quotes, or in
// double quotes (inner double quotes doubled) when it holds a single quote.
std::string connectionString(const std::string& databasePath);

// Returns false when the company record is refused (its message shown); the
// previous company then stays in force and the local copies are empty and closed.
bool RUTAFILES(Context& ctx, CompanyNamePanel* panel = nullptr);

}  // namespace dalvo
