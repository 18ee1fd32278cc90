#pragma once
// The user port of the running program: Qt message boxes, the run-time error
// report dialog and the desktop's handlers for documents.
#include "platform/kit/user_port.h"

namespace kit {

class QtUserPort : public UserPort {
public:
    void alert(std::string_view text, std::string_view title) override;
    ErrorChoice errorReport(const ErrorDialog& dialog) override;
    bool openDocument(const std::string& target) override;
};

}  // namespace kit
