#pragma once
// A user port for tests: records every message and document, and answers the
// run-time error report from a script (Default when the script is empty).
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/rt/user_port.h"

namespace testing_support {

struct Alert {
    std::string text;
    std::string title;
};

class FakePort : public rt::UserPort {
public:
    void alert(std::string_view text, std::string_view title) override {
        alerts.push_back({std::string(text), std::string(title)});
    }
    rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override {
        errors.push_back(dialog);
        if (choices.empty()) return rt::ErrorChoice::Default;
        const auto choice = choices.front();
        choices.pop_front();
        return choice;
    }
    bool openDocument(const std::string& target) override {
        documents.push_back(target);
        return openSucceeds;
    }

    std::vector<Alert> alerts;
    std::vector<rt::ErrorDialog> errors;
    std::vector<std::string> documents;
    std::deque<rt::ErrorChoice> choices;  // answers to the next error reports
    bool openSucceeds = true;
};

// A user port that runs a step of the test when the error report shows, then
// answers it as FakePort does.
class ReportingPort : public FakePort {
public:
    rt::ErrorChoice errorReport(const rt::ErrorDialog& dialog) override {
        if (onReport) onReport();
        return FakePort::errorReport(dialog);
    }
    std::function<void()> onReport;
};

}  // namespace testing_support
