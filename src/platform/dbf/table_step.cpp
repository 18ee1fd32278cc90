/*
 * Turns an engine Error into the report the run-time error handler shows, giving each error code
 * its DBFCDX number and description, with the operation and the error text as detail.
 */
#include "platform/dbf/table_step.h"

namespace dbf {

rt::RuntimeError reportOf(const Error& error, std::string_view operation) {
    int code = 1011;
    const char* description = "Write error";
    switch (error.code()) {
        // Io keeps the starting values, 1011 and Write error.
        case Error::Code::Io: break;
        case Error::Code::Corrupt:
            code = 1012;
            description = "Corruption detected";
            break;
        case Error::Code::InUse:
            code = 1038;
            description = "Lock error";
            break;
        case Error::Code::NotFound:
            code = 1001;
            description = "Open error";
            break;
        case Error::Code::BadArgument:
            code = 1003;
            description = "Argument error";
            break;
    }
    // The detail reads as the operation followed by the error text in parentheses.
    return rt::RuntimeError{rt::ErrorKind::Table,
                            "DBFCDX",
                            code,
                            description,
                            std::string(operation) + " (" + error.what() + ")",
                            true,
                            true};
}

}  // namespace dbf
