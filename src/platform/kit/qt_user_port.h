#pragma once
// The user port of the running program: Qt message boxes, the run-time error
// report dialog, the desktop's handlers for documents and Qt's active window.
#include "platform/rt/user_port.h"

namespace kit {

class QtUserPort : public rt::UserPort {
public:
    void alert(std::string_view text, std::string_view title) override;
    rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override;
    std::intptr_t activeWindow() override;
    bool openDocument(const std::string& target) override;
};

}  // namespace kit
