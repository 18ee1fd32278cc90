#pragma once
// The user as the fuzz targets stand in for them: every run-time error report
// is answered with Default, so each failure goes the way the program goes
// on after it; nothing is shown.
#include "platform/rt/user_port.h"

namespace fuzz {

class DefaultAnswers : public rt::UserPort {
public:
    void alert(std::string_view, std::string_view) override {}
    rt::ErrorChoice errorReport(const rt::ErrorDialog&) override { return rt::ErrorChoice::Default; }
    bool openDocument(const std::string&) override { return false; }
};

}  // namespace fuzz
